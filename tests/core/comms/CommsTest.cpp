#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "comms/Comms.h"
#include "comms/PortMap.h"
#include "platform/SerialPorts.h"
#include "posix/SerialTermios.h"
#include "support/Doubles.h"
#include "support/PseudoTerminal.h"

namespace pelm::test {
namespace {

// Line settings in the order the cases read them: baud, flow, parity, stop bits, data size.
PortSettings Line(int baud, int flow, int parity, int stop, int data) {
    PortSettings line;
    line.m_baudIndex = baud;
    line.m_flowIndex = flow;
    line.m_parityIndex = parity;
    line.m_stopIndex = stop;
    line.m_dataIndex = data;
    return line;
}

using namespace std::chrono_literals;

constexpr auto kHangGuard = 20s;

TEST(Comms, PortNamesUseTheDeviceNamespaceFromTen) {
    EXPECT_EQ(CComms::PortName(1), "COM1:");
    EXPECT_EQ(CComms::PortName(9), "COM9:");
    EXPECT_EQ(CComms::PortName(10), "\\\\.\\COM10");
    EXPECT_EQ(CComms::PortName(50), "\\\\.\\COM50");
    EXPECT_EQ(CComms::PortName(-2), "COM-2:");
}

TEST(Comms, ConfigureCancelledKeepsTheSettingsAndEndsClosed) {
    ScriptedUserInterface ui;
    FakeClock clock;
    CComms port(ui, clock, MakeSerialDevice());
    port.m_baudIndex = 5;
    EXPECT_FALSE(port.Configure());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.m_baudIndex, 5);
    EXPECT_EQ(port.m_port, 0);
    EXPECT_FALSE(port.Open());  // no port chosen: no message
    EXPECT_TRUE(ui.messages.empty());
}

// COM3 on a pseudo-terminal: the test is the instrument on the master side.
class PtyPort : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearPortDevicePaths();
        SetPortDevicePath(3, pty.SlavePath());
        port.m_port = 3;
        ASSERT_TRUE(port.Open());
    }
    void TearDown() override {
        port.Close();
        ClearPortDevicePaths();
    }

    // Sends bytes and waits until the port has them all queued.
    void Arrive(const std::string& bytes) {
        const int before = port.BytesQueued();
        pty.Send(bytes);
        const int expected = before + static_cast<int>(bytes.size());
        ASSERT_TRUE(Eventually([&] { return port.BytesQueued() == expected; }));
    }

    // Starts ReadLine on another thread and waits until it has taken every queued byte, so
    // it is blocked for the rest of its line.
    std::future<std::string> BlockedReadLine() {
        auto line = std::async(std::launch::async, [this] { return port.ReadLine(); });
        EXPECT_TRUE(Eventually([&] { return port.Device().BytesWaiting() == 0; }));
        return line;
    }

    PseudoTerminal pty;
    ScriptedUserInterface ui;
    FakeClock clock;
    CComms port{ui, clock, MakeSerialDevice()};
};

TEST_F(PtyPort, ALineStartsOnlyOnceSixBytesAreQueued) {
    clock.tick = 777;
    Arrive("1.2\r\n");
    EXPECT_EQ(port.ReadLine(), "");
    EXPECT_EQ(port.m_lastLineTick, 0u);
    EXPECT_EQ(port.BytesQueued(), 5);

    Arrive("4");
    EXPECT_EQ(port.ReadLine(), "1.2");
    EXPECT_EQ(port.m_lastLineTick, 777u);
    EXPECT_EQ(port.BytesQueued(), 1);
}

TEST_F(PtyPort, OnlyACarriageReturnRightBeforeTheLineFeedIsCut) {
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"12.34\r\n", {"12.34"}},       {"12.34\n", {"12.34"}},
        {"\n12.34\r\n", {"", "12.34"}}, {"AB\r\r\n12345\n", {"AB\r", "12345"}},
        {"1\r2.34\n", {"1\r2.34"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        Arrive(c.bytes);
        for (const std::string& line : c.lines) EXPECT_EQ(port.ReadLine(), line);
        EXPECT_EQ(port.BytesQueued(), 0);
    }
}

TEST_F(PtyPort, ALineLongerThanTheBufferIsDroppedWhole) {
    const struct {
        size_t length;
        const char* terminator;
        bool kept;
    } cases[] = {
        {255, "\n", true},    {256, "\n", false},   {254, "\r\n", true},
        {255, "\r\n", false}, {300, "\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " characters");
        std::string text;
        for (size_t i = 0; i < c.length; ++i) text.push_back(static_cast<char>('0' + i % 10));
        Arrive(text + c.terminator + "12.34\r\n");
        EXPECT_EQ(port.ReadLine(), c.kept ? text : "");
        EXPECT_EQ(port.ReadLine(), "12.34");
    }
}

TEST_F(PtyPort, SixBytesStartALineThatWaitsForItsEnd) {
    clock.tick = 900;
    Arrive("12.34 ");
    auto line = BlockedReadLine();
    pty.Send("5.6\r\n");
    ASSERT_EQ(line.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(line.get(), "12.34 5.6");
    EXPECT_EQ(port.m_lastLineTick, 900u);
}

TEST_F(PtyPort, CloseReleasesABlockedReaderAtOnce) {
    // In the middle of a line: what arrived is no sentence and is dropped.
    Arrive("12.345");
    auto line = BlockedReadLine();
    port.Close();
    ASSERT_EQ(line.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(line.get(), "");
    EXPECT_FALSE(port.IsOpen());

    // Asleep with a short tail queued.
    port.m_port = 3;
    ASSERT_TRUE(port.Open());
    Arrive("1.2\r\n");
    auto wait = std::async(std::launch::async, [this] { port.WaitForLine(); });
    port.Close();
    EXPECT_EQ(wait.wait_for(kHangGuard), std::future_status::ready);
}

// The reader sleeps in the read itself between lines: a close at any moment of its wait, just
// before the read as well as in it, ends the wait.
TEST_F(PtyPort, CloseReleasesAReaderAtAnyMomentOfItsWait) {
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(testing::Message() << "close " << i);
        if (i > 0) {
            port.m_port = 3;
            ASSERT_TRUE(port.Open());
        }
        auto wait = std::async(std::launch::async, [this] {
            port.WaitForLine();
            return port.ReadLine();
        });
        std::this_thread::sleep_for(std::chrono::microseconds(i % 8 * 250));
        port.Close();
        ASSERT_EQ(wait.wait_for(kHangGuard), std::future_status::ready);
        EXPECT_EQ(wait.get(), "");
    }
}

TEST_F(PtyPort, AnInstrumentThatGoesAwayLeavesThePortSilentUntilClosed) {
    Arrive("12.3");
    pty.Hangup();
    EXPECT_EQ(port.ReadLine(), "");
    auto wait = std::async(std::launch::async, [this] { port.WaitForLine(); });
    EXPECT_TRUE(port.IsOpen());
    port.Close();
    EXPECT_EQ(wait.wait_for(kHangGuard), std::future_status::ready);
}

// Once the reader has slept for a line, the system holds each line until its line feed. What
// follows is checked in that state, as the reader meets it between lines.
class SleepingPtyPort : public PtyPort {
  protected:
    void SetUp() override {
        PtyPort::SetUp();
        port.WaitForLine(20);  // nothing queued: it sleeps its time out
    }
    // WaitForLine then ReadLine, as the reader loop runs them, with a guard against a hang.
    std::string NextLine() {
        auto line = std::async(std::launch::async, [this] {
            port.WaitForLine();
            return port.ReadLine();
        });
        if (line.wait_for(kHangGuard) != std::future_status::ready) {
            ADD_FAILURE() << "no line came";
            port.Close();
        }
        return line.get();
    }
};

// Every byte but the line feed means nothing to the line: no character ends, edits, cuts or
// signals a line, and none is translated.
TEST_F(SleepingPtyPort, EveryOtherByteArrivesAsSent) {
    std::string bytes;
    for (int b = 255; b >= 0; --b) {
        if (b != '\n') bytes.push_back(static_cast<char>(b));
    }
    ASSERT_EQ(bytes.size(), 255U);  // the longest line kept; it ends in NUL, not CR
    pty.Send(bytes + "\n");
    EXPECT_EQ(NextLine(), bytes);
    EXPECT_EQ(port.TakeOverlongLines(), 0);
}

// A stream without line feeds (a sounder that ends its lines with CR alone, or garbage) is cut
// at the limit and counted once, before any line feed comes; the line after its line feed is
// taken again.
TEST_F(SleepingPtyPort, ALineThatNeverEndsIsCutAtTheLimitAndCountedOnce) {
    std::string carriageReturns;
    while (carriageReturns.size() < 300) carriageReturns += "12.34\r";
    std::string garbage;
    for (unsigned x = 7; garbage.size() < 300; x = x * 1103515245U + 12345U) {
        const char byte = static_cast<char>(x >> 24);
        if (byte != '\n') garbage.push_back(byte);
    }
    for (const std::string& stream : {carriageReturns, garbage}) {
        SCOPED_TRACE(stream == garbage ? "garbage" : "CR alone");
        pty.Send(stream);
        EXPECT_EQ(NextLine(), "");
        EXPECT_EQ(port.TakeOverlongLines(), 1);
        // Still no line feed: the same line, not counted again.
        pty.Send(stream);
        EXPECT_EQ(NextLine(), "");
        EXPECT_EQ(port.TakeOverlongLines(), 0);

        pty.Send("\n4.56\r\n");
        std::string line;
        for (int i = 0; i < 3 && line.empty(); ++i) line = NextLine();
        EXPECT_EQ(line, "4.56");
        EXPECT_EQ(port.TakeOverlongLines(), 0);
    }
}

// A wait with a time-out (the GPS reader's) ends when it runs out, with nothing, and a line that
// comes first ends it sooner.
TEST_F(SleepingPtyPort, ATimedWaitEndsWhenItRunsOutOrALineComes) {
    for (int i = 0; i < 3; ++i) {
        auto quiet = std::async(std::launch::async, [this] { port.WaitForLine(30); });
        ASSERT_EQ(quiet.wait_for(kHangGuard), std::future_status::ready);
        EXPECT_EQ(port.BytesQueued(), 0);
    }
    auto line = std::async(std::launch::async, [this] {
        port.WaitForLine(static_cast<int>(std::chrono::milliseconds(kHangGuard).count()));
        return port.ReadLine();
    });
    std::this_thread::sleep_for(20ms);
    pty.Send("$SDDBT,7.25,M\r\n");
    ASSERT_EQ(line.wait_for(kHangGuard / 2), std::future_status::ready);
    EXPECT_EQ(line.get(), "$SDDBT,7.25,M");
}

// The half of a line held back for its line feed goes with a purge; what arrives after it is
// read as it comes.
TEST_F(SleepingPtyPort, APurgeDropsTheHalfOfALineHeldBack) {
    pty.Send("$SDDBT,12");
    port.Purge();
    pty.Send(".34,M\r\n$SDDBT,7.25,M\r\n");
    EXPECT_EQ(NextLine(), ".34,M");
    EXPECT_EQ(NextLine(), "$SDDBT,7.25,M");
}

// Gone while the reader waits for the rest of a line: the wait ends at once with nothing, and
// the device counts as lost.
TEST_F(SleepingPtyPort, AnInstrumentThatGoesAwayMidLineEndsTheWait) {
    pty.Send("12.345");
    auto line = std::async(std::launch::async, [this] {
        port.WaitForLine();
        return port.ReadLine();
    });
    // Most often the reader is asleep by now; either way the hang-up ends its line.
    std::this_thread::sleep_for(50ms);
    pty.Hangup();
    ASSERT_EQ(line.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(line.get(), "");
    EXPECT_TRUE(port.Device().Lost());
}

TEST_F(PtyPort, ConfigureClosesFirstThenOpensAndPurgesWhatTheDialogChose) {
    Arrive("stale line\r\n");
    ui.serialDialog = [](CComms& p) {
        EXPECT_FALSE(p.IsOpen());
        return false;
    };
    EXPECT_FALSE(port.Configure());
    EXPECT_FALSE(port.IsOpen());

    ui.serialDialog = [](CComms& p) {
        p.m_port = 3;
        return true;
    };
    pty.Send("more stale\r\n");
    ASSERT_TRUE(port.Configure());
    EXPECT_EQ(port.m_lastPort, 3);
    EXPECT_EQ(port.BytesQueued(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

// The first line names the port as the system does; the second the device and the reason.
TEST(CommsOpen, FailuresNameThePortAsTheSystemDoesThenTheDeviceAndWhy) {
    const struct {
        int port;
        const char* path;
        const char* first;
        const char* second;
    } cases[] = {
        {3, "", "Failed to open COM3:", "COM3 is not mapped to a device"},
        {3, "/dev/pelmlog-no-such-port",
         "Failed to open COM3:", "/dev/pelmlog-no-such-port: No such file or directory"},
        {12, "/dev/pelmlog-no-such-port", "Failed to open \\\\.\\COM12",
         "/dev/pelmlog-no-such-port: No such file or directory"},
        {3, "/dev", "Failed to open COM3:", "/dev: Is a directory"},
        // Opens, but is no serial line.
        {3, "/dev/null", "Problem with COM3:", "/dev/null: Inappropriate ioctl for device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ClearPortDevicePaths();
        SetPortDevicePath(c.port, c.path);
        ScriptedUserInterface ui;
        FakeClock clock;
        CComms port(ui, clock, MakeSerialDevice());
        port.m_port = c.port;
        EXPECT_FALSE(port.Open());
        EXPECT_EQ(ui.messages, std::vector<std::string>{std::string(c.first) + "\n" + c.second});
        EXPECT_EQ(port.m_lastPort, 0);
        EXPECT_EQ(port.ReadLine(), "");
        port.Close();
        EXPECT_EQ(port.m_port, 0);
    }
    ClearPortDevicePaths();
}

TEST(CommsOpen, APortIsNeverShared) {
    PseudoTerminal pty;
    ClearPortDevicePaths();
    SetPortDevicePath(3, pty.SlavePath());
    SetPortDevicePath(4, pty.SlavePath());
    SetPortDevicePath(5, "/dev/pelmlog-no-such-port");
    ScriptedUserInterface ui;
    FakeClock clock;
    CComms first(ui, clock, MakeSerialDevice());
    CComms second(ui, clock, MakeSerialDevice());
    EXPECT_TRUE(second.CanOpen(3));
    first.m_port = 3;
    ASSERT_TRUE(first.Open());
    EXPECT_FALSE(second.CanOpen(4));  // what the settings dialog lists as "none"
    EXPECT_FALSE(second.CanOpen(5));  // absent
    for (int port : {3, 4}) {
        second.m_port = port;
        EXPECT_FALSE(second.Open());
        second.Close();
    }
    // Both name the device held by the first: the system's answer for a tty held exclusively.
    const std::string held = "\n" + pty.SlavePath() + ": Device or resource busy";
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Failed to open COM3:" + held,
                                                     "Failed to open COM4:" + held}));

    first.Close();
    EXPECT_EQ(first.m_lastPort, 3);
    EXPECT_TRUE(second.CanOpen(4));
    second.m_port = 4;
    EXPECT_TRUE(second.Open());
    ClearPortDevicePaths();
}

TEST(CommsOpen, SettingsReachTheLine) {
    PseudoTerminal pty;
    ClearPortDevicePaths();
    SetPortDevicePath(3, pty.SlavePath());
    // The rate the port held before, which an index outside the list keeps.
    termios before = pty.SlaveSettings();
    cfsetspeed(&before, B4800);
    ASSERT_EQ(::tcsetattr(pty.Master(), TCSANOW, &before), 0);

    const struct {
        PortSettings settings;
        int rate;
        bool odd, parityChecked, twoStopBits, xonXoff, rtsCts;
    } cases[] = {
        {Line(10, 0, 0, 0, 0), 4800, false, false, false, false, false},
        {Line(3, 0, 0, 0, 0), 9600, false, false, false, false, false},
        {Line(4, 1, 1, 1, 1), 19200, true, true, true, true, false},
        {Line(-1, 2, 2, 0, 0), 19200, false, true, false, false, true},
        {Line(0, 0, 1, 0, 0), 1200, true, true, false, false, false},
        {Line(7, 1, 0, 0, 0), 115200, false, false, false, true, false},
        {Line(8, 0, 0, 0, 0), 128000, false, false, false, false, false},
        {Line(9, 0, 0, 0, 0), 256000, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "baud index " << c.settings.m_baudIndex << " flow "
                                        << c.settings.m_flowIndex);
        ScriptedUserInterface ui;
        FakeClock clock;
        CComms port(ui, clock, MakeSerialDevice());
        port.m_port = 3;
        port.m_baudIndex = c.settings.m_baudIndex;
        port.m_flowIndex = c.settings.m_flowIndex;
        port.m_parityIndex = c.settings.m_parityIndex;
        port.m_stopIndex = c.settings.m_stopIndex;
        port.m_dataIndex = c.settings.m_dataIndex;
        ASSERT_TRUE(port.Open()) << testing::PrintToString(ui.messages);

        const termios t = pty.SlaveSettings();
        EXPECT_EQ(LineRate(pty.Master()), c.rate);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.parityChecked);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.xonXoff);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.xonXoff);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | IGNCR | INLCR | ISTRIP), 0u);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    }
    ClearPortDevicePaths();
}

// A pseudo-terminal always runs 8 bits without parity, so these are checked on the settings
// the port is given.
TEST(SerialTermios, ParityAndDataSizeFollowTheChoices) {
    const struct {
        int parityIndex, dataIndex, stopIndex;
        bool parityBefore;
        bool parity, odd, checked, sevenBits, twoStopBits;
    } cases[] = {
        {0, 0, 0, true, false, false, false, false, false},
        {1, 1, 1, false, true, true, true, true, true},
        {2, 0, 0, false, true, false, true, false, false},
        {5, 0, 0, true, true, true, true, false, false},       // unknown choice: parity as it was
        {-1, -1, -1, false, false, false, false, true, true},  // no selection
        {-1, 0, 0, true, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "parity " << c.parityIndex << " data " << c.dataIndex);
        termios t{};
        t.c_cflag = CS8 | (c.parityBefore ? PARENB | PARODD : 0u);
        EXPECT_EQ(ApplyPortSettings(t, Line(3, 0, c.parityIndex, c.stopIndex, c.dataIndex)), 0);
        EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
        EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.checked);
        EXPECT_EQ((t.c_iflag & (IGNPAR | PARMRK)), 0u);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(c.sevenBits ? CS7 : CS8));
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
    }

    // Rates without a termios code are left to SetLineRate.
    for (int index : {8, 9}) {
        termios t{};
        EXPECT_EQ(ApplyPortSettings(t, Line(index, 0, 0, 0, 0)), BaudRateForIndex(index));
    }
}

TEST(PortMap, DefaultLayoutReachesBuiltInUsbAndAcmPorts) {
    const struct {
        int port;
        const char* path;
    } cases[] = {
        {1, "/dev/ttyS0"},
        {10, "/dev/ttyS9"},
        {11, "/dev/ttyUSB0"},
        {30, "/dev/ttyUSB19"},
        {31, "/dev/ttyACM0"},
        {50, "/dev/ttyACM19"},
        {0, ""},
        {51, ""},
        {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultSerialDevicePath(c.port), c.path) << c.port;
}

TEST(PortMap, OverridesComeBeforeTheEnvironmentAndTheDefaults) {
    ClearPortDevicePaths();
    ::setenv("PELMLOG_PORT_7", "/dev/ttyUSB4", 1);
    ScriptedUserInterface ui;
    FakeClock clock;
    CComms port(ui, clock, MakeSerialDevice());
    EXPECT_EQ(port.DevicePath(6), "/dev/ttyS5");
    EXPECT_EQ(port.DevicePath(7), "/dev/ttyUSB4");
    ASSERT_TRUE(SetPortDevicePath(7, "/dev/pts/9"));
    EXPECT_EQ(port.DevicePath(7), "/dev/pts/9");
    ASSERT_TRUE(SetPortDevicePath(6, ""));
    EXPECT_EQ(port.DevicePath(6), "");
    ::unsetenv("PELMLOG_PORT_7");
    ClearPortDevicePaths();
    EXPECT_EQ(port.DevicePath(7), "/dev/ttyS6");
}

TEST(PortMap, CommandLineOptionNamesAPortAndADevice) {
    const struct {
        const char* option;
        bool accepted;
    } cases[] = {
        {"3=/dev/pts/5", true},
        {"50=/dev/serial/by-id/gps", true},
        {"3=", true},
        {"3", false},
        {"=/dev/pts/5", false},
        {"x=/dev/pts/5", false},
        {"3x=/dev/pts/5", false},
        {"0=/dev/pts/5", false},
        {"51=/dev/pts/5", false},
        {"-3=/dev/pts/5", false},
    };
    for (const auto& c : cases) {
        ClearPortDevicePaths();
        EXPECT_EQ(SetPortDevicePathFromOption(c.option), c.accepted) << c.option;
    }
    ClearPortDevicePaths();
    ASSERT_TRUE(SetPortDevicePathFromOption("3=/dev/pts/5"));
    EXPECT_EQ(PortDevicePathOverride(3), "/dev/pts/5");
    EXPECT_EQ(PortDevicePathOverride(4), std::nullopt);
    ClearPortDevicePaths();
}

}  // namespace
}  // namespace pelm::test
