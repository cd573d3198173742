/*
 * Tests CPelmDoc through DocFixture, which records user-interface calls, a fake clock and update
 * hints, and through StateOf, which exposes the document's fields so a test can set them directly
 * and check them after a call. The cases cover constructor defaults against what OnNewDocument
 * resets and what it keeps, the hint raised by each frame tick, the synthetic test depth line, and
 * serial connection when the dialog is cancelled, when the port fails to open and when connecting
 * again disconnects. SetPortDevicePath maps a port number to a device path, and each test that
 * sets it calls ClearPortDevicePaths at its end.
 */
#include <gtest/gtest.h>

#include "comms/PortMap.h"
#include "document/Hints.h"
#include "support/DocFixture.h"
#ifndef _WIN32
#include "support/DocTestPeer.h"
#include "support/PseudoTerminal.h"
#endif

namespace pelm::test {
namespace {

// Several defaults here differ from what OnNewDocument sets later; for example, the limits start
// at 0 here but become -180 to 180 and -90 to 90 afterwards.
TEST(Document, ConstructionHoldsDefinedValuesBeforeAnyNewDocument) {
    DocFixture f;
    const CPelmDoc& d = *f.doc;
    EXPECT_FALSE(StateOf(d).m_sounderPort.IsOpen());
    EXPECT_FALSE(StateOf(d).m_gpsPort.IsOpen());
    EXPECT_EQ(StateOf(d).m_samplePeriod, 4);
    EXPECT_EQ(StateOf(d).m_positionTimeout, 500);
    EXPECT_EQ(StateOf(d).m_depthTimeout, 500);
    EXPECT_EQ(StateOf(d).m_textMode, 1);
    EXPECT_EQ(StateOf(d).m_sounder.m_soundVelocity, 1500);
    EXPECT_EQ(StateOf(d).m_sounder.m_qaThreshold, 80);
    EXPECT_EQ(StateOf(d).m_sounder.m_sounderFormat, 0);
    EXPECT_FALSE(StateOf(d).m_sounder.m_latencyAdjust);
    EXPECT_EQ(StateOf(d).m_parser.m_xField, 3);
    EXPECT_EQ(StateOf(d).m_parser.m_yField, 2);
    EXPECT_EQ(StateOf(d).m_parser.m_zField, 8);
    EXPECT_EQ(StateOf(d).m_parser.m_idFlags, 1);
    EXPECT_EQ(StateOf(d).m_parser.m_qaField, 4);
    EXPECT_EQ(StateOf(d).m_parser.m_limits.left, 0);
    EXPECT_EQ(StateOf(d).m_parser.m_limits.bottom, 0);
    EXPECT_TRUE(StateOf(d).m_depthText.empty());
    EXPECT_TRUE(StateOf(d).m_positionText.empty());
    EXPECT_TRUE(StateOf(d).m_parser.m_startId.empty());
    // The constructor already creates the record and a datagram socket on port 1600.
    EXPECT_NE(StateOf(d).m_pRecord, nullptr);
    EXPECT_NE(StateOf(d).m_pDgramSocket, nullptr);
    EXPECT_EQ(StateOf(d).m_dgram.m_nSocketPort, 1600);
    EXPECT_EQ(StateOf(d).m_nSocketErrors, 0);
    EXPECT_EQ(StateOf(d).m_depthColours[kWaterColour], Rgb(208, 255, 255));
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_TRUE(f.hints.empty());
}

TEST(Document, NewDocumentResetsTheSurveyButKeepsModesAndTheOpenLog) {
    DocFixture f;
    CPelmDoc& d = *f.doc;
    StateOf(d).m_debug = true;
    StateOf(d).m_textMode = 2;
    StateOf(d).m_tickCount = 77;
    StateOf(d).m_nDepthCount = 5;
    StateOf(d).m_nPosCount = 6;
    StateOf(d).m_strLogFile = "/tmp/survey.dlo";
    StateOf(d).m_bLogging = true;
    StateOf(d).m_testData = true;
    StateOf(d).m_wEventNo = 9;
    StateOf(d).m_depth = 3.2;
    StateOf(d).m_parser.m_multiPart = true;
    StateOf(d).m_partBuffer = "part";
    // A point is added so that a size of 0 afterwards proves the list was emptied.
    StateOf(d).m_points.AddTrackPoint(StateOf(d).m_pRecord->TrackPoint(), false);
    StateOf(d).m_pLogFile = std::make_unique<CLogFile>();
    CLogFile* log = StateOf(d).m_pLogFile.get();

    ASSERT_TRUE(d.OnNewDocument());

    EXPECT_TRUE(StateOf(d).m_debug);
    EXPECT_EQ(StateOf(d).m_textMode, 2);
    EXPECT_EQ(StateOf(d).m_tickCount, 77);
    // The same pointer shows the open log object was kept, not closed and reopened.
    EXPECT_EQ(StateOf(d).m_pLogFile.get(), log);
    EXPECT_EQ(StateOf(d).m_nDepthCount, 0);
    EXPECT_EQ(StateOf(d).m_nPosCount, 0);
    EXPECT_TRUE(StateOf(d).m_strLogFile.empty());
    EXPECT_FALSE(StateOf(d).m_bLogging);
    EXPECT_FALSE(StateOf(d).m_testData);
    EXPECT_EQ(StateOf(d).m_wEventNo, 0);
    EXPECT_EQ(StateOf(d).m_depth, 0.0);
    EXPECT_FALSE(StateOf(d).m_parser.m_multiPart);
    EXPECT_TRUE(StateOf(d).m_partBuffer.empty());
    EXPECT_EQ(StateOf(d).m_points.GetSize(), 0);
    EXPECT_EQ(StateOf(d).m_depthText, "no depth seen");
    EXPECT_EQ(StateOf(d).m_positionText, "no position seen");
    EXPECT_EQ(StateOf(d).m_parser.m_formatDescription, "Any GGA");
    EXPECT_EQ(StateOf(d).m_parser.m_startId, "GGA");
    EXPECT_EQ(StateOf(d).m_parser.m_positionFormat, "Lo %.6f La %.6f El %.1f (%d)");
    EXPECT_EQ(StateOf(d).m_parser.m_limits.left, -180);
    EXPECT_EQ(StateOf(d).m_parser.m_limits.top, -90);
    EXPECT_EQ(StateOf(d).m_parser.m_limits.right, 180);
    EXPECT_EQ(StateOf(d).m_parser.m_limits.bottom, 90);
    EXPECT_EQ(f.hints, std::vector<int>{kHintRedrawAll});
}

// Hint raised by the tick that brings the counter to n, for a given sample period.
struct TickCase {
    int samplePeriod;
    int tick;
    int hint;  // 0: no update
};

TEST(Document, FrameTickRaisesTimeMarksAndEchogramSteps) {
    // Taken together, the cases give 4 when the tick is a multiple of the period, plus 2 when it
    // is a multiple of 100, or else 1 when it is a multiple of 10. For example, period 8, tick 80
    // gives 4 + 1 = 5, and period 8, tick 100 gives 2.
    const TickCase cases[] = {
        {4, 1, 0},  {4, 4, 4},   {4, 8, 4},   {4, 10, 1}, {4, 20, 5},  {4, 30, 1},
        {4, 40, 5}, {4, 100, 6}, {4, 200, 6}, {1, 1, 4},  {1, 10, 5},  {1, 100, 6},
        {8, 10, 1}, {8, 16, 4},  {8, 80, 5},  {2, 50, 5}, {2, 110, 5}, {8, 100, 2},
    };
    for (const TickCase& c : cases) {
        DocFixture f;
        StateOf(*f.doc).m_samplePeriod = c.samplePeriod;
        StateOf(*f.doc).m_tickCount = c.tick - 1;
        f.doc->OnFrameTick();
        const std::vector<int> expected =
            c.hint == 0 ? std::vector<int>{} : std::vector<int>{c.hint};
        EXPECT_EQ(f.hints, expected) << "period " << c.samplePeriod << " tick " << c.tick;
        // After the hint is sent, the stored hint is back to 0, and each timeout has dropped by
        // one from its default of 500.
        EXPECT_EQ(StateOf(*f.doc).m_updateHint, 0);
        EXPECT_EQ(StateOf(*f.doc).m_positionTimeout, 499);
        EXPECT_EQ(StateOf(*f.doc).m_depthTimeout, 499);
    }
}

// The depths fit 2.5 + 2·sin(2π·tick/800): 2.50 at tick 0, 4.50 at 200 and 1000, and 0.50 at 600.
TEST(Document, TestDepthLineFollowsTheSineAndStampsTheSounderPort) {
    DocFixture f;
    f.clock.tick = 123456;
    struct Case {
        int tick;
        const char* line;
    } cases[] = {
        {0, "1 2.50 0.0 0.0 0.0 12.5 100 24"},
        {200, "1 4.50 0.0 0.0 0.0 12.5 100 24"},
        {600, "1 0.50 0.0 0.0 0.0 12.5 100 24"},
        {1000, "1 4.50 0.0 0.0 0.0 12.5 100 24"},
    };
    for (const Case& c : cases) {
        StateOf(*f.doc).m_tickCount = c.tick;
        EXPECT_EQ(DocTestPeer::MakeTestDepthLine(*f.doc), c.line) << "tick " << c.tick;
    }
    // Building the line records the clock's tick on the sounder port, as if a line had arrived
    // there.
    EXPECT_EQ(StateOf(*f.doc).m_sounderPort.m_lastLineTick, 123456u);
}

TEST(Document, EchoConnectCancelledLeavesThePortClosedAndTheHandlerNotIdle) {
    DocFixture f;
    f.doc->OnNewDocument();
    StateOf(*f.doc).m_textMode = 2;
    StateOf(*f.doc).m_samplePeriod = 1;
    f.doc->OnEchoConnect();
    EXPECT_EQ(f.ui.serialDialogs, 1);
    EXPECT_FALSE(StateOf(*f.doc).m_sounderPort.IsOpen());
    EXPECT_FALSE(StateOf(*f.doc).m_depthHandlerIdle);
    EXPECT_TRUE(f.ui.messages.empty());
    // The reader started for a closed port ends at once with its resets.
    EXPECT_EQ(StateOf(*f.doc).m_textMode, 1);
    EXPECT_EQ(StateOf(*f.doc).m_samplePeriod, 4);
}

TEST(Document, ConnectToAPortThatCannotOpenSaysSoAndStaysClosed) {
    // Port 3 is mapped to a path that does not exist, so opening it fails with ENOENT.
    SetPortDevicePath(3, "/nonexistent/pelmlog-no-such-tty");
    DocFixture f;
    f.ui.serialDialog = [](CComms& port) {
        port.m_port = 3;
        return true;
    };
    f.doc->OnGpsConnect();
    ASSERT_EQ(f.ui.messages.size(), 1U);
    const std::string named = "Failed to open COM3:\n/nonexistent/pelmlog-no-such-tty: ";
    // rfind with a start position of 0 only matches at the front, so this is a starts-with test.
    EXPECT_EQ(f.ui.messages[0].rfind(named, 0), 0U) << f.ui.messages[0];
#ifdef _WIN32
    EXPECT_GT(f.ui.messages[0].size(), named.size());  // the system's reason, in its words
#else
    EXPECT_EQ(f.ui.messages[0], named + "No such file or directory");
#endif
    EXPECT_FALSE(StateOf(*f.doc).m_gpsPort.IsOpen());
    EXPECT_FALSE(StateOf(*f.doc).m_gpsHandlerIdle);
    // After the failed open, the port number chosen in the dialog is reset to 0.
    EXPECT_EQ(StateOf(*f.doc).m_gpsPort.m_port, 0);
    ClearPortDevicePaths();
}

TEST(Document, TextModeAndGpsClear) {
    DocFixture f;
    StateOf(*f.doc).m_positionText = "position";
    StateOf(*f.doc).m_depthText = "depth";
    // Mode 0 shows the position text; modes 1 and 2 both show the depth text.
    for (int mode : {0, 2, 1}) {
        f.doc->OnTextMode(mode);
        EXPECT_EQ(StateOf(*f.doc).m_textMode, mode);
        EXPECT_EQ(f.doc->Snapshot().DisplayText(), mode == 0 ? "position" : "depth");
    }
    StateOf(*f.doc).m_points.AddTrackPoint(StateOf(*f.doc).m_pRecord->TrackPoint(), false);
    f.doc->OnGpsClear();
    EXPECT_EQ(StateOf(*f.doc).m_points.GetSize(), 0);
    EXPECT_EQ(f.hints, std::vector<int>{kHintPoints});
}

TEST(Document, CloseLogEndsLoggingAndReplayAndForgetsTheName) {
    DocFixture f;
    StateOf(*f.doc).m_pLogFile = std::make_unique<CLogFile>();
    StateOf(*f.doc).m_strLogFile = "x.dlo";
    StateOf(*f.doc).m_bLogging = true;
    StateOf(*f.doc).m_bReplayRunning = true;
    // CloseLog drops the log object, stops logging and replay, and clears the file name.
    f.doc->CloseLog();
    EXPECT_EQ(StateOf(*f.doc).m_pLogFile, nullptr);
    EXPECT_FALSE(StateOf(*f.doc).m_bLogging);
    EXPECT_FALSE(StateOf(*f.doc).m_bReplayRunning);
    EXPECT_TRUE(StateOf(*f.doc).m_strLogFile.empty());
}

// Indexes 0 to 49 run through yellow, red, magenta and blue. Index 50 equals the kWaterColour
// entry checked at construction.
TEST(Document, EchogramPaletteRunsYellowRedMagentaBlueThenWater) {
    const DepthColours c = EchogramPalette();
    EXPECT_EQ(c[0], Rgb(255, 255, 0));
    EXPECT_EQ(c[16], Rgb(255, 19, 0));
    EXPECT_EQ(c[17], Rgb(255, 0, 0));
    EXPECT_EQ(c[18], Rgb(255, 0, 16));
    EXPECT_EQ(c[32], Rgb(255, 0, 240));
    EXPECT_EQ(c[33], Rgb(250, 0, 255));
    EXPECT_EQ(c[49], Rgb(20, 0, 255));
    EXPECT_EQ(c[50], Rgb(208, 255, 255));
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// A disconnected instrument leaves no figure behind that could pass for a current one.
// It drives a pseudo-terminal; on Windows the serial layer has tests of its own.
#ifndef _WIN32
TEST(Document, DisconnectingReplacesTheLastDepthAndPositionTexts) {
    // Two pseudo-terminals stand in for the instruments, and their slave paths are mapped to ports
    // 5 and 6.
    PseudoTerminal sounder;
    PseudoTerminal gps;
    SetPortDevicePath(5, sounder.SlavePath());
    SetPortDevicePath(6, gps.SlavePath());
    DocFixture f;
    f.doc->OnNewDocument();
    int next = 5;
    // The dialog hands out 5 and then 6, so the sounder gets port 5 and the GPS gets port 6.
    f.ui.serialDialog = [&next](CComms& port) {
        port.m_port = next++;
        return true;
    };
    f.doc->OnEchoConnect();
    f.doc->OnGpsConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen() && StateOf(*f.doc).m_gpsPort.IsOpen());
    f.doc->OnDepthString("1 3.00 12.5 0.0 0.0 0.0 100 24");
    // The depth is printed five characters wide, so 3.00 gets a leading space after "Depth ".
    EXPECT_EQ(StateOf(*f.doc).m_depthText, "Depth  3.00 QA 100");

    // Calling connect again on an open port disconnects it, and the stale depth and position texts
    // must then be replaced.
    f.doc->OnEchoConnect();
    f.doc->OnGpsConnect();
    EXPECT_EQ(StateOf(*f.doc).m_depthText, "no depth: echo sounder disconnected");
    EXPECT_EQ(StateOf(*f.doc).m_positionText, "no position: GPS disconnected");
    ClearPortDevicePaths();
}
#endif

}  // namespace
}  // namespace pelm::test
