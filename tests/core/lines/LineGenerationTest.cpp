// Lines laid out from a baseline and across an area, against coordinates worked by hand on the
// grid, and for geographic plans, carried between UTM and WGS 84 by cs2cs (PROJ 9.1.1), the
// reference: the lines are laid at round UTM coordinates and their ends read back here.
#include <gtest/gtest.h>

#include <string>

#include "export/LineFrames.h"
#include "lines/LineGeneration.h"

namespace pelm {
namespace {

struct Expected {
    const char* name;
    LinePoint start;
    LinePoint end;
};

void ExpectLines(const LinePlan& plan, const std::vector<Expected>& expected, double tolerance) {
    ASSERT_EQ(plan.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const SurveyLine& line = plan.lines[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(line.name, expected[i].name);
        EXPECT_NEAR(line.start.x, expected[i].start.x, tolerance);
        EXPECT_NEAR(line.start.y, expected[i].start.y, tolerance);
        EXPECT_NEAR(line.end.x, expected[i].end.x, tolerance);
        EXPECT_NEAR(line.end.y, expected[i].end.y, tolerance);
    }
}

TEST(LineGenerationTest, BaselineOnTheGridStepsToEitherSide) {
    const GridFrame grid;
    std::string error;
    // North along x = 1000: right is east.
    const auto right = GenerateFromBaseline({{1000, 2000}, {1000, 2300}, 25.0, 3, LineSide::Right},
                                            false, grid, error);
    ASSERT_TRUE(right) << error;
    EXPECT_FALSE(right->geographic);
    ExpectLines(*right,
                {{"L01", {1000, 2000}, {1000, 2300}},
                 {"L02", {1025, 2000}, {1025, 2300}},
                 {"L03", {1050, 2000}, {1050, 2300}}},
                1e-9);
    // A 3-4-5 baseline: its left normal is (-0.8, 0.6).
    const auto left =
        GenerateFromBaseline({{0, 0}, {300, 400}, 10.0, 2, LineSide::Left}, false, grid, error);
    ASSERT_TRUE(left) << error;
    ExpectLines(*left, {{"L01", {0, 0}, {300, 400}}, {"L02", {-8, 6}, {292, 406}}}, 1e-9);
    // Names grow a digit past 99 lines.
    const auto many =
        GenerateFromBaseline({{0, 0}, {0, 100}, 1.0, 120, LineSide::Right}, false, grid, error);
    ASSERT_TRUE(many) << error;
    EXPECT_EQ(many->lines.front().name, "L001");
    EXPECT_EQ(many->lines.back().name, "L120");
    EXPECT_DOUBLE_EQ(many->lines.back().start.x, 119.0);
}

TEST(LineGenerationTest, RefusesWhatCannotMakeLines) {
    const GridFrame grid;
    std::string error;
    EXPECT_FALSE(
        GenerateFromBaseline({{0, 0}, {0, 100}, 0.0, 3, LineSide::Right}, false, grid, error));
    EXPECT_EQ(error, "The spacing of the lines is a distance above 0 m.");
    EXPECT_FALSE(
        GenerateFromBaseline({{0, 0}, {0, 100}, 5.0, 1000, LineSide::Right}, false, grid, error));
    EXPECT_EQ(error, "The number of lines is from 1 to 999.");
    EXPECT_FALSE(
        GenerateFromBaseline({{5, 5}, {5, 5}, 5.0, 3, LineSide::Right}, false, grid, error));
    EXPECT_EQ(error, "The baseline's two ends are at one place.");
    EXPECT_FALSE(GenerateFromArea({{{0, 0}, {10, 0}}, 0.0, 1.0}, false, grid, error));
    EXPECT_EQ(error, "An area has at least 3 corners.");
    EXPECT_FALSE(
        GenerateFromArea({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0.0, 20.0}, false, grid, error));
    EXPECT_EQ(error, "The area is narrower across the lines than their spacing.");
    EXPECT_FALSE(
        GenerateFromArea({{{0, 0}, {1e6, 0}, {1e6, 1}, {0, 1}}, 0.0, 0.5}, false, grid, error));
    EXPECT_EQ(error, "The spacing would make over 999 lines across the area.");
}

TEST(LineGenerationTest, AreaOnTheGridIsCutIntoStripsWithALineDownTheMiddleOfEach) {
    const GridFrame grid;
    std::string error;
    // 1000 m east by 500 m north, lines running east 100 m apart: left of east is north, so
    // the first line lies 50 m in from the north edge.
    const auto rectangle = GenerateFromArea(
        {{{0, 0}, {1000, 0}, {1000, 500}, {0, 500}}, 90.0, 100.0}, false, grid, error);
    ASSERT_TRUE(rectangle) << error;
    ExpectLines(*rectangle,
                {{"L01", {0, 450}, {1000, 450}},
                 {"L02", {0, 350}, {1000, 350}},
                 {"L03", {0, 250}, {1000, 250}},
                 {"L04", {0, 150}, {1000, 150}},
                 {"L05", {0, 50}, {1000, 50}}},
                1e-6);
    // An L: 200 m wide below y = 100, 100 m wide above it up to y = 300; lines north 50 m
    // apart. The strips over the foot end at its top, those by the stem run on up.
    const auto ell = GenerateFromArea(
        {{{0, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 300}, {0, 300}}, 0.0, 50.0}, false, grid,
        error);
    ASSERT_TRUE(ell) << error;
    ExpectLines(*ell,
                {{"L01", {25, 0}, {25, 300}},
                 {"L02", {75, 0}, {75, 300}},
                 {"L03", {125, 0}, {125, 100}},
                 {"L04", {175, 0}, {175, 100}}},
                1e-6);
    // A triangle cut by north-going lines: each ends on the sloping side, x + y = 200.
    const auto triangle =
        GenerateFromArea({{{0, 0}, {200, 0}, {0, 200}}, 0.0, 100.0}, false, grid, error);
    ASSERT_TRUE(triangle) << error;
    ExpectLines(*triangle, {{"L01", {50, 0}, {50, 150}}, {"L02", {150, 0}, {150, 50}}}, 1e-6);
}

TEST(LineGenerationTest, GeographicBaselineAcrossAUtmZoneBorder) {
    // From E 705800 N 5765000 to N 5766000 in UTM 31N, at 52° N just west of the 6° E border
    // of zone 32; lines 100 m to the east cross it and stay in the baseline's zone.
    std::string error;
    const auto frame = UtmFrameAt({5.9979516259, 51.9974596507}, error);
    if (!frame) GTEST_SKIP() << error;
    const auto plan = GenerateFromBaseline(
        {{5.9979516259, 51.9974596507}, {5.9985520614, 52.0064382869}, 100.0, 4, LineSide::Right},
        true, *frame, error);
    ASSERT_TRUE(plan) << error;
    EXPECT_TRUE(plan->geographic);
    ExpectLines(*plan,
                {{"L01", {5.9979516259, 51.9974596507}, {5.9985520614, 52.0064382869}},
                 {"L02", {5.9994061992, 51.9974225884}, {6.0000069250, 52.0064012127}},
                 {"L03", {6.0008607693, 51.9973855081}, {6.0014617854, 52.0063641205}},
                 {"L04", {6.0023153363, 51.9973484099}, {6.0029166426, 52.0063270104}}},
                2e-9);
}

TEST(LineGenerationTest, GeographicLinesAtSeventyNorth) {
    std::string error;
    const auto frame = UtmFrameAt({15.5248713029, 70.0362342823}, error);
    if (!frame) GTEST_SKIP() << error;
    // A baseline north-east from E 520000 N 7770000 to E 521000 N 7771000 (UTM 33N), lines
    // 50 m to its left: each 35.35533906 m west and north of the last.
    const auto baseline = GenerateFromBaseline(
        {{15.5248713029, 70.0362342823}, {15.5513507429, 70.0451218979}, 50.0, 3, LineSide::Left},
        true, *frame, error);
    ASSERT_TRUE(baseline) << error;
    ExpectLines(*baseline,
                {{"L01", {15.5248713029, 70.0362342823}, {15.5513507429, 70.0451218979}},
                 {"L02", {15.5239514764, 70.0365540338}, {15.5504309314, 70.0454417856}},
                 {"L03", {15.5230316216, 70.0368737806}, {15.5495110916, 70.0457616685}}},
                2e-9);
    // The grid rectangle E 520000 to 520300, N 7770000 to 7770800, lines north 100 m apart:
    // at E 520050, 520150 and 520250, from its south edge to its north one.
    const auto area = GenerateFromArea({{{15.5248713029, 70.0362342823},
                                         {15.5327439483, 70.0362109460},
                                         {15.5329274932, 70.0433843718},
                                         {15.5250521358, 70.0434077172}},
                                        0.0,
                                        100.0},
                                       true, *frame, error);
    ASSERT_TRUE(area) << error;
    ExpectLines(*area,
                {{"L01", {15.5261834118, 70.0362304170}, {15.5263646967, 70.0434038504}},
                 {"L02", {15.5288076280, 70.0362226576}, {15.5289898169, 70.0433960880}},
                 {"L03", {15.5314318420, 70.0362148595}, {15.5316149350, 70.0433882869}}},
                2e-9);
}

}  // namespace
}  // namespace pelm
