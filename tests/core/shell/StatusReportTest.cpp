/*
 * Checks StatusReporter's sounder, GPS and log lines and their alarms, with ages measured on the
 * fixture's clock, along with NMEA checksum checking, fix-detail reading and the PortTally refusal
 * summary.
 */
#include <gtest/gtest.h>

#include "shell/StatusReport.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"

namespace pelm::test {
namespace {

// Substring test, since the report lines carry more than the part checked.
bool Has(const StatusLine& line, const std::string& part) {
    return line.text.find(part) != std::string::npos;
}

// A glance tells whether each instrument is alive: a depth older than 2 s or a fix older than
// 5 s turns its line into an alarm, on the document's clock.
TEST(StatusReport, InstrumentsGoStaleAfterTwoSecondsWithoutDepthAndFiveWithoutAFix) {
    DocFixture f;
    f.doc->OnNewDocument();
    StatusReporter reporter;
    EXPECT_EQ(reporter.Report(*f.doc).sounder.text, "Sounder: not connected");
    EXPECT_FALSE(reporter.Report(*f.doc).sounder.alarm);

    // With ports set and nothing heard yet, both lines are alarms that name their port and what
    // they wait for.
    StateOf(*f.doc).m_sounderPort.m_port = 1;
    StateOf(*f.doc).m_gpsPort.m_port = 2;
    StatusReport report = reporter.Report(*f.doc);
    EXPECT_TRUE(report.sounder.alarm && Has(report.sounder, "COM1: waiting for depth"));
    EXPECT_TRUE(report.gps.alarm && Has(report.gps, "COM2: waiting for fix"));

    // Depth and fix both arrive at tick 10000, so every age below counts from there.
    f.clock.tick = 10000;
    f.doc->OnDepthString("1 3.00 12.5 0.0 0.0 0.0 100 24");
    f.doc->ParsePosition("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
    // The limits are inclusive: a depth exactly 2000 ms old is still fresh and one 2001 ms old is
    // not; a fix turns stale past 5000 ms.
    const struct {
        std::uint32_t tick;
        bool depthStale;
        bool fixStale;
        const char* sounderSays;
    } cases[] = {
        {10000, false, false, "0.0 s ago"},         {12000, false, false, "2.0 s ago"},
        {12001, true, false, "NO depth for 2.0 s"}, {15000, true, false, "NO depth for 5.0 s"},
        {15001, true, true, "NO depth for 5.0 s"},
    };
    for (const auto& c : cases) {
        f.clock.tick = c.tick;
        report = reporter.Report(*f.doc);
        EXPECT_EQ(report.sounder.alarm, c.depthStale) << c.tick << " " << report.sounder.text;
        EXPECT_EQ(report.gps.alarm, c.fixStale) << c.tick << " " << report.gps.text;
        EXPECT_TRUE(Has(report.sounder, c.sounderSays)) << report.sounder.text;
    }
    // After the loop the report is the one taken at 15001, when the fix has gone stale.
    EXPECT_TRUE(Has(report.gps, "NO fix for 5.0 s")) << report.gps.text;
    EXPECT_EQ(report.log.text, "Not logging");
}

// Test data's soundings are lines of the sounder too: none counts as refused.
TEST(StatusReport, TestDataIsNeverCountedAsRefused) {
    DocFixture f;
    f.doc->OnNewDocument();
    StateOf(*f.doc).m_testData = true;
    // Thirty frame ticks of test data give three sounder lines, none of them refused.
    for (int tick = 0; tick < 30; ++tick) f.doc->OnFrameTick();
    EXPECT_EQ(StateOf(*f.doc).m_status.echo.lines, 3);
    EXPECT_EQ(StateOf(*f.doc).m_status.echo.Refused(), 0);
}

TEST(StatusReport, ChecksumsAndFixDetailsReadFromTheSentence) {
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
    EXPECT_TRUE(NmeaChecksumGood(gga));
    // A wrong checksum digit or a non-hex one fails the check.
    EXPECT_FALSE(NmeaChecksumGood(gga.substr(0, gga.size() - 2) + "48"));
    EXPECT_FALSE(NmeaChecksumGood(gga.substr(0, gga.size() - 2) + "4x"));
    EXPECT_TRUE(NmeaChecksumGood("1 3.00 12.5 0.0 0.0 0.0 100 24"));  // nothing to check

    // GGA gives quality, satellites and HDOP from its sixth to eighth fields after the sentence
    // name.
    const FixDetails fromGga = ReadFixDetails(gga);
    EXPECT_EQ(fromGga.quality, 1);
    EXPECT_EQ(fromGga.satellites, 8);
    EXPECT_DOUBLE_EQ(fromGga.hdop, 0.9);
    // GGK gives these from its own fields and names the dilution PDOP.
    const FixDetails fromGgk = ReadFixDetails(
        "$PTNL,GGK,102939.00,051910,5000.97323841,N,00827.62010742,E,5,09,1.9,EHT150.790,M*73");
    EXPECT_EQ(fromGgk.quality, 5);
    EXPECT_EQ(fromGgk.satellites, 9);
    EXPECT_DOUBLE_EQ(fromGgk.hdop, 1.9);
    EXPECT_STREQ(fromGgk.dopName, "PDOP");
    // A sentence type with no fix quality gives quality -1.
    EXPECT_EQ(ReadFixDetails("$GPGLL,4807.038,N,01131.000,E,123519,A,*47").quality, -1);
}

// The dilution is the whole field as strtod reads it, or -1; and a sentence needs the fields up
// to it, no more.
TEST(StatusReport, DilutionIsTheWholeFieldAsStrtodReadsIt) {
    const struct {
        const char* field;
        double dop;
    } cases[] = {
        {"0.9", 0.9},
        {"12.25", 12.25},
        {"007.10", 7.1},
        {"1.", 1.0},
        {".5", 0.5},
        {"123456789012345", 123456789012345.0},
        {"1234567890.12345", 1234567890.12345},
        {"12345678901234567", 12345678901234568.0},  // seventeen digits, held to the nearest
        {"0.30000000000000004", 0.30000000000000004},
        {"+0.9", 0.9},
        {" 0.9", 0.9},
        {"1e1", 10.0},
        {"0x1p1", 2.0},
        {"0.9x", -1.0},
        {"1.2.3", -1.0},
        {".", -1.0},
        {"-", -1.0},
        {"", -1.0},
    };
    // The field goes into the HDOP slot with the checksum left as it was, so this reading does not
    // depend on the checksum.
    for (const auto& c : cases) {
        const std::string gga = std::string("$GPGGA,123519,4807.038,N,01131.000,E,1,08,") +
                                c.field + ",545.4,M,46.9,M,,*47";
        EXPECT_EQ(ReadFixDetails(gga).hdop, c.dop) << '"' << c.field << '"';
    }

    // A GGA that ends right after the HDOP field is still read; one that ends before it gives
    // quality -1.
    EXPECT_EQ(ReadFixDetails("$GPGGA,1,2,3,4,5,2,7,0.9").hdop, 0.9);
    EXPECT_EQ(ReadFixDetails("$GPGGA,1,2,3,4,5,2,7").quality, -1);
    const FixDetails ggk = ReadFixDetails("$PTNL,GGK,1,2,3,4,5,6,3,11,2.5");
    EXPECT_EQ(ggk.quality, 3);
    EXPECT_EQ(ggk.satellites, 11);
    EXPECT_EQ(ggk.hdop, 2.5);
    // Other PTNL sentences give -1.
    EXPECT_EQ(ReadFixDetails("$PTNL,PJK,1,2,3,4,5,6,3,11").quality, -1);
}

// Why lines were refused: the last words of each reason, with the count of each once there is
// more than one reason.
TEST(StatusReport, RefusalsAreSummedUpByReason) {
    PortTally tally;
    // An empty tally gives an empty summary.
    EXPECT_EQ(RefusalSummary(tally), "");
    tally.Refuse(Refusal::BelowMinQa, "fix quality 0 below Min QA 2");
    tally.Refuse(Refusal::BelowMinQa, "fix quality 1 below Min QA 2");
    // With one reason the summary is the total and that reason's latest text.
    EXPECT_EQ(RefusalSummary(tally), "2 refused — fix quality 1 below Min QA 2");
    tally.Refuse(Refusal::TooLong, "longer than 256 bytes", 3);
    tally.Refuse(Refusal::BadChecksum, "bad checksum");
    // With several reasons, each is listed with its own count, separated by semicolons, under the
    // total 1 + 2 + 3 = 6.
    EXPECT_EQ(
        RefusalSummary(tally),
        "6 refused — 1 bad checksum; 2 fix quality 1 below Min QA 2; 3 longer than 256 bytes");
}

}  // namespace
}  // namespace pelm::test
