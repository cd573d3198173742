#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/Readout.h"

namespace pelm::test {
namespace {

// The document as the readout reads it: a fix accepted at a tick, and no depth.
DocSnapshot WithFix(bool geographic, double x, double y, std::uint32_t tick) {
    DocSnapshot doc;
    doc.geographic = geographic;
    doc.status.fixSeen = true;
    doc.status.lastFixTick = tick;
    Reading fix{Reading::Kind::Fix, UtcTime{}};
    fix.x = x;
    fix.y = y;
    doc.lastFix = fix;
    return doc;
}

// The depth in centimetres, in decimetres from 100 m so the large figure keeps its width;
// a dash before any sounding.
TEST(Readout, TheDepthFigure) {
    const struct {
        std::optional<double> depth;
        const char* text;
    } cases[] = {
        {std::nullopt, "\u2014"}, {3.0, "3.00 m"}, {99.994, "99.99 m"}, {123.46, "123.5 m"}};
    for (const auto& c : cases) {
        DocSnapshot doc;
        if (c.depth) {
            doc.status.depthSeen = true;
            doc.status.lastDepthTick = 1000;
            doc.lastSounding = Reading{Reading::Kind::Sounding, UtcTime{}};
            doc.lastSounding->depth = *c.depth;
        }
        Readout readout;
        EXPECT_EQ(readout.Read(doc, {}, 1000).depth.text, c.text);
    }
}

// The speed over ground is the straight way from the youngest fix at least 2 s before the
// newest, over the time between them, in knots (1852 m an hour); 3-4-5 triangles in grid
// metres. A fix read twice counts once; fixes over 10 s apart give none.
TEST(Readout, SpeedOverGroundFromTheFixesReadOnHandWorkedWays) {
    const struct {
        std::uint32_t tick;
        double x, y;
        std::uint32_t now;
        const char* speed;
        Freshness freshness;
    } cases[] = {
        {0, 0, 0, 0, "SOG \u2014", Freshness::None},
        {1000, 3, 4, 1000, "SOG \u2014", Freshness::None},
        // 10 m in 2 s: 5 m/s, 9.72 kn.
        {2000, 6, 8, 2000, "SOG 9.7 kn", Freshness::Fresh},
        {2000, 6, 8, 2500, "SOG 9.7 kn", Freshness::Fresh},
        {2000, 6, 8, 7001, "SOG 9.7 kn", Freshness::Stale},
        // Stopped: 5 m since the fix at 1 s, 2.5 m/s, 4.86 kn.
        {3000, 6, 8, 3000, "SOG 4.9 kn", Freshness::Fresh},
        {15000, 6, 8, 15000, "SOG \u2014", Freshness::None},
    };
    Readout readout;
    for (const auto& c : cases) {
        const ReadoutFigures r = readout.Read(WithFix(false, c.x, c.y, c.tick), {}, c.now);
        EXPECT_EQ(r.speed.text, c.speed) << c.tick << " at " << c.now;
        EXPECT_EQ(r.speed.freshness, c.freshness) << c.tick << " at " << c.now;
    }
    // 0.0001° of latitude on the chart's sphere (6371008.8 m) is 11.12 m: in 2 s, 5.56 m/s.
    Readout geographic;
    geographic.Read(WithFix(true, 11.5, 48.0, 0), {}, 0);
    EXPECT_EQ(geographic.Read(WithFix(true, 11.5, 48.0001, 2000), {}, 2000).speed.text,
              "SOG 10.8 kn");
}

// The way to the To waypoint as the leg pane gives it, the cross-track error with a From
// waypoint: north of an eastbound leg is left of it.
TEST(Readout, TheLegToTheToWaypointOnHandWorkedPositions) {
    WaypointList twoPoints;
    twoPoints.geographic = false;
    twoPoints.points = {{0, 0}, {200, 0}};
    twoPoints.names = {"A", "B"};
    twoPoints.to = 1;
    WaypointList leg = twoPoints;
    leg.from = 0;
    leg.leg = true;
    WaypointList home;
    home.geographic = false;
    home.points = {{0, 0}};
    home.names = {"HOME"};
    home.to = 0;
    const struct {
        const char* what;
        WaypointList waypoints;
        bool fix;
        double x, y;
        const char* to;
        const char* way;
        const char* off;
    } cases[] = {
        // √(30² + 40²) = 50 m at 180° + atan(30/40) = 216.9°.
        {"home", home, true, 30, 40, "To HOME", "50 m 217\u00B0", ""},
        // √(100² + 10²) = 100.5 m at 90° + atan(10/100) = 95.7°, 10 m north of A to B.
        {"leg", leg, true, 100, 10, "To B", "100 m 096\u00B0", "XTE 10 m L"},
        {"to only", twoPoints, true, 100, 10, "To B", "100 m 096\u00B0", ""},
        {"no fix", leg, false, 0, 0, "To B", "\u2014 \u2014", ""},
        {"no waypoint", WaypointList{}, true, 100, 10, "", "\u2014 \u2014", ""},
    };
    for (const auto& c : cases) {
        Readout readout;
        const DocSnapshot doc = c.fix ? WithFix(false, c.x, c.y, 1000) : DocSnapshot{};
        const ReadoutFigures r = readout.Read(doc, c.waypoints, 1500);
        EXPECT_EQ(r.to, c.to) << c.what;
        EXPECT_EQ(r.distance.text + " " + r.bearing.text, c.way) << c.what;
        EXPECT_EQ(r.crossTrack.text, c.off) << c.what;
        const Freshness expected = c.fix && !r.to.empty() ? Freshness::Fresh : Freshness::None;
        EXPECT_EQ(r.distance.freshness, expected) << c.what;
        EXPECT_EQ(r.bearing.freshness, expected) << c.what;
    }
    // Past the fix's stale limit the leg is still shown, stale.
    Readout readout;
    const ReadoutFigures late = readout.Read(WithFix(false, 100, 10, 1000), leg, 6001);
    EXPECT_EQ(late.distance.freshness, Freshness::Stale);
    EXPECT_EQ(late.crossTrack.freshness, Freshness::Stale);
    EXPECT_EQ(late.fixAge.text, "NO fix for 5.0 s");
}

// The steering readout of the active line on a hand-worked measure: 12.34 m to the right of
// it, 245.6 m to its end, heading 4.6° to the left of it at 2 m/s along it (3.89 kn).
TEST(Readout, TheActiveLinesFiguresOnAHandWorkedMeasure) {
    LineStatus status;
    EXPECT_FALSE(ReadLineFigures(status, Freshness::Fresh).shown);
    status.planned = true;
    status.active = 2;
    status.lineCount = 12;
    status.name = "L03";
    status.state = LineState::OnLine;
    status.limits.onLineDistance = 20.0;
    // Before a fix against it: the name and dashes.
    LineFigures f = ReadLineFigures(status, Freshness::Fresh);
    EXPECT_TRUE(f.shown);
    EXPECT_EQ(f.name, "Line L03  3/12");
    EXPECT_EQ(f.state, "on line");
    EXPECT_EQ(f.crossTrack.freshness, Freshness::None);
    EXPECT_FALSE(f.crossTrackMetres);

    LineMeasure m;
    m.crossTrack = 12.34;
    m.length = 400.0;
    m.toEnd = 245.6;
    m.along = 154.4;
    m.headingError = -4.6;
    status.measure = m;
    status.speedAlong = 2.0;
    status.running = true;
    f = ReadLineFigures(status, Freshness::Fresh);
    EXPECT_EQ(f.name, "Line L03  3/12  REC");
    EXPECT_EQ(f.crossTrack.text, "XTE 12 m R");
    EXPECT_EQ(f.crossTrack.freshness, Freshness::Fresh);
    EXPECT_DOUBLE_EQ(*f.crossTrackMetres, 12.34);
    EXPECT_DOUBLE_EQ(f.fullScale, 20.0);
    EXPECT_EQ(f.toEnd.text, "to end 246 m");
    EXPECT_EQ(f.headingError.text, "HDG 5\xC2\xB0 L");
    EXPECT_EQ(f.speedAlong.text, "along 3.9 kn");

    // Past the end, and stale with the fixes.
    m.toEnd = -7.25;
    m.crossTrack = -0.04;
    m.headingError = 0.4;
    status.measure = m;
    f = ReadLineFigures(status, Freshness::Stale);
    EXPECT_EQ(f.toEnd.text, "past end 7.2 m");
    EXPECT_EQ(f.toEnd.freshness, Freshness::Stale);
    EXPECT_EQ(f.crossTrack.text, "XTE 0.0 m");
    EXPECT_EQ(f.headingError.text, "HDG 0\xC2\xB0");
}

}  // namespace
}  // namespace pelm::test
