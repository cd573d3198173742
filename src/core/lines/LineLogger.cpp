/*
 * Keeps the vessel's recent fixes, measures each new one against the active line of the plan, and
 * from that measure decides when a logged run of the line starts and ends, keeps each run's
 * figures, and queues callouts for the surveyor. OnFix is the hub: it trims the fix history,
 * refreshes the measure, the speed along the line and the state, raises calls through CallFor,
 * then either closes the open run or opens one through StartRun. The caller opens and closes the
 * run's log on the returned Action and reports each logged record back through CountFixLogged and
 * CountSoundingLogged, which add only to the run at the back of the run list while one is open.
 * SetPlan and SetActive reset the per-line state and withdraw the calls made. The run list's CSV
 * and the time conversions live here too.
 */
#include "lines/LineLogger.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "display/ChartTransform.h"
#include "display/LegGeometry.h"
#include "display/XyzArray.h"
#include "system/Calendar.h"

namespace pelm {

namespace {

// The course is taken over the last fixes at least this far apart, so a slow boat's jitter
// does not swing it; the speed along the line over at least this long.
constexpr double kCourseBaseline = 5.0;
constexpr std::int64_t kSpeedSpanMs = 1000;
// At most this many fixes are kept; OnFix drops the oldest beyond it, and Course hands the same
// count to CourseFromTrack.
constexpr std::size_t kRecentFixes = 64;

// Plan coordinates as the leg geometry takes them: grid metres pass through, degrees are divided
// by kDegreesPerStoreUnit.
StorePoint Store(LinePoint p, bool geographic) {
    if (!geographic) return {p.x, p.y};
    return {p.x / kDegreesPerStoreUnit, p.y / kDegreesPerStoreUnit};
}

}  // namespace

// A new plan closes any open run first; every line starts not done, the first line is active (none
// for an empty plan), and calls still up are withdrawn. The run list and the recent fixes are left
// as they are.
void LineLogger::SetPlan(LinePlan plan) {
    EndRun();
    m_plan = std::move(plan);
    m_done.assign(m_plan.lines.size(), false);
    m_active = m_plan.lines.empty() ? -1 : 0;
    m_measure.reset();
    m_state = LineState::OffLine;
    ForgetCalls();
}

LineLogger::Action LineLogger::SetActive(int index) {
    // An index outside the plan changes nothing, not even an open run.
    if (index < 0 || index >= static_cast<int>(m_plan.lines.size())) return Action::None;
    // Read before EndRun clears m_open, so the caller learns a run was closed and can close its
    // log.
    const bool ended = m_open;
    EndRun();
    m_active = index;
    // Choosing a line clears its done mark, so it can be run and called again.
    m_done[static_cast<std::size_t>(index)] = false;
    m_measure.reset();
    m_state = LineState::OffLine;
    ForgetCalls();
    return ended ? Action::EndRun : Action::None;
}

// Needs two fixes. Every fix is put on a plane centred on the newest one, so the course is
// measured about where the vessel is now.
std::optional<double> LineLogger::Course() const {
    if (m_recent.size() < 2) return std::nullopt;
    const LocalPlane plane(m_plan.geographic, Store(m_recent.back().position, m_plan.geographic));
    std::vector<PlanePoint> track;
    track.reserve(m_recent.size());
    for (const Fix& fix : m_recent)
        track.push_back(plane.ToPlane(Store(fix.position, m_plan.geographic)));
    return CourseFromTrack(track, kCourseBaseline, static_cast<int>(kRecentFixes));
}

std::optional<double> LineLogger::SpeedAlong(double lineBearing) const {
    if (m_recent.size() < 2) return std::nullopt;
    const Fix& newest = m_recent.back();
    // Walks back from the second newest fix to the first at least kSpeedSpanMs older than the
    // newest: with fixes at 0, 500 and 1000 ms, the one at 500 is skipped and the one at 0 taken.
    for (auto it = m_recent.rbegin() + 1; it != m_recent.rend(); ++it) {
        const std::int64_t span = newest.ms - it->ms;
        if (span < kSpeedSpanMs) continue;
        const LegReadout way = MeasureLeg(m_plan.geographic, Store(it->position, m_plan.geographic),
                                          Store(newest.position, m_plan.geographic), std::nullopt);
        // The way made good is projected onto the line, positive along it, negative against it,
        // near zero square across it. E.g. 12 m in 2000 ms on a bearing 60 degrees off the line
        // gives 12 × 0.5 / 2 = 3 m/s.
        const double angle = (way.bearing - lineBearing) * std::numbers::pi / 180.0;
        return way.distance * std::cos(angle) / (static_cast<double>(span) / 1000.0);
    }
    // No fix old enough yet, as in the first second after the history was cleared.
    return std::nullopt;
}

LineLogger::Action LineLogger::OnFix(std::int64_t ms, LinePoint position) {
    // A fix from an earlier time (the clock set back) starts the course anew.
    if (!m_recent.empty() && ms < m_recent.back().ms) m_recent.clear();
    m_recent.push_back({ms, position});
    if (m_recent.size() > kRecentFixes) m_recent.pop_front();
    // Without an active line only the fix history is kept; the measure and state stay as they
    // were.
    if (m_active < 0) return Action::None;

    const SurveyLine& line = m_plan.lines[static_cast<std::size_t>(m_active)];
    const std::optional<double> course = Course();
    // An open run passes its way in, so the turn at the far end does not flip it and the run-out
    // is still measured past the same end; between runs the way comes from the course.
    const LineMeasure measure =
        MeasureLine(line, m_plan.geographic, position, course,
                    m_open ? std::optional<bool>(m_openReversed) : std::nullopt);
    m_measure = measure;
    m_speedAlong = SpeedAlong(measure.lineBearing);
    m_state = LineStateOf(measure, m_limits);
    // Calls are raised before a done line hands over to the next, so they name the line this fix
    // was measured against.
    CallFor(m_state);

    if (m_open) {
        // E.g. on a 500 m line with a 20 m run-out, the run ends at the first fix with along above
        // 520.
        const bool pastEnd = measure.along > measure.length + m_limits.runOut;
        // These limits are wider than the state's, so a swerve that only makes the state OffLine
        // keeps the run going.
        const bool left = std::fabs(measure.crossTrack) > 2.0 * m_limits.onLineDistance ||
                          (measure.headingError && std::fabs(*measure.headingError) > 90.0);
        // With logging turned off, an open run ends at the next fix.
        if (!pastEnd && !left && m_logging) return Action::None;
        // Complete goes by the line's length, not the run-out, so a run left after passing its end
        // still counts.
        m_runs.back().complete = measure.along >= measure.length;
        const bool done = m_runs.back().complete;
        EndRun();
        if (done) {
            m_done[static_cast<std::size_t>(m_active)] = true;
            // The next line is made active before any fix is measured against it, so its measure
            // and state are cleared until the next fix.
            if (m_autoNext && m_active + 1 < static_cast<int>(m_plan.lines.size())) {
                ++m_active;
                m_measure.reset();
                m_state = LineState::OffLine;
                // The end's call stays up until the next fix finds the vessel on its way.
                m_approachCalled = m_endCalled = false;
            }
        }
        // Returned whether complete or not; this fix is not counted into the closed run.
        return Action::EndRun;
    }
    if (!m_logging || m_done[static_cast<std::size_t>(m_active)]) return Action::None;
    // Only an OnLine state starts a run, and only while logging is on and the line is not done.
    if (m_state != LineState::OnLine) return Action::None;
    // The way at this fix is kept for the whole run and handed back to MeasureLine on every later
    // fix.
    m_openReversed = measure.reversed;
    StartRun(ms);
    return Action::StartRun;
}

void LineLogger::CallFor(LineState state) {
    const std::string& name = m_plan.lines[static_cast<std::size_t>(m_active)].name;
    // A call up is over once the vessel's state has moved on from what raised it.
    if (m_callUp) {
        // An Approaching call stays up only while approaching, an EndOfLine call only at the end;
        // any other state, OnLine included, queues an Over with the line's name.
        const bool still =
            (*m_callUp == LineCall::Approaching && state == LineState::Approaching) ||
            (*m_callUp == LineCall::EndOfLine && state == LineState::EndOfLine);
        if (!still) {
            m_callouts.push_back({LineCall::Over, name, {}});
            m_callUp.reset();
        }
    }
    // A line already run to its end is not called again until chosen again.
    if (m_done[static_cast<std::size_t>(m_active)]) return;
    if (state == LineState::Approaching && !m_approachCalled) {
        m_approachCalled = true;
        m_callUp = LineCall::Approaching;
        m_callouts.push_back({LineCall::Approaching, name, {}});
    } else if (state == LineState::EndOfLine && !m_endCalled) {
        // The end is called once, and the approach is not called after it.
        m_endCalled = m_approachCalled = true;
        m_callUp = LineCall::EndOfLine;
        LineCallout call{LineCall::EndOfLine, name, {}};
        // The next line is named only where OnFix will move on to it, by the same test.
        if (m_autoNext && m_active + 1 < static_cast<int>(m_plan.lines.size()))
            call.next = m_plan.lines[static_cast<std::size_t>(m_active) + 1].name;
        m_callouts.push_back(std::move(call));
    }
}

void LineLogger::ForgetCalls() {
    m_approachCalled = m_endCalled = false;
    // This Over carries no line name, since the call it takes down may be the line being left.
    if (m_callUp) m_callouts.push_back({LineCall::Over, {}, {}});
    m_callUp.reset();
}

std::vector<LineCallout> LineLogger::TakeCallouts() {
    std::vector<LineCallout> calls;
    // The swap hands over the queue and leaves it empty, so each call is taken once.
    calls.swap(m_callouts);
    return calls;
}

std::string LineCalloutText(const LineCallout& callout) {
    switch (callout.call) {
        case LineCall::Approaching:
            return "Approaching line " + callout.line;
        case LineCall::EndOfLine:
            return "End of line " + callout.line +
                   (callout.next.empty() ? std::string() : ", next " + callout.next);
        case LineCall::Over:
            break;
    }
    // Over has no words: it only takes a shown call down.
    return {};
}

LineChart LineLogger::Chart() const {
    return {m_plan, m_active, m_done, m_limits};
}

void LineLogger::StartRun(std::int64_t ms) {
    LineRun run;
    run.line = m_plan.lines[static_cast<std::size_t>(m_active)].name;
    // One more than the highest earlier run of the same line, 1 for a first; a number moved on by
    // SkipRunNumber counts too. E.g. runs 1 and 3 of L03 give 4.
    for (const LineRun& earlier : m_runs) {
        if (earlier.line == run.line) run.run = std::max(run.run, earlier.run + 1);
    }
    run.startMs = run.endMs = ms;
    m_runs.push_back(std::move(run));
    m_open = true;
    // The run's length is summed from its first logged fix, not from this one.
    m_lastRunFix.reset();
}

void LineLogger::SkipRunNumber() {
    if (m_open) ++m_runs.back().run;
}

void LineLogger::SetRunLog(std::string path) {
    if (m_open) m_runs.back().log = std::move(path);
}

void LineLogger::EndRun() {
    // Leaves the run in the list with what it has counted; with no run open it only clears the
    // last run fix.
    m_open = false;
    m_lastRunFix.reset();
}

void LineLogger::CountFixLogged(std::int64_t ms, LinePoint position) {
    if (!m_open) return;
    LineRun& run = m_runs.back();
    ++run.fixes;
    run.endMs = ms;
    // Length is summed fix to fix over logged fixes only, so the first logged fix adds none.
    if (m_lastRunFix) {
        run.length +=
            MeasureLeg(m_plan.geographic, Store(m_lastRunFix->position, m_plan.geographic),
                       Store(position, m_plan.geographic), std::nullopt)
                .distance;
    }
    m_lastRunFix = Fix{ms, position};
    // The cross track is the one from the last OnFix measure, not from this position; it is summed
    // for the mean and kept at its largest.
    if (m_measure) {
        const double off = std::fabs(m_measure->crossTrack);
        run.sumAbsCrossTrack += off;
        run.maxAbsCrossTrack = std::max(run.maxAbsCrossTrack, off);
    }
}

void LineLogger::CountSoundingLogged() {
    if (m_open) ++m_runs.back().soundings;
}

LineStatus LineLogger::Status() const {
    LineStatus status;
    status.planned = !m_plan.lines.empty();
    status.active = m_active;
    status.lineCount = static_cast<int>(m_plan.lines.size());
    if (m_active >= 0) status.name = m_plan.lines[static_cast<std::size_t>(m_active)].name;
    status.state = m_state;
    status.measure = m_measure;
    status.speedAlong = m_speedAlong;
    status.running = m_open;
    status.runs = static_cast<int>(m_runs.size());
    for (const bool done : m_done) status.linesDone += done ? 1 : 0;
    status.autoNext = m_autoNext;
    status.logByLine = m_logging;
    status.limits = m_limits;
    return status;
}

std::string IsoTimeText(std::int64_t ms) {
    char text[kIsoTimeSize];
    // The count PutIsoTime returns bounds the string taken from the buffer.
    return std::string(text, PutIsoTime(text, ms));
}

std::string FormatRunList(const std::vector<LineRun>& runs) {
    std::string text =
        "line,run,start,end,soundings,fixes,length_m,mean_abs_xte_m,max_abs_xte_m,complete,log\n";
    for (const LineRun& run : runs) {
        // Holds the fields from soundings to complete, each led by a comma, and a comma before the
        // log.
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, ",%d,%d,%.1f,%.2f,%.2f,%s,", run.soundings,
                      run.fixes, run.length, run.MeanAbsCrossTrack(), run.maxAbsCrossTrack,
                      run.complete ? "yes" : "no");
        // A path with a comma or quote is quoted, as CSV readers expect.
        std::string log = run.log;
        // A newline is quoted too, and quotes inside are doubled: a"b,c becomes "a""b,c".
        if (log.find_first_of(",\"\n") != std::string::npos) {
            std::string quoted = "\"";
            for (const char c : log) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            log = quoted + "\"";
        }
        // The line name goes out unquoted; ParseLinePlan refuses names with commas or quotes.
        text += run.line + "," + std::to_string(run.run) + "," + IsoTimeText(run.startMs) + "," +
                IsoTimeText(run.endMs) + numbers + log + "\n";
    }
    return text;
}

std::int64_t UtcMilliseconds(const UtcTime& time) {
    const std::int64_t days = DaysFromCivil(time.year, static_cast<unsigned>(time.month),
                                            static_cast<unsigned>(time.day));
    // Days since 1970, then hours, minutes and ms: 1970-01-02 00:00:01.250 gives 1 × 24 × 60 ×
    // 60000 + 1000 + 250 = 86401250.
    return ((days * 24 + time.hour) * 60 + time.minute) * 60000 +
           static_cast<std::int64_t>(time.second) * 1000 + time.millisecond;
}

}  // namespace pelm
