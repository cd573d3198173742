#include <gtest/gtest.h>

#include <string>

#include "export/DayReport.h"
#include "support/LogBytes.h"
#include "support/ScratchDir.h"

namespace pelm::test {
namespace {

// 14 June 2018, 10:MM:SS.mmm UTC, as LogBytes writes its records.
constexpr std::int64_t kTen = 1528970400000;

std::string GridFix(int second, int ms, double x, double y, std::int16_t depthCm) {
    return LogRecord({0x20, 10, 0, second, ms, x, y, 0.0F, depthCm, 0});
}

// A small grid day, worked by hand (limit 3 s):
//   00.000 fix (1000, 2000), depth held 5.00
//   00.500 sounding 5.00           between the first two fixes: placed
//   01.000 fix (1003, 2004)        5 m from the first
//   01.500 sounding 6.50           placed
//   01.500 EVENT # 0               halfway between fixes 2 and 3: (1004.5, 2006)
//   02.000 fix (1006, 2008)        5 m on: 10 m
//   08.000 sounding 4.25           6.5 s after the last sounding: a sounding gap; between fixes
//                                  7 s apart: no position
//   09.000 fix (1006, 2020)        7 s after the last fix: a fix gap, not joined
//   10.000 fix (1011, 2032)        13 m on: 23 m run
//   10.000 sounding 7.00           at a fix's own time: placed
//   11.000 a record of type 0x30   passed over
//   12.000 EVENT # 1               after the last fix: not placed
//   then 7 bytes of a torn record.
std::string GridDay() {
    return GridFix(0, 0, 1000, 2000, 500) + Depth(0, 0, 500, 5.0) + GridFix(1, 0, 1003, 2004, 500) +
           Depth(0, 1, 500, 6.5) + Event(0, 1, 500, 0) + GridFix(2, 0, 1006, 2008, 650) +
           Depth(0, 8, 0, 4.25) + GridFix(9, 0, 1006, 2020, 425) + GridFix(10, 0, 1011, 2032, 0) +
           Depth(0, 10, 0, 7.0) + LogRecord({0x30, 10, 0, 11, 0}) + Event(0, 12, 0, 1) +
           std::string(7, '\x01');
}

class DayReportTest : public ::testing::Test {
  protected:
    DayReport Report(const std::string& log, DayReportOptions options = {}) {
        const std::string path = dir.Write("day.dlo", log);
        DayReport report;
        std::string error;
        EXPECT_TRUE(ReadDayReport(path, CLogFile::kWholeFile, options, report, error)) << error;
        return report;
    }
    ScratchDir dir{"day-report"};
};

TEST_F(DayReportTest, FiguresOfASmallGridDay) {
    DayReportOptions options;
    options.profileBins = 12;
    options.planTolerance = 0.001;
    const DayReport r = Report(GridDay(), options);

    EXPECT_EQ(r.records, 12U);
    EXPECT_EQ(r.bytes, 12U * 40 + 7);
    EXPECT_EQ(r.unreadBytes, 7U);
    EXPECT_EQ(r.firstMs, kTen);
    EXPECT_EQ(r.lastMs, kTen + 12000);

    EXPECT_EQ(r.soundings, 4U);
    EXPECT_EQ(r.positionedSoundings, 3U);
    EXPECT_EQ(r.fixes, 5U);
    EXPECT_EQ(r.passedOver, 1U);
    EXPECT_DOUBLE_EQ(*r.shallowest, 4.25);
    EXPECT_DOUBLE_EQ(*r.deepest, 7.0);
    EXPECT_DOUBLE_EQ(r.meanDepth, (5.0 + 6.5 + 4.25 + 7.0) / 4);
    EXPECT_DOUBLE_EQ(r.distanceMetres, 23.0);

    ASSERT_EQ(r.fixGaps.size(), 1U);
    EXPECT_EQ(r.fixGaps[0].fromMs, kTen + 2000);
    EXPECT_EQ(r.fixGaps[0].toMs, kTen + 9000);
    EXPECT_DOUBLE_EQ(r.fixGaps[0].Seconds(), 7.0);
    ASSERT_EQ(r.soundingGaps.size(), 1U);
    EXPECT_DOUBLE_EQ(r.soundingGaps[0].Seconds(), 6.5);

    ASSERT_EQ(r.events.size(), 2U);
    EXPECT_EQ(r.events[0].number, 0);
    EXPECT_TRUE(r.events[0].placed);
    EXPECT_DOUBLE_EQ(r.events[0].east, 1004.5);
    EXPECT_DOUBLE_EQ(r.events[0].north, 2006.0);
    EXPECT_EQ(r.events[1].number, 1);
    EXPECT_FALSE(r.events[1].placed);
    EXPECT_FALSE(r.refusedKnown);

    EXPECT_EQ(r.kind, PositionKind::Grid);
    EXPECT_EQ(r.crs, "grid X and Y as logged (system not named)");
    EXPECT_FALSE(r.trueNorth);
    ASSERT_EQ(r.track.size(), 5U);
    const bool joined[] = {false, true, true, false, true};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(r.track[i].joined, joined[i]) << i;
    EXPECT_DOUBLE_EQ(r.track[2].depth, 6.5);
    EXPECT_FALSE(r.track[4].hasDepth);

    // 12 001 ms in 12 columns of 1001 ms: soundings at 0.5, 1.5, 8.0 and 10.0 s.
    EXPECT_EQ(r.binMs, 1001);
    ASSERT_EQ(r.profile.size(), 12U);
    for (std::size_t i = 0; i < r.profile.size(); ++i) {
        const bool holds = i == 0 || i == 1 || i == 7 || i == 9;
        EXPECT_EQ(r.profile[i].soundings, holds ? 1U : 0U) << i;
    }
    EXPECT_DOUBLE_EQ(r.profile[7].deepest, 4.25);
    // Soundings 1 s apart join across no empty column; 6.5 s apart, past the limit, do not.
    EXPECT_FALSE(r.profile[0].joined);
    EXPECT_TRUE(r.profile[1].joined);
    EXPECT_FALSE(r.profile[7].joined);
    EXPECT_TRUE(r.profile[9].joined);
}

TEST_F(DayReportTest, TheDrawingKeepsEveryPiecesEnds) {
    // Fixes a centimetre apart thin out at a 1 m tolerance, but both ends stay.
    std::string log;
    for (int i = 0; i < 50; ++i) log += GridFix(i / 10, (i % 10) * 100, 100.0 + i * 0.01, 0, 0);
    DayReportOptions options;
    options.planTolerance = 1.0;
    const DayReport r = Report(log, options);
    ASSERT_EQ(r.track.size(), 2U);
    EXPECT_DOUBLE_EQ(r.track[1].east, 100.49);
    EXPECT_NEAR(r.distanceMetres, 0.49, 1e-9);
}

TEST_F(DayReportTest, AGeographicDayIsDrawnInUtmAndRunOnTheGround) {
    // 0.001 degree of latitude at 54 N on zone 32's central meridian: 111.305 m of meridian
    // arc on GRS 80 (M = a(1 - e2) / (1 - e2 sin2 54)^1.5 * 0.001 pi / 180), 0.9996 of that on
    // the grid.
    const DayReport r = Report(LatLong(0, 0, 0, 9.0, 54.0) + LatLong(0, 1, 0, 9.0, 54.001));
    EXPECT_EQ(r.crs, "WGS 84 / UTM zone 32N (EPSG:32632)");
    EXPECT_NEAR(r.distanceMetres, 111.305, 0.005);
    EXPECT_NEAR(r.track[1].north - r.track[0].north, 111.305 * 0.9996, 0.005);
    EXPECT_NEAR(*r.trueNorth, 0.0, 1e-6);

    // A degree east of it true north lies west of grid north by the convergence,
    // atan(tan 1 * sin 54) = 0.809 degrees.
    const DayReport east = Report(LatLong(0, 0, 0, 10.0, 54.0) + LatLong(0, 1, 0, 10.0, 54.0001));
    EXPECT_NEAR(*east.trueNorth, -0.809, 0.002);
    EXPECT_NEAR(east.centre->first, 10.0, 1e-6);
}

TEST_F(DayReportTest, AGridSystemIsNamedOnlyForGridLogs) {
    DayReportOptions named;
    named.gridEpsg = 25832;
    const DayReport grid = Report(GridDay(), named);
    EXPECT_EQ(grid.crs, "ETRS89 / UTM zone 32N (EPSG:25832), as logged");
    // Its grid lies west of zone 32's central meridian (easting 1000, far out of the zone):
    // true north is east of grid north there, and the middle is somewhere on the globe.
    ASSERT_TRUE(grid.trueNorth && grid.centre);
    EXPECT_GT(*grid.trueNorth, 0.0);

    const std::string path = dir.Write("geo.dlo", LatLong(0, 0, 0, 9.0, 54.0));
    DayReport report;
    std::string error;
    EXPECT_FALSE(ReadDayReport(path, CLogFile::kWholeFile, named, report, error));
    EXPECT_NE(error.find("grid positions only"), std::string::npos) << error;
}

TEST_F(DayReportTest, AnEmptyOrMissingLogHasNoReport) {
    DayReport report;
    std::string error;
    const std::string empty = dir.Write("empty.dlo", "");
    EXPECT_FALSE(ReadDayReport(empty, CLogFile::kWholeFile, {}, report, error));
    EXPECT_EQ(error, empty + " holds no record: there is no day to report.");
    error.clear();
    EXPECT_FALSE(ReadDayReport(dir.Path("absent.dlo"), CLogFile::kWholeFile, {}, report, error));
    EXPECT_NE(error.find("absent.dlo"), std::string::npos) << error;
}

TEST(SpanTextTest, SecondsMinutesHours) {
    EXPECT_EQ(SpanText(0.012), "12 ms");
    EXPECT_EQ(SpanText(6.5), "6.5 s");
    EXPECT_EQ(SpanText(750.0), "12 min 30 s");
    EXPECT_EQ(SpanText(7500.0), "2 h 05 min");
}

}  // namespace
}  // namespace pelm::test
