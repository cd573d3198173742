#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/ChartTransform.h"
#include "display/LegGeometry.h"
#include "display/XyzArray.h"

namespace pelm::test {
namespace {

// Right of the leg, as seen going from From to To, is positive and reads "R".
TEST(LegGeometry, CrossTrackSignDistanceAndBearingOnHandWorkedPositions) {
    const struct {
        const char* what;
        StorePoint from, to, vessel;
        double crossTrack, distance, bearing;
        const char* text;
    } cases[] = {
        {"north leg, vessel east",
         {0, 0},
         {0, 100},
         {5, 50},
         5.0,
         50.249,
         354.289,
         "50 m  354\u00B0  XTE 5.0 m R"},
        {"north leg, vessel west",
         {0, 0},
         {0, 100},
         {-3, 20},
         -3.0,
         80.056,
         2.148,
         "80 m  002\u00B0  XTE 3.0 m L"},
        {"east leg, vessel north",
         {0, 0},
         {100, 0},
         {50, 10},
         -10.0,
         50.990,
         101.310,
         "51 m  101\u00B0  XTE 10 m L"},
        {"east leg, past To, south",
         {0, 0},
         {100, 0},
         {150, -20},
         20.0,
         53.852,
         291.801,
         "54 m  292\u00B0  XTE 20 m R"},
        {"south-west leg, vessel south-east",
         {100, 100},
         {0, 0},
         {100, 0},
         -70.711,
         100.0,
         270.0,
         "100 m  270\u00B0  XTE 71 m L"},
        {"on the line",
         {100, 100},
         {0, 0},
         {50, 50},
         0.0,
         70.711,
         225.0,
         "71 m  225\u00B0  XTE 0.0 m"},
        {"grid far from zero",
         {512000, 6012000},
         {512000, 6012100},
         {512005, 6012050},
         5.0,
         50.249,
         354.289,
         "50 m  354\u00B0  XTE 5.0 m R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LegReadout r = MeasureLeg(false, c.vessel, c.to, c.from);
        ASSERT_TRUE(r.crossTrack.has_value());
        EXPECT_NEAR(*r.crossTrack, c.crossTrack, 1e-3);
        EXPECT_NEAR(r.distance, c.distance, 1e-3);
        EXPECT_NEAR(r.bearing, c.bearing, 1e-3);
        EXPECT_EQ(LegText(r), c.text);
    }

    // Degrees on the sphere: a northbound leg along 8°E, the vessel 0.0001° east at 50.005°N.
    // R·π/180 = 111195.08 m a degree; east 111195.08 · 0.0001 · cos 50.005° = 7.1467 m, north
    // to To 0.005° = 555.975 m.
    const double k = kDegreesPerStoreUnit;
    const LegReadout geo = MeasureLeg(true, {8.0001 / k, 50.005 / k}, {8.0 / k, 50.01 / k},
                                      StorePoint{8.0 / k, 50.0 / k});
    ASSERT_TRUE(geo.crossTrack.has_value());
    EXPECT_NEAR(*geo.crossTrack, 7.1467, 0.002);
    EXPECT_NEAR(geo.distance, 556.021, 0.002);
    EXPECT_NEAR(geo.bearing, 359.264, 0.002);

    // Without a From there is no leg to be off: distance and bearing only.
    const LegReadout toOnly = MeasureLeg(false, {0, 0}, {3000, 4000}, std::nullopt);
    EXPECT_FALSE(toOnly.crossTrack.has_value());
    EXPECT_EQ(LegText(toOnly), "5.00 km  037\u00B0");
}

TEST(LegGeometry, CourseComesFromAFixFarEnoughBack) {
    // The newest fix (3, 6) lies 5 m from (0, 2): bearing atan(3/4) = 36.87°.
    const std::vector<PlanePoint> track{{0, 0}, {0, 2}, {1, 4}, {3, 6}};
    const auto course = CourseFromTrack(track, 5.0);
    ASSERT_TRUE(course.has_value());
    EXPECT_NEAR(*course, 36.87, 0.01);
    // An idle boat jittering about one place has no course.
    const std::vector<PlanePoint> idle{{0, 0}, {1, 0}, {0, 1}, {0.5, 0.5}};
    EXPECT_FALSE(CourseFromTrack(idle, 5.0).has_value());
}

TEST(ChartTransform, GridLabelsAndScaleBarsAreRoundAndPlaced) {
    // 1 pixel a metre, 400 by 300 about E 512345 N 6012345: lines every 100 m from 100 pixels
    // apart, E 512200 at 200 + (512200 − 512345) = 55, N 6012400 at 150 − 55 = 95.
    ChartTransform view;
    view.SetViewport(400, 300);
    view.SetScale(1.0);
    const LocalPlane grid(false, {512345, 6012345});
    const ChartGrid lines = MakeGrid(view, grid, 100, 50);
    EXPECT_EQ(lines.step, 100.0);
    ASSERT_EQ(lines.eastings.size(), 4U);
    EXPECT_EQ(lines.eastings[0].label, "E 512200");
    EXPECT_NEAR(lines.eastings[0].pixel, 55.0, 1e-6);
    ASSERT_EQ(lines.northings.size(), 3U);
    EXPECT_EQ(lines.northings[0].label, "N 6012200");
    EXPECT_NEAR(lines.northings[2].pixel, 95.0, 1e-6);

    EXPECT_EQ(FormatLatitude(50.02, 2), "50\u00B001.20'N");
    EXPECT_EQ(FormatLongitude(-4.999999, 1), "5\u00B000.0'W");
    EXPECT_EQ(FormatLatitude(-1e-9, 2), "0\u00B000.00'N");
    EXPECT_EQ(FormatLongitude(8.46, 0), "8\u00B028'E");

    const struct {
        double pixelsPerMetre, maxPixels, metres, pixels;
        const char* label;
    } bars[] = {
        {2.0, 150, 50, 100, "50 m"},    {0.1, 160, 1000, 100, "1 km"},
        {20.0, 150, 5, 100, "5 m"},     {0.001, 150, 100000, 100, "100 km"},
        {400.0, 150, 0.2, 80, "0.2 m"},
    };
    for (const auto& b : bars) {
        const ScaleBar bar = ChooseScaleBar(b.pixelsPerMetre, b.maxPixels);
        EXPECT_DOUBLE_EQ(bar.metres, b.metres) << b.label;
        EXPECT_NEAR(bar.pixels, b.pixels, 1e-9) << b.label;
        EXPECT_EQ(bar.label, b.label);
    }
}

}  // namespace
}  // namespace pelm::test
