#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "lines/LineSteering.h"
#include "lines/SurveyLines.h"
#include "system/Clock.h"

namespace pelm {

// One run of a line: logged from the run-in before its start until the run-out past its end,
// or until the vessel left it.
struct LineRun {
    std::string line;
    int run = 1;               // the line's runs counted from 1
    std::int64_t startMs = 0;  // the first and last fix of the run, ms since 1970 UTC
    std::int64_t endMs = 0;
    int soundings = 0;  // records the run's log took
    int fixes = 0;
    double length = 0.0;  // metres sailed from fix to fix
    double sumAbsCrossTrack = 0.0;
    double maxAbsCrossTrack = 0.0;
    bool complete = false;  // it reached the line's end
    std::string log;        // the log's path

    double MeanAbsCrossTrack() const { return fixes > 0 ? sumAbsCrossTrack / fixes : 0.0; }
};

// The active line as the readouts and the JSON show it.
struct LineStatus {
    bool planned = false;  // a plan with lines is loaded
    int active = -1;
    int lineCount = 0;
    std::string name;
    LineState state = LineState::OffLine;
    std::optional<LineMeasure> measure;  // none before the first fix
    std::optional<double> speedAlong;    // metres a second along the line the way it is run
    bool running = false;                // a run is being logged
    int runs = 0;                        // runs in the run list
    int linesDone = 0;                   // lines with a complete run
    bool autoNext = false;
    bool logByLine = false;
    LineLimits limits;
};

// What the surveyor is told, in sight and sound, as the vessel comes to the active line and
// reaches its end: each once for the line while it is active, and over once the vessel's state
// has moved on.
enum class LineCall { Approaching, EndOfLine, Over };
struct LineCallout {
    LineCall call = LineCall::Over;
    std::string line;
    // At the end of a line with automatic next line: the line that comes next.
    std::string next;
};
// "Approaching line L03", "End of line L03", "End of line L03, next L04".
std::string LineCalloutText(const LineCallout& callout);

// The plan as the chart draws it: the lines, the active one, those run to their end.
struct LineChart {
    LinePlan plan;
    int active = -1;
    std::vector<bool> done;
    LineLimits limits;
};

// Follows the vessel against the active line of a plan, fix by fix, and says when a run
// starts and ends: the rules of logging by line, without the log itself, which the document
// opens and closes (document/LineLogging.cpp).
//
// A run starts at a fix heading along the active line (either way) within the on-line
// distance, from the run-in before its start up to its end. It ends at the first fix past the
// run-out beyond the end, or once the vessel has left the line: beyond twice the on-line
// distance off it or turned more than 90 degrees from it. A moment's swerve within those does
// not break the run. A line run to its end is done: it is not started again until chosen
// again, so the turn at its end does not start a run back down it; with automatic next line,
// the next line becomes active then.
class LineLogger {
  public:
    enum class Action { None, StartRun, EndRun };

    void SetPlan(LinePlan plan);
    const LinePlan& Plan() const { return m_plan; }
    // Chooses the active line (and lets a done line be run again); an open run ends first,
    // which the caller is told by the return value.
    Action SetActive(int index);
    int Active() const { return m_active; }
    void SetLimits(const LineLimits& limits) { m_limits = limits; }
    const LineLimits& Limits() const { return m_limits; }
    void SetAutoNext(bool on) { m_autoNext = on; }
    // Whether runs start and end at all; the steering figures are kept either way.
    void SetLogging(bool on) { m_logging = on; }
    bool Logging() const { return m_logging; }

    // A fix accepted, its time in ms since 1970 UTC. StartRun: open the run's log and log
    // this fix into it; EndRun: close the run's log, this fix lying beyond the run.
    Action OnFix(std::int64_t ms, LinePoint position);
    // The run's log took a record.
    void CountFixLogged(std::int64_t ms, LinePoint position);
    void CountSoundingLogged();
    // A run being logged, for its log's name; none between runs.
    const LineRun* OpenRun() const { return m_open ? &m_runs.back() : nullptr; }
    // The open run's number moves on, when a log of its name is there already.
    void SkipRunNumber();
    // The open run ends here, as when logging stops; it stays in the run list.
    void EndRun();
    void SetRunLog(std::string path);

    const std::vector<LineRun>& Runs() const { return m_runs; }
    LineStatus Status() const;
    LineChart Chart() const;
    // The calls made since the last asked for, oldest first.
    std::vector<LineCallout> TakeCallouts();

  private:
    struct Fix {
        std::int64_t ms;
        LinePoint position;
    };
    std::optional<double> Course() const;
    std::optional<double> SpeedAlong(double lineBearing) const;
    void StartRun(std::int64_t ms);
    // The calls for this fix's state; before the automatic next line moves on.
    void CallFor(LineState state);
    void ForgetCalls();

    LinePlan m_plan;
    int m_active = -1;
    LineLimits m_limits;
    bool m_autoNext = false;
    bool m_logging = false;
    std::vector<bool> m_done;
    std::vector<LineRun> m_runs;
    bool m_open = false;
    bool m_openReversed = false;
    // The recent fixes, newest last, for the course and the speed along the line.
    std::deque<Fix> m_recent;
    std::optional<LineMeasure> m_measure;
    std::optional<double> m_speedAlong;
    LineState m_state = LineState::OffLine;
    std::optional<Fix> m_lastRunFix;
    // The calls made for the active line, and the one up (shown) if any.
    bool m_approachCalled = false;
    bool m_endCalled = false;
    std::optional<LineCall> m_callUp;
    std::vector<LineCallout> m_callouts;
};

// The run list as CSV, with a header row; times ISO 8601 UTC, distances in metres:
// line,run,start,end,soundings,fixes,length_m,mean_abs_xte_m,max_abs_xte_m,complete,log
std::string FormatRunList(const std::vector<LineRun>& runs);

// "2026-12-15T13:40:01.250Z" for ms since 1970 UTC.
std::string IsoTimeText(std::int64_t ms);
// The time as ms since 1970 UTC.
std::int64_t UtcMilliseconds(const UtcTime& time);

}  // namespace pelm
