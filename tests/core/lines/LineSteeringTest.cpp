// The steering figures of a line against positions worked by hand, and what the surveyor is
// told where.
#include <gtest/gtest.h>

#include "lines/LineSteering.h"

namespace pelm {
namespace {

TEST(LineSteeringTest, MeasuresAgainstTheLineTheWayItIsRun) {
    const SurveyLine north{"N", {0, 0}, {0, 1000}};
    // Right of a north-going line, 300 m up, heading 10° right of it.
    LineMeasure m = MeasureLine(north, false, {10, 300}, 10.0);
    EXPECT_FALSE(m.reversed);
    EXPECT_NEAR(m.crossTrack, 10.0, 1e-9);
    EXPECT_NEAR(m.along, 300.0, 1e-9);
    EXPECT_NEAR(m.toEnd, 700.0, 1e-9);
    EXPECT_NEAR(m.length, 1000.0, 1e-9);
    EXPECT_NEAR(m.lineBearing, 0.0, 1e-9);
    EXPECT_NEAR(*m.headingError, 10.0, 1e-9);
    // Heading south beyond its far end, 5 m west: run from its end, west is its right.
    m = MeasureLine(north, false, {-5, 1020}, 182.0);
    EXPECT_TRUE(m.reversed);
    EXPECT_NEAR(m.lineBearing, 180.0, 1e-9);
    EXPECT_NEAR(m.crossTrack, 5.0, 1e-9);
    EXPECT_NEAR(m.along, -20.0, 1e-9);
    EXPECT_NEAR(m.toEnd, 1020.0, 1e-9);
    EXPECT_NEAR(*m.headingError, 2.0, 1e-9);
    // A run kept north through its turn: past the end, the heading 170° off to the left.
    m = MeasureLine(north, false, {3, 1010}, 190.0, false);
    EXPECT_FALSE(m.reversed);
    EXPECT_NEAR(m.toEnd, -10.0, 1e-9);
    EXPECT_NEAR(m.along, 1010.0, 1e-9);
    EXPECT_NEAR(*m.headingError, -170.0, 1e-9);
    // A 3-4-5 line: 100 m along, 50 m to its left, (0.8, -0.6) being its right.
    m = MeasureLine({"D", {0, 0}, {300, 400}}, false, {100 * 0.6 - 50 * 0.8, 100 * 0.8 + 50 * 0.6},
                    std::nullopt);
    EXPECT_NEAR(m.along, 100.0, 1e-9);
    EXPECT_NEAR(m.crossTrack, -50.0, 1e-9);
    EXPECT_NEAR(m.lineBearing, 36.869897646, 1e-8);
    EXPECT_FALSE(m.headingError);
    // Geographic: east along the equator, 1e-4° south of it. A degree is 111195.08 m on the
    // sphere of 6371008.8 m.
    m = MeasureLine({"E", {0, 0}, {0.01, 0}}, true, {0.005, -0.0001}, 90.0);
    EXPECT_NEAR(m.length, 1111.9508, 0.001);
    EXPECT_NEAR(m.along, 555.9754, 0.001);
    EXPECT_NEAR(m.crossTrack, 11.1195, 0.001);
    EXPECT_NEAR(m.lineBearing, 90.0, 1e-6);
}

TEST(LineSteeringTest, StatesFromWhereTheVesselIsAndWhichWayItHeads) {
    const SurveyLine north{"N", {0, 0}, {0, 1000}};
    const LineLimits limits;  // 25 m either side, 30°, run-in and run-out 20 m, approach 200 m
    const struct {
        LinePoint at;
        std::optional<double> course;
        LineState state;
    } cases[] = {
        {{0, -300}, 0.0, LineState::OffLine},      // too far before the start
        {{0, -219}, 0.0, LineState::Approaching},  // within the approach before the run-in
        {{0, -21}, 0.0, LineState::Approaching},
        {{0, -19}, 0.0, LineState::OnLine},  // within the run-in
        {{24, 500}, 29.0, LineState::OnLine},
        {{26, 500}, 0.0, LineState::OffLine},  // too far off
        {{0, 500}, 31.0, LineState::OffLine},  // heading across
        {{0, 500}, std::nullopt, LineState::OffLine},
        {{0, 500}, 185.0, LineState::OnLine},  // run the other way
        {{5, 1001}, 0.0, LineState::EndOfLine},
        {{5, 1030}, 90.0, LineState::EndOfLine},  // turning at the end
        {{5, -1}, 180.0, LineState::EndOfLine},   // the far end of the other way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_STREQ(LineStateText(LineStateOf(MeasureLine(north, false, c.at, c.course), limits)),
                     LineStateText(c.state));
    }
}

}  // namespace
}  // namespace pelm
