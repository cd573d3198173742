// The boat's track and the grid it is given on, against positions worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Geodesy.h"
#include "SurveyTrack.h"

namespace pelm::sim {
namespace {

// Two 400 m lines 20 m apart run north at 2 m/s: the half-circle turn between them has a
// radius of 10 m and a length of 10 pi m; the block is 800 + 10 pi m long.
TEST(SurveyTrack, RunsUpOneLineTurnsAndComesBackDownTheNext) {
    const SurveyTrack track({400.0, 20.0, 2, 0.0}, 2.0);
    const double turn = 10.0 * std::numbers::pi;
    const double block = 800.0 + turn;
    const struct {
        const char* where;
        double seconds;
        double east;
        double north;
    } cases[] = {
        {"start of the first line", 0.0, 0.0, 0.0},
        {"half way up the first line", 100.0, 0.0, 200.0},
        {"end of the first line", 200.0, 0.0, 400.0},
        {"top of the turn", (400.0 + turn / 2) / 2, 10.0, 410.0},
        {"start of the second line", (400.0 + turn) / 2, 20.0, 400.0},
        {"100 m down the second line", (500.0 + turn) / 2, 20.0, 300.0},
        {"end of the block", block / 2, 20.0, 0.0},
        // Then the block again in reverse: 100 m back up the second line.
        {"back up the second line", (block + 100.0) / 2, 20.0, 100.0},
        {"back at the start", block, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const TrackPoint p = track.At(c.seconds);
        EXPECT_NEAR(p.east, c.east, 1e-6) << c.where;
        EXPECT_NEAR(p.north, c.north, 1e-6) << c.where;
    }
}

TEST(SurveyTrack, AHeadingTurnsTheBlock) {
    // Lines running east step out to the south.
    const SurveyTrack track({400.0, 20.0, 2, 90.0}, 2.0);
    const TrackPoint up = track.At(100.0);
    EXPECT_NEAR(up.east, 200.0, 1e-6);
    EXPECT_NEAR(up.north, 0.0, 1e-6);
    const TrackPoint down = track.At((500.0 + 10.0 * std::numbers::pi) / 2);
    EXPECT_NEAR(down.east, 300.0, 1e-6);
    EXPECT_NEAR(down.north, -20.0, 1e-6);
}

// On the central meridian the UTM northing is 0.9996 times the meridian arc: 4 984 944.378 m
// from the equator to 45 deg on WGS 84. The equator on the central meridian is the zone's
// origin, with 10 000 km added south of it.
TEST(Geodesy, UtmOnTheCentralMeridian) {
    EXPECT_EQ(UtmZone(9.0), 32);
    EXPECT_EQ(UtmZone(-0.5), 30);
    EXPECT_EQ(UtmZone(179.9), 60);
    EXPECT_EQ(UtmZone(-180.0), 1);

    const GridPoint north = ToUtm({45.0, 9.0}, 32);
    EXPECT_NEAR(north.easting, 500000.0, 0.001);
    EXPECT_NEAR(north.northing, 4982950.400, 0.001);

    const GridPoint south = ToUtm({-45.0, 9.0}, 32);
    EXPECT_NEAR(south.easting, 500000.0, 0.001);
    EXPECT_NEAR(south.northing, 10000000.0 - 4982950.400, 0.001);
}

// East of the central meridian eastings grow, west of it they shrink, symmetrically.
TEST(Geodesy, UtmEastingsMirrorAboutTheCentralMeridian) {
    const GridPoint east = ToUtm({54.33, 10.16}, 32);
    const GridPoint west = ToUtm({54.33, 7.84}, 32);
    EXPECT_NEAR(east.easting - 500000.0, 500000.0 - west.easting, 0.001);
    EXPECT_NEAR(east.northing, west.northing, 0.001);
    EXPECT_GT(east.easting, 500000.0);
}

// A block started just west of 180 degrees runs on into the west longitudes, as a receiver
// reports them, and stays on its own zone's grid: 1 km east of 179.995 E at the equator is
// 0.0089832 degrees (1000 m / 111319.49 m a degree), so 180.0039832 E = 179.9960168 W. On zone
// 60's grid (central meridian 177 E) the point lies 1 km east of the start at the scale 3 degrees
// out: k = 0.9996 (1 + l^2 (1 + e'^2) / 2) with l = 0.052351 rad, e'^2 = 0.0067395, so 1.000979.
TEST(Geodesy, ABlockAcrossTheAntimeridianWrapsItsLongitudes) {
    const Geographic origin{0.0, 179.995};
    const Geographic east = OffsetFrom(origin, 1000.0, 0.0);
    EXPECT_NEAR(east.longitude, -179.9960168, 1e-6);
    EXPECT_NEAR(ToUtm(east, 60).easting - ToUtm(origin, 60).easting, 1000.979, 0.01);
    const double wrapped[][2] = {{180.0, -180.0}, {-180.0, -180.0}, {181.5, -178.5},
                                 {-190.0, 170.0}, {540.0, -180.0},  {10.16, 10.16}};
    for (const auto& w : wrapped) EXPECT_DOUBLE_EQ(WrappedLongitude(w[0]), w[1]) << w[0];
}

// Offsets on the ground reach the grid at its scale there: 75.5 km east of the central meridian
// at 54.33 N, k = 0.9996 (1 + x^2 / 2R^2) = 0.999670.
TEST(Geodesy, LocalOffsetsReachTheGridAtItsScale) {
    const Geographic origin{54.33, 10.16};
    const GridPoint o = ToUtm(origin, 32);
    const GridPoint n = ToUtm(OffsetFrom(origin, 0.0, 400.0), 32);
    const GridPoint e = ToUtm(OffsetFrom(origin, 200.0, 0.0), 32);
    EXPECT_NEAR(std::hypot(n.easting - o.easting, n.northing - o.northing), 399.868, 0.005);
    EXPECT_NEAR(std::hypot(e.easting - o.easting, e.northing - o.northing), 199.934, 0.005);
}

}  // namespace
}  // namespace pelm::sim
