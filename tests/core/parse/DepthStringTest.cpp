#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/Hints.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/LoopbackReceiver.h"

namespace pelm::test {
namespace {

constexpr int kNative = 0;
constexpr int kNmea = 1;
constexpr int kOdom = 2;
constexpr int kDeso = 3;
constexpr int kAscii = 4;

// A document whose datagrams reach a loopback listener, with the values a previous native
// sentence and a replay left behind, so that the table shows which ones a line replaces.
struct SounderFixture : DocFixture {
    SounderFixture() {
        doc->CreateDgramSocket(listener.Port());
        StateOf(*doc).m_sounderIndex = 7;
        StateOf(*doc).m_sounderAux = 1.5;
        StateOf(*doc).m_sounderStatus = 42;
        StateOf(*doc).m_heave = 0.25;
        StateOf(*doc).m_depthText = "before";
        StateOf(*doc).m_depthTimeout = 123;
        clock.utc = {2018, 6, 4, 14, 9, 5, 7, 250};
    }
    LoopbackReceiver listener;
};

struct DepthCase {
    int format;
    int soundVelocity;
    std::string line;
    // Expected for a good depth; a refused line leaves depth and heave 0 and nothing else new.
    bool good;
    double depth;
    int qa;
    const char* datagram;
    // The native values after the line, good or not.
    int sounderIndex;
    double sounderAux;
};

const std::vector<DepthCase> kDepthCases = {
    {kAscii, 1500, "12.34", true, 12.34, 100, "7 12.34   0   0  0.25  1.5 100 42 0", 7, 1.5},
    {kAscii, 1600, "12.34", true, 12.34 * 1600 / 1500, 100, "7 13.16   0   0  0.25  1.5 100 42 0",
     7, 1.5},
    {kAscii, 1500, "  -0.5 m", true, -0.5, 100, "7 -0.50   0   0  0.25  1.5 100 42 0", 7, 1.5},
    {kAscii, 1500, "m 12.34", false, 0, 0, nullptr, 7, 1.5},
    // Native: eight values, seven (the status stays), six (refused; what was read stays).
    {kNative, 1500, "3 12.34 2.5 0.0 0.0 0.0 85 24", true, 12.34, 85,
     "3 12.34   0   0  0.25  2.5 85 24 0", 3, 2.5},
    {kNative, 1500, "3 12.34 2.5 0.0 0.0 0.0 85", true, 12.34, 85,
     "3 12.34   0   0  0.25  2.5 85 42 0", 3, 2.5},
    {kNative, 1500, "3 12.34 2.5 0.0 0.0 0.0", false, 0, 0, nullptr, 3, 2.5},
    // NMEA: DBT, DPT with and without offset, a three-field DBT, no "$".
    {kNmea, 1500, "$SDDBT,40.5,f,12.34,M,6.75,F*hh", true, 12.34, 100,
     "7 12.34   0   0  0.25  1.5 100 42 0", 7, 1.5},
    {kNmea, 1500, "$SDDPT,12.34,0.50*hh", true, 12.84, 100, "7 12.84   0   0  0.25  1.5 100 42 0",
     7, 1.5},
    {kNmea, 1500, "$SDDPT,12.34,*hh", true, 12.34, 100, "7 12.34   0   0  0.25  1.5 100 42 0", 7,
     1.5},
    // No bottom: the sounder leaves the depth empty, and the offset is no depth.
    {kNmea, 1500, "$SDDPT,,0.5*hh", false, 0, 0, nullptr, 7, 1.5},
    // Only DPT and a maker's own sentences carry depth and offset in their first two fields.
    {kNmea, 1500, "$INDPT,7.1,0.2*hh", true, 7.3, 100, "7  7.30   0   0  0.25  1.5 100 42 0", 7,
     1.5},
    {kNmea, 1500, "$PXYZ,5.55,0.1*hh", true, 5.65, 100, "7  5.65   0   0  0.25  1.5 100 42 0", 7,
     1.5},
    {kNmea, 1500, "$HCHDG,229.8,,,1.5,W*2C", false, 0, 0, nullptr, 7, 1.5},
    {kNmea, 1500, "$SDDBT,40.5,f*hh", false, 0, 0, nullptr, 7, 1.5},
    // A DBT in feet or fathoms alone: 40.5 ft = 12.3444 m, 2.5 fm = 4.572 m; a value without
    // its unit letter, or metres that are no number, give nothing.
    {kNmea, 1500, "$SDDBT,40.5,f,,M,,F*hh", true, 12.3444, 100,
     "7 12.34   0   0  0.25  1.5 100 42 0", 7, 1.5},
    {kNmea, 1500, "$SDDBT,,f,,M,2.5,F*hh", true, 4.572, 100, "7  4.57   0   0  0.25  1.5 100 42 0",
     7, 1.5},
    {kNmea, 1500, "$SDDBT,40.5,,,M,2.5,*hh", false, 0, 0, nullptr, 7, 1.5},
    {kNmea, 1500, "$SDDBT,40.5,f,x,M,,F*hh", false, 0, 0, nullptr, 7, 1.5},
    {kNmea, 1500, "SDDBT,40.5,f,12.34,M,6.75,F*hh", false, 0, 0, nullptr, 7, 1.5},
    // Odom: centimetres behind "et", the QA from an "E" after the start.
    {kOdom, 1500, "et 01234", true, 12.34, 120, "7 12.34   0   0  0.25  1.5 120 42 0", 7, 1.5},
    {kOdom, 1500, "et 01234 E", true, 12.34, 20, "7 12.34   0   0  0.25  1.5 20 42 0", 7, 1.5},
    {kOdom, 1500, "  01234", true, 12.34, 120, "7 12.34   0   0  0.25  1.5 120 42 0", 7, 1.5},
    {kOdom, 1500, "et", false, 0, 0, nullptr, 7, 1.5},
    // Deso: the number behind "DA".
    {kDeso, 1500, "DA 12.34", true, 12.34, 100, "7 12.34   0   0  0.25  1.5 100 42 0", 7, 1.5},
    {kDeso, 1500, "12.34", false, 0, 0, nullptr, 7, 1.5},
    // A GGA sentence with no start ID set is read as a (bad) native sentence.
    {kNative, 1500, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", false, 0,
     0, nullptr, 7, 1.5},
    // Format indexes the sounder list does not have.
    {5, 1500, "12.34", false, 0, 0, nullptr, 7, 1.5},
    {-1, 1500, "12.34", false, 0, 0, nullptr, 7, 1.5},
    // Depths that are no finite number have no place in a sounding.
    {kAscii, 1500, "nan", false, 0, 0, nullptr, 7, 1.5},
    {kAscii, 1500, "-inf", false, 0, 0, nullptr, 7, 1.5},
    {kAscii, 1600, "1.6e308", false, 0, 0, nullptr, 7, 1.5},
    {kNative, 1500, "1 nan 0 0 0 0 100 0", false, 0, 0, nullptr, 1, 0.0},
};

TEST(DepthString, EachFormatReadsItsSentences) {
    for (const DepthCase& c : kDepthCases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " at " +
                     std::to_string(c.soundVelocity) + " m/s: \"" + c.line + "\"");
        SounderFixture f;
        CPelmDoc& d = *f.doc;
        StateOf(d).m_sounder.m_sounderFormat = c.format;
        StateOf(d).m_sounder.m_soundVelocity = c.soundVelocity;

        d.OnDepthString(c.line);

        EXPECT_TRUE(StateOf(d).m_depthHandlerIdle);
        EXPECT_EQ(StateOf(d).m_sounderIndex, c.sounderIndex);
        EXPECT_DOUBLE_EQ(StateOf(d).m_sounderAux, c.sounderAux);
        if (c.good) {
            EXPECT_NEAR(StateOf(d).m_depth, c.depth, 1e-9);
            EXPECT_EQ(StateOf(d).m_qa, c.qa);
            EXPECT_EQ(StateOf(d).m_heave, 0.25);
            EXPECT_EQ(f.listener.Receive(), std::optional<std::string>(c.datagram));
            char text[64];
            std::snprintf(text, sizeof text, "Depth %5.2f QA %d", c.depth, c.qa);
            EXPECT_EQ(StateOf(d).m_depthText, text);
            const LOGRECORD& r = StateOf(d).m_pRecord->Record();
            EXPECT_EQ(r.bType, REC_DEPTH);
            EXPECT_EQ(r.bQA, c.qa);
            EXPECT_NEAR(r.nValue / 100.0, c.depth, 0.01);
            EXPECT_EQ(r.stTime.wYear, 2018);
            EXPECT_EQ(r.stTime.wMilliseconds, 250);
            EXPECT_EQ(StateOf(d).m_depthTimeout, 500);
            EXPECT_EQ(f.hints, std::vector<int>{kHintDepth});
        } else {
            EXPECT_EQ(StateOf(d).m_depth, 0.0);
            EXPECT_EQ(StateOf(d).m_heave, 0.0);
            EXPECT_TRUE(f.listener.NothingBeforeMarker());
            EXPECT_EQ(StateOf(d).m_depthText, "before");
            EXPECT_EQ(StateOf(d).m_pRecord->Record().bType, 0);
            EXPECT_EQ(StateOf(d).m_depthTimeout, 123);
            EXPECT_TRUE(f.hints.empty());
        }
        EXPECT_TRUE(f.ui.beeps.empty());
        EXPECT_TRUE(f.ui.messages.empty());
    }
}

TEST(DepthString, PositionSentencesOnTheSounderPortGoToThePositionParser) {
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
    SounderFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_parser.m_startId = "GGA";
    StateOf(d).m_depth = 3.0;
    StateOf(d).m_qa = 55;

    d.OnDepthString(gga);
    EXPECT_EQ(StateOf(d).m_depth, 3.0);
    EXPECT_EQ(StateOf(d).m_qa, 55);
    EXPECT_EQ(StateOf(d).m_heave, 0.25);
    EXPECT_EQ(StateOf(d).m_depthText, "before");
    EXPECT_TRUE(f.hints.empty());
    EXPECT_TRUE(f.listener.NothingBeforeMarker());
    EXPECT_TRUE(StateOf(d).m_depthHandlerIdle);

    // A start ID at the very start is no pass-through: the line is read as a depth sentence.
    StateOf(d).m_parser.m_startId = "$GP";
    d.OnDepthString(gga);
    EXPECT_EQ(StateOf(d).m_depth, 0.0);
    EXPECT_EQ(StateOf(d).m_qa, 100);
}

TEST(DepthString, PassedThroughPositionsReportTimeOutAndDebugResult) {
    // Too short for any position parser settings the document starts with.
    const std::string shortFix = "xGGA1";
    SounderFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_parser.m_startId = "GGA";
    StateOf(d).m_positionText = "kept";

    StateOf(d).m_positionTimeout = 0;
    d.OnDepthString(shortFix);
    EXPECT_EQ(StateOf(d).m_positionText, "kept");

    StateOf(d).m_positionTimeout = -1;
    d.OnDepthString(shortFix);
    EXPECT_EQ(StateOf(d).m_positionText, "Position T/Out");

    StateOf(d).m_debug = true;
    d.OnDepthString(shortFix);
    EXPECT_EQ(StateOf(d).m_positionText, "String too short");
    EXPECT_TRUE(f.ui.beeps.empty());
}

TEST(DepthString, AnEmptyLineChangesNothing) {
    SounderFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_depth = 3.0;
    StateOf(d).m_qa = 55;
    d.OnDepthString("");
    EXPECT_EQ(StateOf(d).m_depth, 3.0);
    EXPECT_EQ(StateOf(d).m_heave, 0.25);
    EXPECT_EQ(StateOf(d).m_qa, 55);
    EXPECT_TRUE(StateOf(d).m_depthHandlerIdle);
    EXPECT_TRUE(f.listener.NothingBeforeMarker());
}

TEST(DepthString, LatencyStampDatesTheSoundingOnTheTickCount) {
    SounderFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_sounder.m_sounderFormat = kAscii;
    StateOf(d).m_sounder.m_latencyAdjust = true;
    // 40 characters: 41 ms on the line; 15 m at 1500 m/s: 10 ms in the water.
    const std::string line = "15.0" + std::string(36, ' ');
    ASSERT_EQ(line.size(), 40U);

    StateOf(d).m_sounderPort.m_lastLineTick = 100000;
    d.OnDepthString(line);
    EXPECT_EQ(f.listener.Receive(),
              std::optional<std::string>("7 15.00   0   0  0.25  1.5 100 42 99949"));

    // Just after the tick count wrapped, the stamp wraps with it.
    StateOf(d).m_sounderPort.m_lastLineTick = 5;
    d.OnDepthString(line);
    EXPECT_EQ(f.listener.Receive(),
              std::optional<std::string>("7 15.00   0   0  0.25  1.5 100 42 -46"));

    // The stamp uses the rescaled depth and the chosen velocity: 16 m at 1600 m/s is 10 ms.
    StateOf(d).m_sounder.m_soundVelocity = 1600;
    StateOf(d).m_sounderPort.m_lastLineTick = 100000;
    d.OnDepthString(line);
    EXPECT_EQ(f.listener.Receive(),
              std::optional<std::string>("7 16.00   0   0  0.25  1.5 100 42 99949"));
}

TEST(DepthString, TextModesAndDebugMode) {
    SounderFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_pitch = 3.0;
    StateOf(d).m_roll = -1.0;
    const std::string line = "1 4.50 0.0 0.0 0.0 12.5 100 24";

    StateOf(d).m_textMode = 2;
    d.OnDepthString(line);
    EXPECT_EQ(StateOf(d).m_depthText, "Pitch   3 Roll  -1 (24)");

    StateOf(d).m_textMode = 0;
    StateOf(d).m_depthText = "unchanged";
    d.OnDepthString(line);
    EXPECT_EQ(StateOf(d).m_depthText, "unchanged");
    EXPECT_TRUE(f.ui.beeps.empty());

    // Debug: the raw line and a beep per good depth; datagram and record as usual.
    StateOf(d).m_debug = true;
    StateOf(d).m_textMode = 1;
    f.hints.clear();
    while (f.listener.Receive(0)) {
    }
    d.OnDepthString(line);
    EXPECT_EQ(StateOf(d).m_depthText, line);
    EXPECT_EQ(f.ui.beeps, std::vector<BeepKind>{BeepKind::Ok});
    EXPECT_EQ(f.listener.Receive(),
              std::optional<std::string>("1  4.50   3  -1  0.25  0.0 100 24 0"));
    EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, 450);
    EXPECT_EQ(StateOf(d).m_pRecord->Record().dX, 3.0);
    EXPECT_EQ(StateOf(d).m_pRecord->Record().dY, -1.0);
    EXPECT_EQ(StateOf(d).m_pRecord->Record().fZ, 0.25F);
    EXPECT_EQ(f.hints, std::vector<int>{kHintDepth});

    // A refused line in debug mode neither shows nor beeps.
    d.OnDepthString("x");
    EXPECT_EQ(StateOf(d).m_depthText, line);
    EXPECT_EQ(f.ui.beeps.size(), 1U);
}

TEST(DepthString, DepthsBeyondTheRecordRangeStillGoOutWhole) {
    SounderFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_sounder.m_sounderFormat = kAscii;
    d.OnDepthString("1000");
    EXPECT_EQ(f.listener.Receive(),
              std::optional<std::string>("7 1000.00   0   0  0.25  1.5 100 42 0"));
    EXPECT_EQ(StateOf(d).m_depthText, "Depth 1000.00 QA 100");
    EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, 32767);
    d.OnDepthString("-1e300");
    EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, -32768);
}

TEST(DepthString, WithoutALogFileLoggingCountsNothing) {
    SounderFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_bLogging = true;
    d.OnDepthString("3 12.34 2.5 0.0 0.0 0.0 85 24");
    EXPECT_EQ(StateOf(d).m_nDepthCount, 0);
    EXPECT_EQ(StateOf(d).m_depth, 12.34);
}

// The record holds the depth's whole centimetres as written, in every format and in every
// kind of record: 2.01 is 201 although its binary value lies just below 2.01, and 2.017 is
// 201 as truncation toward zero has it.
TEST(DepthString, TheRecordHoldsTheCentimetresAsWritten) {
    const struct {
        const char* written;
        int centimetres;
    } depths[] = {{"0.29", 29},  {"1.16", 116},     {"2.01", 201}, {"2.017", 201},
                  {"4.35", 435}, {"327.67", 32767}, {"-0.01", -1}, {"-2.01", -201},
                  {"0.005", 0},  {"10.1", 1010},    {"8.2", 820},  {"0.57", 57}};
    // Each format's sentence around a depth in metres; Odom sends centimetres.
    const struct {
        int format;
        std::string (*line)(const std::string& metres);
    } formats[] = {
        {kNative, [](const std::string& m) { return "1 " + m + " 0.0 0.0 0.0 0.0 100 0"; }},
        {kNmea, [](const std::string& m) { return "$SDDBT,,f," + m + ",M,,F*hh"; }},
        {kNmea, [](const std::string& m) { return "$SDDPT," + m + ",*hh"; }},
        {kDeso, [](const std::string& m) { return "DA " + m; }},
        {kAscii, [](const std::string& m) { return m; }},
    };
    for (const auto& depth : depths) {
        for (const auto& format : formats) {
            SounderFixture f;
            CPelmDoc& d = *f.doc;
            StateOf(d).m_sounder.m_sounderFormat = format.format;
            const std::string line = format.line(depth.written);
            d.OnDepthString(line);
            EXPECT_EQ(StateOf(d).m_pRecord->Record().bType, REC_DEPTH) << line;
            EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, depth.centimetres) << line;
            // The fix that follows carries the same depth, grid and geographic alike.
            for (const bool geographic : {false, true}) {
                StateOf(d).m_parser.m_geographic = geographic;
                StateOf(d).m_parser.m_startId.clear();
                StateOf(d).m_parser.m_idFlags = 0;
                StateOf(d).m_parser.m_xField = 1;
                StateOf(d).m_parser.m_yField = 2;
                StateOf(d).m_parser.m_qaField = 0;
                StateOf(d).m_parser.m_minLength = 1;
                StateOf(d).m_parser.m_minValues = 2;
                StateOf(d).m_parser.m_limits = kGeographicLimits;
                ASSERT_EQ(d.ParsePosition("1000.0 2000.0"), 0) << line;
                EXPECT_EQ(StateOf(d).m_pRecord->Record().bType,
                          geographic ? REC_LATLONG : REC_POSITION);
                EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, depth.centimetres) << line;
            }
        }
    }
    // Odom's centimetres, whole and with a tenth; DPT's depth plus offset, whose binary sum
    // (5.55 + 0.10) lies below the double nearest 5.65.
    const struct {
        int format;
        const char* line;
        int centimetres;
    } more[] = {{kOdom, "et 00029", 29},
                {kOdom, "et 00201", 201},
                {kOdom, "et 201.7", 201},
                {kOdom, "et 32767", 32767},
                {kNmea, "$SDDPT,5.55,0.10*hh", 565},
                {kNmea, "$SDDPT,7.10,0.20*hh", 730},
                {kNmea, "$SDDPT,2.00,0.017*hh", 201}};
    for (const auto& c : more) {
        SounderFixture f;
        StateOf(*f.doc).m_sounder.m_sounderFormat = c.format;
        f.doc->OnDepthString(c.line);
        EXPECT_EQ(StateOf(*f.doc).m_pRecord->Record().nValue, c.centimetres) << c.line;
    }
}

}  // namespace
}  // namespace pelm::test
