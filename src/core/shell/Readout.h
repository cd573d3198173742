#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "display/ChartTransform.h"
#include "document/DocSnapshot.h"

namespace pelm {

// How a figure of the readout stands: nothing to show, current, or older than its
// instrument's stale limit (kDepthStaleMs for the depth, kFixStaleMs for all that comes of
// the fixes).
enum class Freshness { None, Fresh, Stale };

struct ReadoutFigure {
    std::string text;  // UTF-8
    Freshness freshness = Freshness::None;
};

// The steering readout of the active survey line, which the leg readout grows into while a
// plan has an active line. Cross-track error and heading error are signed as the line's
// measure signs them: positive with the vessel to the right of the line, or heading to the
// right of it, seen running it the way it is run.
struct LineFigures {
    bool shown = false;  // a line is active
    std::string name;    // "Line L03  3/12", "Line L03  3/12  REC" while logging a run
    std::string state;   // "approaching line", "on line", "end of line", "off line"
    LineState stateKind = LineState::OffLine;
    bool running = false;      // a run is being logged
    ReadoutFigure crossTrack;  // "XTE 3.2 m R"
    std::optional<double> crossTrackMetres;
    double fullScale = 25.0;     // the bar's half width: the on-line distance
    ReadoutFigure toEnd;         // "to end 245 m", "past end 12 m"
    ReadoutFigure speedAlong;    // "along 4.2 kn"
    ReadoutFigure headingError;  // "HDG 5° R", "HDG 0°"
};

// What the helm reads at a glance.
struct ReadoutFigures {
    ReadoutFigure depth;       // "3.50 m", "123.4 m"
    ReadoutFigure depthAge;    // "depth 0.3 s ago", "NO depth for 5.0 s", "no depth yet"
    std::string to;            // "To HOME"; empty without a To waypoint
    ReadoutFigure distance;    // "245 m"
    ReadoutFigure bearing;     // "087°"
    ReadoutFigure crossTrack;  // "XTE 3.2 m R"; no text without a From waypoint
    ReadoutFigure speed;       // "SOG 4.2 kn"
    ReadoutFigure fixAge;      // "fix 0.4 s ago", "NO fix for 6.0 s", "no fix yet"
    LineFigures line;
};

// The line's figures from its status, marked as fresh as the fixes.
LineFigures ReadLineFigures(const LineStatus& status, Freshness fix);
// "HDG 5° R", "HDG 12° L", "HDG 0°": the heading error in whole degrees.
std::string HeadingErrorText(double degrees);

constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
// The speed over ground is the straight way from a fix at least this long before the newest
// to the newest, over the time between them: long enough that a metre of GPS jitter moves it
// by less than a knot, short enough to follow a turn onto the next line.
constexpr std::uint32_t kSpeedBaselineMs = 2000;
// Fixes further back than this give no speed: the way between them says nothing of the
// boat's pace now.
constexpr std::uint32_t kSpeedLongestMs = 10000;
// Fixes kept for the speed, a GPS of 20 a second over kSpeedLongestMs.
constexpr std::size_t kSpeedFixesHeld = 200;

// The steering readout: the depth and its age, the way to the To waypoint and the
// cross-track error, the speed over ground from the fixes it has seen, each marked stale as
// the status panel marks its instrument. Keeps the fixes it read for the speed; read it on
// every fix, or at least a few times a second.
class Readout {
  public:
    // now is the document clock's tick.
    ReadoutFigures Read(const DocSnapshot& doc, const WaypointList& waypoints, std::uint32_t now);
    // Metres a second; none until fixes kSpeedBaselineMs apart have been read.
    std::optional<double> Speed() const;

  private:
    struct Seen {
        std::uint32_t tick = 0;
        StorePoint at;
        bool geographic = false;
    };
    void Take(const DocSnapshot& doc);

    std::deque<Seen> m_fixes;
};

}  // namespace pelm
