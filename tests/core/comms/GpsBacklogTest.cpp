#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "comms/PortMap.h"
#include "document/PelmDoc.h"
#include "platform/LogFiles.h"
#include "platform/SerialPorts.h"
#include "platform/SystemClock.h"
#include "platform/UdpNetwork.h"
#include "support/DocTestPeer.h"
#include "support/Doubles.h"
#include "support/PseudoTerminal.h"
#include "support/ScratchDir.h"

namespace pelm::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kFixesPerSecond = 20;

// Fix n of a run: a GGA whose latitude is 48 degrees and n hundredths of a minute.
std::string Fix(int n) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "$GPGGA,120000,48%02d.%02d,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,*47\r\n",
                  n / 100, n % 100);
    return line;
}

double LatitudeOf(int n) {
    return 48.0 + (n / 100 + (n % 100) / 100.0) / 60.0;
}

// The latitudes of the position records of a log, read from the record layout: Y is the
// double at byte 24, the type the byte at 38.
std::vector<double> LoggedLatitudes(const std::string& bytes) {
    std::vector<double> latitudes;
    for (std::size_t at = 0; at + 40 <= bytes.size(); at += 40) {
        if (static_cast<std::uint8_t>(bytes[at + 38]) != 0x21) continue;
        std::uint64_t y = 0;
        for (int i = 7; i >= 0; --i) y = (y << 8) | static_cast<std::uint8_t>(bytes[at + 24 + i]);
        latitudes.push_back(std::bit_cast<double>(y));
    }
    return latitudes;
}

// Which fix each latitude is, or -1.
std::vector<int> FixNumbers(const std::vector<double>& latitudes, int sent) {
    std::vector<int> numbers;
    for (const double y : latitudes) {
        int found = -1;
        for (int n = 0; n < sent && found < 0; ++n) {
            if (std::abs(y - LatitudeOf(n)) < 1e-9) found = n;
        }
        numbers.push_back(found);
    }
    return numbers;
}

// A logger on the system's clock whose GPS is a pseudo-terminal at port `number`, logging
// from the start.
struct GpsLogger {
    GpsLogger(int number, const std::string& log) {
        SetPortDevicePath(number, gps.SlavePath());
        ui.serialDialog = [number](CComms& port) {
            port.m_port = number;
            return true;
        };
        doc = std::make_unique<CPelmDoc>(
            DocServices{ui, clock, network, MakeSerialDevice, [](int) {}, MakeLogFile});
        doc->OnNewDocument();
        if (!doc->OpenLog(log)) throw std::runtime_error("no log");
        doc->OnLogging();
        doc->OnGpsConnect();
    }
    ~GpsLogger() { doc.reset(); }
    int Logged() {
        auto lock = DocTestPeer::Lock(*doc);
        return StateOf(*doc).m_nPosCount;
    }

    PseudoTerminal gps;
    ScriptedUserInterface ui;
    SystemClock clock;
    UdpNetwork network;
    std::unique_ptr<CPelmDoc> doc;
};

// Writes `total` fixes at 20 a second, `burst` sentences to a write, and notes when each fix
// was written.
std::vector<Clock::time_point> WriteFixes(const PseudoTerminal& gps, int total, int burst) {
    std::vector<Clock::time_point> written(static_cast<std::size_t>(total));
    auto next = Clock::now();
    for (int n = 0; n < total; n += burst) {
        std::string bytes;
        for (int k = n; k < n + burst && k < total; ++k) bytes += Fix(k);
        std::this_thread::sleep_until(next);
        gps.Send(bytes);
        for (int k = n; k < n + burst && k < total; ++k)
            written[static_cast<std::size_t>(k)] = Clock::now();
        next += milliseconds(1000 * burst / kFixesPerSecond);
    }
    return written;
}

// Sentences that arrive together are all handled, in order: a minute of fixes at 20 Hz, in
// bursts of 1, 2 and 5 sentences a write, every one in the log.
TEST(GpsBacklog, EveryFixOfABurstIsLogged) {
    ScratchDir dir("gps-bursts");
    ClearPortDevicePaths();
    constexpr int kTotal = 60 * kFixesPerSecond;
    const int bursts[] = {1, 2, 5};
    std::vector<std::unique_ptr<GpsLogger>> loggers;
    for (const int burst : bursts) {
        loggers.push_back(std::make_unique<GpsLogger>(
            10 + burst, dir.Path("burst" + std::to_string(burst) + ".dlo")));
        ASSERT_TRUE(StateOf(*loggers.back()->doc).m_gpsPort.IsOpen());
    }
    std::vector<std::thread> writers;
    for (std::size_t i = 0; i < loggers.size(); ++i) {
        writers.emplace_back([&, i] { WriteFixes(loggers[i]->gps, kTotal, bursts[i]); });
    }
    for (std::thread& writer : writers) writer.join();

    for (std::size_t i = 0; i < loggers.size(); ++i) {
        SCOPED_TRACE("bursts of " + std::to_string(bursts[i]));
        GpsLogger& logger = *loggers[i];
        EXPECT_TRUE(Eventually([&] { return logger.Logged() >= kTotal; })) << logger.Logged();
        logger.doc->CloseLog();
        const std::string log =
            ScratchDir::Read(dir.Path("burst" + std::to_string(bursts[i]) + ".dlo"));
        const std::vector<int> numbers = FixNumbers(LoggedLatitudes(log), kTotal);
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kTotal));
        for (int n = 0; n < kTotal; ++n) ASSERT_EQ(numbers[static_cast<std::size_t>(n)], n);
    }
    loggers.clear();
    ClearPortDevicePaths();
}

// A reader held up for 2 s (the document locked, as by a stalled disk) takes what queued up
// meanwhile as old: the fix in hand is still logged, every fix that queued during the stall
// goes, and from the end of the stall on every fix is logged again.
TEST(GpsBacklog, AStallDropsOnlyWhatQueuedUpMeanwhile) {
    ScratchDir dir("gps-stall");
    ClearPortDevicePaths();
    GpsLogger logger(9, dir.Path("stall.dlo"));
    ASSERT_TRUE(StateOf(*logger.doc).m_gpsPort.IsOpen());
    constexpr int kTotal = 6 * kFixesPerSecond;

    std::vector<Clock::time_point> written;
    std::thread writer([&] { written = WriteFixes(logger.gps, kTotal, 1); });
    std::this_thread::sleep_for(milliseconds(2000));
    Clock::time_point stallFrom;
    Clock::time_point stallTo;
    {
        auto lock = DocTestPeer::Lock(*logger.doc);
        stallFrom = Clock::now();
        std::this_thread::sleep_for(milliseconds(2000));
        stallTo = Clock::now();
    }
    writer.join();
    ASSERT_TRUE(Eventually([&] {
        return std::chrono::duration_cast<milliseconds>(Clock::now() - written.back()).count() >
               200;
    }));
    logger.doc->CloseLog();

    const std::vector<int> numbers =
        FixNumbers(LoggedLatitudes(ScratchDir::Read(dir.Path("stall.dlo"))), kTotal);
    std::vector<bool> logged(kTotal, false);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        ASSERT_GE(numbers[i], 0);
        if (i > 0) {
            ASSERT_GT(numbers[i], numbers[i - 1]) << "in order, each once";
        }
        logged[static_cast<std::size_t>(numbers[i])] = true;
    }
    const auto margin = milliseconds(100);
    int dropped = 0;
    for (int n = 0; n < kTotal; ++n) {
        const Clock::time_point at = written[static_cast<std::size_t>(n)];
        if (at < stallFrom - margin || at > stallTo + margin) {
            EXPECT_TRUE(logged[static_cast<std::size_t>(n)]) << "fix " << n << " outside the stall";
        } else if (at > stallFrom + margin && at < stallTo - margin) {
            EXPECT_FALSE(logged[static_cast<std::size_t>(n)]) << "fix " << n << " of the backlog";
        }
        dropped += logged[static_cast<std::size_t>(n)] ? 0 : 1;
    }
    // About 2 s of fixes at 20 Hz.
    EXPECT_GE(dropped, 35);
    EXPECT_LE(dropped, 42);
    ClearPortDevicePaths();
}

}  // namespace
}  // namespace pelm::test
