/*
 * Builds the steering readout from document snapshots. Read first passes each snapshot to Take,
 * which keeps a window of recent fixes in store units. Speed measures the way between two of those
 * fixes. Read then formats depth, fix age, speed, the leg to the To waypoint and the active line's
 * figures, each marked by the freshness of the instrument it comes from. The fix window is
 * Readout's only state, so one Readout must see every snapshot in turn.
 */
#include "shell/Readout.h"

#include <cmath>
#include <cstdio>

#include "display/LegGeometry.h"
#include "display/XyzArray.h"
#include "shell/StatusReport.h"

namespace pelm {

namespace {

const char* const kNothing = "\xE2\x80\x94";  // an em dash

StorePoint InStoreUnits(const Reading& fix, bool geographic) {
    // Geographic fixes are divided by kDegreesPerStoreUnit; grid fixes pass unchanged.
    const double unit = geographic ? kDegreesPerStoreUnit : 1.0;
    return {fix.x / unit, fix.y / unit};
}

Freshness Age(bool seen, std::uint32_t now, std::uint32_t tick, std::uint32_t staleMs) {
    if (!seen) return Freshness::None;
    // Unsigned subtraction keeps the age right across a wrap of the tick counter.
    return now - tick > staleMs ? Freshness::Stale : Freshness::Fresh;
}

// "depth 0.3 s ago", "NO depth for 5.0 s", "no depth yet": what is fresh names itself first.
ReadoutFigure AgeFigure(Freshness state, std::uint32_t age, const char* what, const char* fresh) {
    switch (state) {
        case Freshness::None:
            return {std::string("no ") + what + " yet", state};
        case Freshness::Stale:
            return {std::string("NO ") + what + " for " + SecondsText(age), state};
        case Freshness::Fresh:
            break;
    }
    // Only the fresh form takes the caller's prefix, so "fix " plus 400 ms gives "fix 0.4 s ago".
    return {fresh + SecondsText(age) + " ago", state};
}

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void Readout::Take(const DocSnapshot& doc) {
    // With no fix, the window stays as it was.
    if (!doc.status.fixSeen || !doc.lastFix) return;
    const Seen seen{doc.status.lastFixTick, InStoreUnits(*doc.lastFix, doc.geographic),
                    doc.geographic};
    if (!m_fixes.empty()) {
        const Seen& newest = m_fixes.back();
        // Read again before the next fix came.
        if (newest.tick == seen.tick && newest.at.x == seen.at.x && newest.at.y == seen.at.y) {
            return;
        }
        // Degrees and grid metres make no way between them.
        if (newest.geographic != seen.geographic) m_fixes.clear();
    }
    m_fixes.push_back(seen);
    // Drops the oldest fixes past 200 or more than 10 s behind the newest; the size check keeps
    // the newest, even after a long gap.
    while (m_fixes.size() > kSpeedFixesHeld ||
           (m_fixes.size() > 1 && seen.tick - m_fixes.front().tick > kSpeedLongestMs)) {
        m_fixes.pop_front();
    }
}

std::optional<double> Readout::Speed() const {
    if (m_fixes.size() < 2) return std::nullopt;
    const Seen& newest = m_fixes.back();
    // Walks back from the second-newest and stops at the nearest fix at least 2 s old, so the
    // speed uses the shortest baseline allowed.
    for (auto it = m_fixes.rbegin() + 1; it != m_fixes.rend(); ++it) {
        const std::uint32_t span = newest.tick - it->tick;
        if (span > kSpeedLongestMs) break;
        if (span < kSpeedBaselineMs) continue;
        const PlanePoint way = LocalPlane(newest.geographic, newest.at).ToPlane(it->at);
        // Metres over milliseconds: 10 m across 2500 ms gives 4 m/s, which Read shows as 7.8 kn.
        return std::hypot(way.east, way.north) * 1000.0 / span;
    }
    return std::nullopt;
}

ReadoutFigures Readout::Read(const DocSnapshot& doc, const WaypointList& waypoints,
                             std::uint32_t now) {
    Take(doc);
    ReadoutFigures r;
    const SurveyStatus& s = doc.status;

    const Freshness depth =
        Age(s.depthSeen && doc.lastSounding, now, s.lastDepthTick, kDepthStaleMs);
    // Centimetres, or decimetres from 100 m, so the figure keeps its width.
    const double metres = doc.lastSounding ? doc.lastSounding->depth : 0.0;
    // 3.5 gives "3.50 m" and 123.4 gives "123.4 m"; a depth never seen shows the em dash.
    r.depth = {depth == Freshness::None
                   ? kNothing
                   : Format(std::fabs(metres) < 100.0 ? "%.2f m" : "%.1f m", metres),
               depth};
    r.depthAge = AgeFigure(depth, now - s.lastDepthTick, "depth", "depth ");

    const Freshness fix = Age(s.fixSeen && doc.lastFix, now, s.lastFixTick, kFixStaleMs);
    r.fixAge = AgeFigure(fix, now - s.lastFixTick, "fix", "fix ");

    const std::optional<double> speed = Speed();
    // A speed is shown only once a fix has been seen, and it is marked as fresh as the fixes.
    r.speed = speed && fix != Freshness::None
                  ? ReadoutFigure{Format("SOG %.1f kn", *speed * kKnotsPerMetreSecond), fix}
                  : ReadoutFigure{std::string("SOG ") + kNothing, Freshness::None};

    r.line = ReadLineFigures(doc.lines, fix);
    r.distance = r.bearing = {kNothing, Freshness::None};
    if (waypoints.HasTo()) {
        const auto to = static_cast<std::size_t>(waypoints.to);
        // A To index past the names list gives "To " with no name.
        r.to = "To " + (to < waypoints.names.size() ? waypoints.names[to] : std::string());
        // Without a fix, distance and bearing keep the em dash set above.
        if (fix != Freshness::None) {
            std::optional<StorePoint> from;
            if (waypoints.HasFrom())
                from = waypoints.points[static_cast<std::size_t>(waypoints.from)];
            const LegReadout leg =
                MeasureLeg(doc.geographic, InStoreUnits(*doc.lastFix, doc.geographic),
                           waypoints.points[to], from);
            r.distance = {FormatDistance(leg.distance), fix};
            r.bearing = {BearingText(leg.bearing), fix};
            if (leg.crossTrack) r.crossTrack = {CrossTrackText(*leg.crossTrack), fix};
        }
    }
    return r;
}

std::string HeadingErrorText(double degrees) {
    // Rounds to whole degrees before the sign is read, so 0.4 and -0.4 both give the zero form,
    // 5.6 gives 6 R and -12.2 gives 12 L.
    const long whole = std::lround(degrees);
    if (whole == 0) return "HDG 0\xC2\xB0";
    return "HDG " + std::to_string(std::labs(whole)) + "\xC2\xB0" + (whole > 0 ? " R" : " L");
}

LineFigures ReadLineFigures(const LineStatus& status, Freshness fix) {
    LineFigures f;
    // Without a plan or an active line the figures stay hidden.
    if (!status.planned || status.active < 0) return f;
    f.shown = true;
    // A run being logged is marked REC after the name, as a recorder marks it.
    f.name = "Line " + status.name + "  " + std::to_string(status.active + 1) + "/" +
             std::to_string(status.lineCount) + (status.running ? "  REC" : "");
    f.stateKind = status.state;
    f.running = status.running;
    f.state = LineStateText(status.state);
    // A limit of zero or less leaves the bar at 25 m.
    f.fullScale = status.limits.onLineDistance > 0.0 ? status.limits.onLineDistance : 25.0;
    const std::string none = kNothing;
    f.crossTrack = {"XTE " + none, Freshness::None};
    f.toEnd = {"to end " + none, Freshness::None};
    f.speedAlong = {"along " + none, Freshness::None};
    f.headingError = {"HDG " + none, Freshness::None};
    // No fix yet, or none since the line was chosen.
    if (!status.measure || fix == Freshness::None) return f;
    const LineMeasure& m = *status.measure;
    f.crossTrackMetres = m.crossTrack;
    f.crossTrack = {CrossTrackText(m.crossTrack), fix};
    // A negative distance means the end has been passed: -12 gives "past end 12 m".
    f.toEnd = {m.toEnd >= 0.0 ? "to end " + FormatDistance(m.toEnd)
                              : "past end " + FormatDistance(-m.toEnd),
               fix};
    if (status.speedAlong)
        f.speedAlong = {Format("along %.1f kn", *status.speedAlong * kKnotsPerMetreSecond), fix};
    if (m.headingError) f.headingError = {HeadingErrorText(*m.headingError), fix};
    return f;
}

}  // namespace pelm
