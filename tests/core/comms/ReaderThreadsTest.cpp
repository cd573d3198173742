#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <string_view>
#include <thread>
#include <vector>

#include "comms/PortMap.h"
#include "document/Hints.h"
#include "document/PortReaders.h"
#include "parse/PositionParts.h"
#include "support/DocTestPeer.h"
#include "support/ReaderPorts.h"

namespace pelm::test {
namespace {

PortSettings OnPort(int number) {
    PortSettings setup;
    setup.m_port = number;
    return setup;
}

// The multi-part table: the line handed to the parser for each part received, and the buffer
// after it.
TEST(ReaderThreads, PositionPartsJoinByTheirSecondCharacter) {
    const struct {
        const char* line;
        const char* parsed;
        const char* buffer;
    } steps[] = {
        {"$7A", "", "$7A"},
        {"$8B", "", "$7A $8B "},
        {"$8C", "", "$7A $8B  $8C "},
        {"$9D", "$7A $8B  $8C $9D", "$7A $8B  $8C "},
        {"$9E", "$7A $8B  $8C $9E", "$7A $8B  $8C "},  // no new first part: the old buffer again
        {"$GPGGA", "$GPGGA", "$7A $8B  $8C "},
        {"$7", "$7", "$7A $8B  $8C "},  // two characters: a sentence of its own
        {"x", "x", "$7A $8B  $8C "},
        {"", "", "$7A $8B  $8C "},
        {"17 second", "", "17 second"},
    };
    std::string buffer;
    for (const auto& s : steps) {
        EXPECT_EQ(JoinPositionParts(buffer, s.line), s.parsed) << s.line;
        EXPECT_EQ(buffer, s.buffer) << s.line;
    }
    EXPECT_EQ(EchoReaderThread(nullptr), 1);
    EXPECT_EQ(GpsReaderThread(nullptr), 1);
}

using Readers = ReaderPorts;

TEST_F(Readers, EchoSounderLinesReachTheDepthHandler) {
    f.clock.tick = 4242;
    Locked([](CPelmDoc& d) { StateOf(d).m_sounder.m_sounderFormat = 4; });  // plain numbers
    f.doc->OnEchoConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen()) << testing::PrintToString(f.ui.messages);
    EXPECT_TRUE(Locked([](CPelmDoc& d) { return StateOf(d).m_depthHandlerIdle; }));

    echo.Send("12.34\r\n");
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 12.34) < 1e-9; }));
    EXPECT_EQ(StateOf(*f.doc).m_sounderPort.m_lastLineTick, 4242u);
}

TEST_F(Readers, DisconnectingTheEchoSounderEndsItsReaderWithTheResets) {
    f.doc->OnEchoConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen());
    Locked([](CPelmDoc& d) {
        StateOf(d).m_qa = 5;
        StateOf(d).m_heave = StateOf(d).m_pitch = StateOf(d).m_roll = 1.5;
        StateOf(d).m_depth = 3.0;
        StateOf(d).m_tickCount = 77;
        StateOf(d).m_samplePeriod = 1;
        StateOf(d).m_sounderStatus = 2;
        StateOf(d).m_textMode = 2;
    });
    echo.Send("12.345");  // the reader is in the middle of a line

    f.doc->OnEchoConnect();
    EXPECT_FALSE(StateOf(*f.doc).m_sounderPort.IsOpen());
    EXPECT_TRUE(Locked([this](CPelmDoc& d) {
        return !StateOf(d).m_depthHandlerIdle && !f.hints.empty() &&
               f.hints.back() == kHintEchoDisconnected;
    }));

    f.doc->WaitForEchoReader();
    Locked([](CPelmDoc& d) {
        EXPECT_EQ(StateOf(d).m_qa, 0);
        EXPECT_EQ(StateOf(d).m_heave, 0.0);
        EXPECT_EQ(StateOf(d).m_pitch, 0.0);
        EXPECT_EQ(StateOf(d).m_roll, 0.0);
        EXPECT_EQ(StateOf(d).m_depth, 0.0);
        EXPECT_EQ(StateOf(d).m_tickCount, 0);
        EXPECT_EQ(StateOf(d).m_samplePeriod, 4);
        EXPECT_EQ(StateOf(d).m_sounderStatus, 0);
        EXPECT_EQ(StateOf(d).m_textMode, 1);
    });
}

// The idle flag is set before the reader starts, so a line that arrives at once is handled.
// The test holds the document from the dialog on: the connect then waits at the flag. A line
// sent meanwhile (well after the open's purge) must still be queued when the document is let
// go, as no reader may take it before the flag is set; then it is handled.
TEST_F(Readers, AConnectedEchoSounderHandlesALineThatArrivesAtOnce) {
    Locked([](CPelmDoc& d) { StateOf(d).m_sounder.m_sounderFormat = 4; });
    std::promise<void> holding;
    int queuedWhileHeld = -1;
    std::thread user;
    f.ui.serialDialog = [&](CComms& port) {
        port.m_port = 1;
        user = std::thread([&] {
            auto lock = DocTestPeer::Lock(*f.doc);
            holding.set_value();
            Eventually([&] { return StateOf(*f.doc).m_sounderPort.Device().BytesWaiting() >= 0; });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            echo.Send("4.25\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            queuedWhileHeld = StateOf(*f.doc).m_sounderPort.Device().BytesWaiting();
        });
        holding.get_future().wait();
        return true;
    };
    f.doc->OnEchoConnect();
    user.join();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen()) << testing::PrintToString(f.ui.messages);
    EXPECT_EQ(queuedWhileHeld, 6);
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 4.25) < 1e-9; }));
}

TEST_F(Readers, AReconnectedPortGetsItsNextReaderOnlyAfterTheOldOneLeft) {
    f.doc->OnEchoConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen());
    Locked([](CPelmDoc& d) { StateOf(d).m_textMode = 2; });
    f.doc->OnEchoConnect();

    int textModeWhenDialogShown = -1;
    f.ui.serialDialog = [this, &textModeWhenDialogShown](CComms& port) {
        textModeWhenDialogShown = Locked([](CPelmDoc& d) { return StateOf(d).m_textMode; });
        port.m_port = 1;
        return true;
    };
    f.doc->OnEchoConnect();
    EXPECT_EQ(textModeWhenDialogShown, 1);  // the old reader had ended with its resets
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen());

    // The new reader reads the reopened port.
    Locked([](CPelmDoc& d) { StateOf(d).m_sounder.m_sounderFormat = 4; });
    echo.Send("7.5\r\n\r\n");
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 7.5) < 1e-9; }));
}

TEST_F(Readers, GpsReaderGathersMultiPartSentencesAcrossLines) {
    Locked([](CPelmDoc& d) {
        StateOf(d).m_parser.m_multiPart = true;
        StateOf(d).m_positionTimeout = -1;
        StateOf(d).m_positionText = "kept";
    });
    f.doc->OnGpsConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_gpsPort.IsOpen()) << testing::PrintToString(f.ui.messages);
    // The GPS reader clears its flag while it waits for a line; its first line shows the flag.

    // One line at a time: a sentence that passes the parser's first tests purges the port.
    gps.Send("17=10.0 38=10.0\r\n");
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return StateOf(d).m_partBuffer == "17=10.0 38=10.0"; }));
    // Multi-part sentences come seldom: the GPS reader never reports them timed out.
    EXPECT_EQ(Locked([](CPelmDoc& d) { return StateOf(d).m_positionText; }), "kept");
    gps.Send("18=20.0 39=1.0\r\n");
    EXPECT_TRUE(Soon(
        [](CPelmDoc& d) { return StateOf(d).m_partBuffer == "17=10.0 38=10.0 18=20.0 39=1.0 "; }));

    // The last part completes a sentence long enough to reach the start ID test.
    Locked([](CPelmDoc& d) {
        StateOf(d).m_debug = true;
        StateOf(d).m_parser.m_startId = "XYZ";
        StateOf(d).m_parser.m_idFlags = 1;
    });
    gps.Send("19=last part\r\n");
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return StateOf(d).m_positionText == "Start not found"; }));
    gps.Send("18=again\r\n");
    EXPECT_TRUE(Soon([](CPelmDoc& d) {
        return StateOf(d).m_partBuffer == "17=10.0 38=10.0 18=20.0 39=1.0  18=again ";
    }));
}

TEST_F(Readers, SilentGpsShowsThePositionTimeOut) {
    f.doc->OnGpsConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_gpsPort.IsOpen());
    Locked([](CPelmDoc& d) { StateOf(d).m_positionTimeout = -1; });
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return StateOf(d).m_positionText == "Position T/Out"; }));

    // In debug mode each empty poll shows itself: an empty position text.
    Locked([](CPelmDoc& d) {
        StateOf(d).m_positionTimeout = 500;
        StateOf(d).m_debug = true;
    });
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return StateOf(d).m_positionText.empty(); }));
}

TEST_F(Readers, DestroyingTheDocumentWithBothReadersRunningReleasesThePorts) {
    Locked([](CPelmDoc& d) { StateOf(d).m_sounder.m_sounderFormat = 4; });
    f.doc->OnEchoConnect();
    f.doc->OnGpsConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen());
    ASSERT_TRUE(StateOf(*f.doc).m_gpsPort.IsOpen());
    echo.Send("1.5\r\n2.5\r\n3.5\r\n12.3");  // the last line is still arriving
    gps.Send("$GPGGA,1,2,3\r\n");
    ASSERT_TRUE(Soon([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 3.5) < 1e-9; }));

    f.doc.reset();

    // Both devices are free again.
    for (int port : {1, 2}) {
        ScriptedUserInterface ui;
        FakeClock clock;
        CComms next(ui, clock, MakeSerialDevice());
        next.m_port = port;
        EXPECT_TRUE(next.Open()) << port;
    }
}

// Port numbers set without opening, as a settings file leaves them: both ports open and their
// readers handle the very first lines, since the idle flags are already set.
TEST_F(Readers, ReopenedPortsHandleTheirFirstLines) {
    Locked([](CPelmDoc& d) {
        StateOf(d).m_sounder.m_sounderFormat = 4;
        StateOf(d).m_parser.m_multiPart = true;
    });
    f.doc->ReopenPorts(OnPort(1), OnPort(2));
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen()) << testing::PrintToString(f.ui.messages);
    ASSERT_TRUE(StateOf(*f.doc).m_gpsPort.IsOpen()) << testing::PrintToString(f.ui.messages);
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(f.ui.serialDialogs, 0);  // reopening asks nothing
    // The GPS reader clears its flag while it waits for a line; its first line shows the flag.
    EXPECT_TRUE(Locked([](CPelmDoc& d) { return StateOf(d).m_depthHandlerIdle; }));

    echo.Send("4.25\r\n");
    gps.Send("17=first part\r\n");
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 4.25) < 1e-9; }));
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return StateOf(d).m_partBuffer == "17=first part"; }));
}

// A port that cannot open is reported once and left at number 0; the other still opens, and a
// port without a number stays closed.
TEST_F(Readers, AReopenedPortThatFailsIsReportedAndLeftClosed) {
    SetPortDevicePath(3, "/nonexistent/pelmlog-tty");
    f.doc->ReopenPorts(OnPort(3), OnPort(2));
    EXPECT_EQ(f.ui.messages,
              std::vector<std::string>{
                  "Failed to open COM3:\n/nonexistent/pelmlog-tty: No such file or directory"});
    EXPECT_FALSE(StateOf(*f.doc).m_sounderPort.IsOpen());
    EXPECT_EQ(StateOf(*f.doc).m_sounderPort.m_port, 0);
    EXPECT_TRUE(StateOf(*f.doc).m_gpsPort.IsOpen());
    EXPECT_FALSE(Locked([](CPelmDoc& d) { return StateOf(d).m_depthHandlerIdle; }));

    // Nothing set: nothing opens, nothing is said.
    f.doc->OnGpsConnect();
    ASSERT_FALSE(StateOf(*f.doc).m_gpsPort.IsOpen());
    f.doc->WaitForGpsReader();
    f.ui.messages.clear();
    f.doc->ReopenPorts({}, {});
    EXPECT_FALSE(StateOf(*f.doc).m_sounderPort.IsOpen());
    EXPECT_FALSE(StateOf(*f.doc).m_gpsPort.IsOpen());
    EXPECT_TRUE(f.ui.messages.empty());
}

// The window started before the echo sounder's USB adapter is plugged in: after the failure
// the surveyor is asked whether to wait for it. No leaves the port at number 0; Yes keeps the
// port, and its reader opens the device once it appears, as it reopens one that went away.
TEST_F(Readers, AMissingDeviceIsWaitedForWhenTheSurveyorSaysSo) {
    const std::string link =
        ::testing::TempDir() + "pelmlog-late-" + std::to_string(::getpid()) + ".tty";
    std::remove(link.c_str());
    SetPortDevicePath(3, link);
    Locked([](CPelmDoc& d) { StateOf(d).m_sounder.m_sounderFormat = 4; });
    const std::string failed = "Failed to open COM3:\n" + link + ": No such file or directory";
    const std::string question = "Wait for the device and open COM3: as soon as it appears?";
    f.ui.answers = {false, true};
    f.doc->ReopenPorts(OnPort(3), {});
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{failed});
    EXPECT_EQ(f.ui.questions, std::vector<std::string>{question});
    EXPECT_EQ(StateOf(*f.doc).m_sounderPort.m_port, 0);

    f.doc->ReopenPorts(OnPort(3), {});
    EXPECT_EQ(f.ui.messages, (std::vector<std::string>{failed, failed}));
    EXPECT_EQ(f.ui.questions, (std::vector<std::string>{question, question}));
    EXPECT_EQ(StateOf(*f.doc).m_sounderPort.m_port, 3);
    EXPECT_TRUE(StateOf(*f.doc).m_sounderPort.Lost());

    PseudoTerminal late;
    ASSERT_EQ(::symlink(late.SlavePath().c_str(), link.c_str()), 0);
    EXPECT_TRUE(Eventually([&] {
        late.Send("6.5\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return Locked([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 6.5) < 1e-9; });
    }));
    // Said once, at the start: no notice of a device gone follows.
    f.doc->ShowPortNotices();
    EXPECT_EQ(f.ui.messages.size(), 2U);
    std::remove(link.c_str());
}

// Reopening a connected port closes it first: its old reader leaves (with the echo sounder's
// resets) before the port opens again, and only the new reader reads it.
TEST_F(Readers, ReopeningAConnectedPortReplacesItsReader) {
    f.doc->OnEchoConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen());
    Locked([](CPelmDoc& d) {
        StateOf(d).m_sounder.m_sounderFormat = 4;
        StateOf(d).m_textMode = 2;
    });
    echo.Send("1.00\r\n");
    ASSERT_TRUE(Soon([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 1.0) < 1e-9; }));

    f.doc->ReopenPorts(StateOf(*f.doc).m_sounderPort.Setup(), {});
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen()) << testing::PrintToString(f.ui.messages);
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(Locked([](CPelmDoc& d) { return StateOf(d).m_textMode; }),
              1);  // the old reader's resets
    echo.Send("2.50\r\n");
    EXPECT_TRUE(Soon([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 2.5) < 1e-9; }));

    // The one reader left ends when the port is disconnected.
    f.doc->OnEchoConnect();
    EXPECT_FALSE(StateOf(*f.doc).m_sounderPort.IsOpen());
    f.doc->WaitForEchoReader();
    EXPECT_EQ(Locked([](CPelmDoc& d) { return StateOf(d).m_depth; }), 0.0);
}

// Fifty connects and disconnects of the echo sounder while its lines keep coming: each
// connection reads lines, each next reader starts only after the old one left, and none is
// left behind holding the port or the document.
TEST_F(Readers, EchoSounderConnectsAndDisconnectsFiftyTimesWhileLinesFlow) {
    ASSERT_EQ(::fcntl(echo.Master(), F_SETFL, ::fcntl(echo.Master(), F_GETFL) | O_NONBLOCK), 0);
    std::atomic<bool> writing{true};
    // The instrument talks whether or not anyone listens; a full buffer while the port is
    // closed only drops lines.
    std::thread instrument([&] {
        constexpr std::string_view kLine = "6.75\r\n";
        while (writing) {
            [[maybe_unused]] const ssize_t sent =
                ::write(echo.Master(), kLine.data(), kLine.size());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    Locked([](CPelmDoc& d) { StateOf(d).m_sounder.m_sounderFormat = 4; });
    int readersStillThere = 0;
    f.ui.serialDialog = [&](CComms& port) {
        // The previous reader's last act is its resets: text mode 1 again.
        if (Locked([](CPelmDoc& d) { return StateOf(d).m_textMode; }) != 1) ++readersStillThere;
        port.m_port = 1;
        return true;
    };
    int connections = 0;
    for (int round = 0; round < 50; ++round) {
        f.doc->OnEchoConnect();
        if (!StateOf(*f.doc).m_sounderPort.IsOpen()) break;
        ++connections;
        if (!Soon([](CPelmDoc& d) { return std::abs(StateOf(d).m_depth - 6.75) < 1e-9; })) break;
        Locked([](CPelmDoc& d) { StateOf(d).m_textMode = 2; });
        f.doc->OnEchoConnect();
        if (StateOf(*f.doc).m_sounderPort.IsOpen()) break;
    }
    EXPECT_EQ(connections, 50) << testing::PrintToString(f.ui.messages);
    EXPECT_EQ(readersStillThere, 0);
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_FALSE(StateOf(*f.doc).m_sounderPort.IsOpen());

    f.doc->WaitForEchoReader();
    Locked([](CPelmDoc& d) {
        EXPECT_EQ(StateOf(d).m_textMode, 1);
        EXPECT_EQ(StateOf(d).m_depth, 0.0);
        EXPECT_FALSE(StateOf(d).m_depthHandlerIdle);
    });
    f.doc.reset();
    writing = false;
    instrument.join();

    // The device is free again.
    ScriptedUserInterface ui;
    FakeClock clock;
    CComms next(ui, clock, MakeSerialDevice());
    next.m_port = 1;
    EXPECT_TRUE(next.Open());
}

}  // namespace
}  // namespace pelm::test
