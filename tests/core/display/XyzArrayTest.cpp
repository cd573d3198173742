/*
 * Tests CxyzArray, which holds waypoints ahead of track points and projects each onto a 640 by 480
 * pixel area. Adding a point fits the bounding box with a 5% margin on each side, keeping the 4:3
 * aspect and north up. Points outside the box are counted in m_nOutside and trigger a refit after
 * enough of them. The tests also cover single-precision storage, depth codes, trimming at
 * m_nLimit, leg selection and clearing. Names are pushed into m_names by the caller, in step with
 * AddWaypoint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/XyzArray.h"
#include "document/PelmData.h"

namespace pelm::test {
namespace {

// The position is set with the geographic flag false, so x and y are plain plane coordinates.
// TrackPoint gives what AddTrackPoint takes.
CPelmData Fix(double x, double y, double depth = 0.0) {
    CPelmData record;
    record.SetPosition(x, y, 0.0, false, UtcTime{});
    record.SetPositionDepth(depth);
    return record;
}

// The store does not name waypoints itself; m_names must grow in step with each AddWaypoint, or
// WaypointLine pairs points with the wrong names.
void AddNamedWaypoint(CxyzArray& store, double x, double y, const std::string& name) {
    store.AddWaypoint(x, y, false);
    store.m_names.push_back(name);
}

// Indexes run in store order, so any waypoints come first.
std::vector<double> Xs(const CxyzArray& store) {
    std::vector<double> xs;
    for (int i = 0; i < store.GetSize(); ++i) xs.push_back(store.GetAt(i).m_x);
    return xs;
}

void ExpectProjection(const CxyzArray& store, int i, int x, int y) {
    EXPECT_EQ(store.GetAt(i).m_pt.x, x) << "point " << i;
    EXPECT_EQ(store.GetAt(i).m_pt.y, y) << "point " << i;
}

TEST(XyzArray, EmptyBoxFirstPointWithoutFitSecondPointFits) {
    CxyzArray store;
    // The empty box is ±1.1 by ±0.825, and 0.825 / 1.1 = 0.75 = 480 / 640, so even the default box
    // has the pixel aspect.
    EXPECT_DOUBLE_EQ(store.m_xMin, -1.1);
    EXPECT_DOUBLE_EQ(store.m_xMax, 1.1);
    EXPECT_DOUBLE_EQ(store.m_yMin, -0.825);
    EXPECT_DOUBLE_EQ(store.m_yMax, 0.825);

    store.AddTrackPoint(Fix(0.5, 0.5).TrackPoint(), false);
    // A lone point only projects into the default box: x = (0.5 + 1.1) / 2.2 · 640 = 465.45 → 465
    // and y = (0.825 − 0.5) / 1.65 · 480 = 94.5 → 94, truncated.
    ExpectProjection(store, 0, 465, 94);
    EXPECT_DOUBLE_EQ(store.m_xMax, 1.1);

    store.AddTrackPoint(Fix(100, 50).TrackPoint(), false);
    // Two points span 99.5 m in x, and 5% of that span, 4.975, is added on each side.
    EXPECT_NEAR(store.m_xMin, 0.5 - 0.1 * 99.5 / 2, 1e-9);
    EXPECT_EQ(store.m_nOutside, 0);
}

TEST(XyzArray, FitKeepsTheMarginAspectAndNorthUp) {
    const struct {
        double x1, y1, x2, y2;
        double xMin, xMax, yMin, yMax;
        int px1, py1, px2, py2;
    } cases[] = {
        // Wide: the width sets the scale, the height follows the 640 by 480 aspect.
        {0, 0, 100, 50, -5, 105, -16.25, 66.25, 29, 385, 610, 94},
        // Tall: the height sets it.
        {0, 0, 10, 100, -68.333333, 78.333333, -5, 105, 298, 458, 341, 21},
        // Square: a box as wide as the area would cut it at top and bottom; it widens instead.
        {0, 0, 10, 10, -2.333333, 12.333333, -0.5, 10.5, 101, 458, 538, 21},
    };
    for (const auto& c : cases) {
        CxyzArray store;
        store.AddTrackPoint(Fix(c.x1, c.y1).TrackPoint(), false);
        store.AddTrackPoint(Fix(c.x2, c.y2).TrackPoint(), false);
        SCOPED_TRACE(std::to_string(c.x2) + "," + std::to_string(c.y2));
        EXPECT_NEAR(store.m_xMin, c.xMin, 1e-6);
        EXPECT_NEAR(store.m_xMax, c.xMax, 1e-6);
        EXPECT_NEAR(store.m_yMin, c.yMin, 1e-6);
        EXPECT_NEAR(store.m_yMax, c.yMax, 1e-6);
        ExpectProjection(store, 0, c.px1, c.py1);
        ExpectProjection(store, 1, c.px2, c.py2);
    }
}

TEST(XyzArray, BoxWithoutSizeProjectsFinitelyToTheMiddle) {
    CxyzArray waypoint;
    // A single waypoint has no size, so the box takes the default half-widths about it (500 − 1.1
    // = 498.9) and the point lands at the middle, 320 by 240.
    waypoint.AddWaypoint(500, 500, false);
    waypoint.Fit();
    EXPECT_NEAR(waypoint.m_xMin, 498.9, 1e-9);
    EXPECT_NEAR(waypoint.m_yMax, 500.825, 1e-9);
    ExpectProjection(waypoint, 0, 320, 240);

    CxyzArray anchored;
    anchored.AddTrackPoint(Fix(7, 7).TrackPoint(), false);
    anchored.AddTrackPoint(Fix(7, 7).TrackPoint(), false);
    // Two identical fixes must not give infinite scales.
    EXPECT_TRUE(std::isfinite(anchored.m_xScale) && std::isfinite(anchored.m_yScale));
    for (int i = 0; i < 2; ++i) {
        // Truncation may land a rounding step short of the middle.
        EXPECT_NEAR(anchored.GetAt(i).m_pt.x, 320, 1) << "point " << i;
        EXPECT_NEAR(anchored.GetAt(i).m_pt.y, 240, 1) << "point " << i;
    }
}

TEST(XyzArray, PointsKeepSinglePrecisionAndDepthCodes) {
    // Coordinates are stored as float: near 6 million the float spacing is 0.5, so 6012345.678
    // becomes 6012345.5.
    EXPECT_EQ(CxyzData(6012345.678, 0, 0).m_x, 6012345.5);

    CxyzArray store;
    CPelmData fix;
    fix.SetPosition(2.5, 1.0, 0.0, true, UtcTime{});
    store.AddTrackPoint(fix.TrackPoint(), true);
    // With the geographic flag set, the stored x and y are not the raw degrees, while LastFixText
    // writes the degrees back. WaypointLine shows the float round trip, 2.50000003.
    EXPECT_EQ(store.GetAt(0).m_x, 277777.78125);
    EXPECT_EQ(store.GetAt(0).m_y, 111111.109375);
    EXPECT_EQ(store.LastFixText(), "lastest position X 2.50000000 Y 1.00000000");

    // A waypoint at the last fix sits in front of the track, named by its caller.
    store.AddWaypointAtLastFix();
    store.m_names.push_back("EVENT");
    ASSERT_EQ(store.m_nWaypoints, 1);
    EXPECT_EQ(store.GetAt(0).m_x, store.GetAt(1).m_x);
    EXPECT_EQ(store.GetAt(0).m_depthCode, 0);
    EXPECT_EQ(store.WaypointLine(0), "2.50000003 0.99999998 EVENT\r\n");
    EXPECT_EQ(store.WaypointLine(1), "");  // a track point has no name

    const struct {
        double depth;
        int code;
    } depths[] = {{25.4, 20}, {7.99, 7}, {-0.5, 0}, {-1.2, 20}, {0.0, 0}, {20.0, 20}, {19.99, 19}};
    for (const auto& d : depths) {
        CxyzArray track;
        track.AddTrackPoint(Fix(1, 2, d.depth).TrackPoint(), false);
        EXPECT_EQ(track.GetAt(0).m_depthCode, d.code) << "depth " << d.depth;
    }
}

TEST(XyzArray, TrimDropsTheOldestTrackPointAndWaypointsGoFirst) {
    CxyzArray store;
    for (int i = 0; i <= 500; ++i) store.AddTrackPoint(Fix(i, 0).TrackPoint(), false);
    // With the default limit of 500, the 501st track point drops the oldest (x = 0).
    ASSERT_EQ(store.GetSize(), 500);
    EXPECT_EQ(store.GetAt(0).m_x, 1);
    EXPECT_EQ(store.GetAt(499).m_x, 500);

    AddNamedWaypoint(store, -7, -7, "WP1");
    AddNamedWaypoint(store, -8, -8, "WP2");
    std::vector<double> expected = {-7, -8};
    // Each waypoint also costs the oldest track point (x = 1, then 2) and is placed ahead of the
    // track in the order added.
    for (int i = 3; i <= 500; ++i) expected.push_back(i);
    EXPECT_EQ(Xs(store), expected);
    EXPECT_EQ(store.m_nWaypoints, 2);
}

TEST(XyzArray, WaypointsBeyondTheLimitAreAllKeptWithTheirNames) {
    CxyzArray store;
    store.m_nLimit = 3;
    store.AddTrackPoint(Fix(100, 100).TrackPoint(), false);
    store.AddTrackPoint(Fix(101, 101).TrackPoint(), false);
    for (int i = 0; i < 5; ++i) AddNamedWaypoint(store, i, i, "WP" + std::to_string(i));
    // Waypoints are never dropped for the limit; all the track points go instead, and the store
    // can hold more than m_nLimit.
    EXPECT_EQ(Xs(store), (std::vector<double>{0, 1, 2, 3, 4}));

    // The store is full of waypoints: a new track point goes at once.
    store.AddTrackPoint(Fix(102, 102).TrackPoint(), false);
    EXPECT_EQ(store.GetSize(), 5);
    ASSERT_EQ(store.m_names.size(), 5U);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(store.WaypointLine(i), n + ".00 " + n + ".00 WP" + n + "\r\n");
    }

    store.ClearWaypoints();
    store.AddTrackPoint(Fix(103, 103).TrackPoint(), false);
    // Once the waypoints are cleared, the limit leaves room for a track point again.
    EXPECT_EQ(Xs(store), std::vector<double>{103});
}

TEST(XyzArray, OvershootsRefitAfterTenTrackPointsOrFiveWaypoints) {
    CxyzArray track;
    AddNamedWaypoint(track, 0, 0, "A");
    AddNamedWaypoint(track, 10, 10, "B");
    const double xMax = track.m_xMax;
    for (int i = 1; i <= 10; ++i) {
        track.AddTrackPoint(Fix(1000 + i, 5).TrackPoint(), false);  // outside in X only
        // Each track point outside the box only raises the count until the eleventh.
        EXPECT_EQ(track.m_nOutside, i);
    }
    track.AddTrackPoint(Fix(2000, 5).TrackPoint(), false);
    // The refit clears the count but, as the next check shows, fits only the waypoints, so the far
    // track points project beyond the 640-pixel width.
    EXPECT_EQ(track.m_nOutside, 0);
    // The box still holds the waypoints only.
    EXPECT_EQ(track.m_xMax, xMax);
    EXPECT_GT(track.GetAt(12).m_pt.x, 640);

    CxyzArray waypoints;
    AddNamedWaypoint(waypoints, 0, 0, "A");
    AddNamedWaypoint(waypoints, 10, 10, "B");
    for (int i = 1; i <= 5; ++i) {
        AddNamedWaypoint(waypoints, 100.0 * i, 5, "W");
        EXPECT_EQ(waypoints.m_nOutside, i);
    }
    AddNamedWaypoint(waypoints, 600, 5, "W");
    // For waypoints the refit comes on the sixth one outside, and the box then takes the waypoints
    // in.
    EXPECT_EQ(waypoints.m_nOutside, 0);
    EXPECT_GT(waypoints.m_xMax, 600);
}

TEST(XyzArray, LegSelectionAndItsBox) {
    const struct {
        int from, to;
        int from2, to2;
        bool leg, valid;
    } cases[] = {
        {-1, -1, -1, -1, false, true},
        {0, -1, -1, -1, false, true},
        {1, 1, -1, 1, false, true},
        {-1, 1, -1, 1, false, true},
        {0, 1, 0, 1, true, true},
        {0, 3, -1, -1, false, false},  // 3 is a track point, not a waypoint
        {7, 1, -1, -1, false, false},
        {5, 5, -1, -1, false, false},  // the same index twice still names no waypoint
    };
    for (const auto& c : cases) {
        CxyzArray store;
        AddNamedWaypoint(store, 0, 0, "A");
        AddNamedWaypoint(store, 100, 0, "B");
        AddNamedWaypoint(store, 50, 400, "C");
        store.AddTrackPoint(Fix(60, 60).TrackPoint(), false);
        store.m_nFrom = c.from;
        store.m_nTo = c.to;
        SCOPED_TRACE("from " + std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(store.SelectLeg(), c.valid);
        EXPECT_EQ(store.m_nFrom, c.from2);
        EXPECT_EQ(store.m_nTo, c.to2);
        EXPECT_EQ(store.m_bLeg, c.leg);
        if (c.leg) {
            // Exactly the From and To points, with the margin and the aspect.
            EXPECT_NEAR(store.m_xMin, -5, 1e-9);
            EXPECT_NEAR(store.m_xMax, 105, 1e-9);
            // Leg box: x = 0..100 plus 5 gives −5..105; height 110 · 0.75 = 82.5 about y 0 gives
            // ±41.25. Waypoint A maps to 29, 240.
            EXPECT_NEAR(store.m_yMin, -41.25, 1e-9);
            EXPECT_NEAR(store.m_yMax, 41.25, 1e-9);
            ExpectProjection(store, 0, 29, 240);
        } else {
            EXPECT_GT(store.m_yMax, 400);  // all three waypoints
        }
    }
}

TEST(XyzArray, ClearingWaypointsKeepsTheTrackAndClearAllEmpties) {
    CxyzArray store;
    AddNamedWaypoint(store, 0, 0, "A");
    AddNamedWaypoint(store, 100, 0, "B");
    store.AddTrackPoint(Fix(60, 60).TrackPoint(), false);
    store.AddTrackPoint(Fix(61, 61).TrackPoint(), false);
    store.m_nFrom = 0;
    store.m_nTo = 1;
    ASSERT_TRUE(store.SelectLeg());

    store.ClearWaypoints();
    EXPECT_EQ(Xs(store), (std::vector<double>{60, 61}));
    EXPECT_TRUE(store.m_names.empty());
    EXPECT_EQ(store.m_nWaypoints, 0);
    // Clearing waypoints also resets From, To and the leg flag, since those indexes named
    // waypoints.
    EXPECT_EQ(store.m_nFrom, -1);
    EXPECT_EQ(store.m_nTo, -1);
    EXPECT_FALSE(store.m_bLeg);

    AddNamedWaypoint(store, 5, 5, "C");
    store.m_nTo = 0;
    store.SelectLeg();
    store.ClearAll();
    EXPECT_EQ(store.GetSize(), 0);
    EXPECT_TRUE(store.m_names.empty());
    EXPECT_EQ(store.m_nTo, -1);
    EXPECT_FALSE(store.m_bLeg);
    // ClearAll also restores the default box.
    EXPECT_DOUBLE_EQ(store.m_xMin, -1.1);
    EXPECT_DOUBLE_EQ(store.m_yMax, 0.825);
}

}  // namespace
}  // namespace pelm::test
