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
};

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
