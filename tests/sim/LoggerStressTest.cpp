// The logger box at full rate with a program that reads its JSON too slowly: the log keeps
// every sentence the simulator sent, the JSON that does not fit is dropped and counted, and a
// stop still stops it.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "JsonLines.h"
#include "support/ChildProcess.h"
#include "support/LoopbackReceiver.h"
#include "support/ScratchDir.h"

namespace pelm::sim::test {
namespace {

using pelm::test::ChildProcess;
using pelm::test::ChildStreams;

// A log record's fields that the truth gives, read from the record's layout: X and Y as
// doubles at 16 and 24, the 16-bit value at 36 and the type at 38.
struct LoggedReading {
    int type;
    double x;
    double y;
    std::int16_t value;
};

std::vector<LoggedReading> RecordsOf(const std::string& log) {
    std::vector<LoggedReading> records;
    for (std::size_t at = 0; at + 40 <= log.size(); at += 40) {
        LoggedReading r{};
        std::memcpy(&r.x, log.data() + at + 16, 8);
        std::memcpy(&r.y, log.data() + at + 24, 8);
        std::memcpy(&r.value, log.data() + at + 36, 2);
        r.type = static_cast<unsigned char>(log[at + 38]);
        records.push_back(r);
    }
    return records;
}

// The device a start-up line of the simulator names: "GPS (GGA): /dev/pts/8".
std::string DeviceOf(const std::string& line) {
    const std::size_t at = line.rfind(": ");
    return at == std::string::npos ? std::string() : line.substr(at + 2);
}

// Reads a pipe at a fixed slow pace until told to hurry, then at once until its writer has
// gone; the bytes read.
std::string ReadSlowly(int fd, const std::atomic<bool>& hurry) {
    std::string read;
    char bytes[256];
    while (true) {
        pollfd in{fd, POLLIN, 0};
        if (::poll(&in, 1, 1000) < 0) break;
        const ssize_t got = ::read(fd, bytes, sizeof bytes);
        if (got == 0 || (got < 0 && errno != EINTR)) break;
        if (got > 0) read.append(bytes, static_cast<std::size_t>(got));
        if (!hurry) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return read;
}

// 100 soundings and 20 GGA fixes a second for a minute, the JSON read at 2.5 KB/s, a fifth of
// what the logger writes.
TEST(LoggerStress, ASlowJsonReaderCostsNoRecordAndNoStop) {
    const pelm::test::ScratchDir scratch("logger-stress");
    const std::string truthPath = scratch.Path("truth.jsonl");
    const std::string log = scratch.Path("survey.dlo");
    pelm::test::LoopbackReceiver datagrams;
    ChildProcess sim("pelmlog-sim",
                     {PELMLOG_SIM_BINARY, "--depth-rate", "100", "--fix-rate", "20", "--baud",
                      "115200", "--duration", "60", "--seed", "21", "--truth", truthPath});
    const std::vector<std::string> ports = sim.OutputLines(2);
    ASSERT_EQ(ports.size(), 2U) << sim.Both();
    ChildProcess logger(
        "pelmlog-headless",
        {PELMLOG_HEADLESS_BINARY, "--port", "1=" + DeviceOf(ports[0]), "--echo-port", "1", "--port",
         "2=" + DeviceOf(ports[1]), "--gps-port", "2", "--log", log, "--json", "--dgram-address",
         "127.0.0.1", "--dgram-port", std::to_string(datagrams.Port())},
        ChildStreams::OutputPipe);
    ASSERT_TRUE(logger.Started());
    std::string json;
    std::atomic<bool> hurry{false};
    std::thread reader([&] { json = ReadSlowly(logger.OutputPipe(), hurry); });

    const std::optional<int> simExit = sim.ExitCode(std::chrono::seconds(120));
    logger.Signal(SIGTERM);
    // A bound against a logger wedged by its reader, not a measure of speed.
    const std::optional<int> loggerExit = logger.ExitCode(std::chrono::seconds(2));
    if (!loggerExit) logger.Signal(SIGKILL);
    // What the pipe still holds was written before the stop.
    hurry = true;
    reader.join();
    ASSERT_EQ(simExit, 0) << sim.Both();
    ASSERT_EQ(loggerExit, 0) << "no exit within 2 s of SIGTERM\n" << logger.Errors();

    // Every sentence the simulator sent whole is a record, in order.
    const std::vector<JsonObject> truth = JsonLinesOf(pelm::test::ScratchDir::Read(truthPath));
    std::vector<LoggedReading> depths;
    std::vector<LoggedReading> fixes;
    const std::vector<LoggedReading> records = RecordsOf(pelm::test::ScratchDir::Read(log));
    for (const LoggedReading& r : records) (r.type == 0x10 ? depths : fixes).push_back(r);
    const std::vector<JsonObject> soundingTruth = OfType(truth, "sounding");
    const std::vector<JsonObject> fixTruth = OfType(truth, "fix");
    ASSERT_GE(soundingTruth.size(), 5000U);
    ASSERT_EQ(depths.size(), soundingTruth.size());
    ASSERT_EQ(fixes.size(), fixTruth.size());
    // A record keeps the depth in whole centimetres, the rest cut off.
    for (std::size_t i = 0; i < depths.size(); ++i) {
        ASSERT_NEAR(depths[i].value / 100.0, soundingTruth[i].Number("depth"), 0.0101)
            << soundingTruth[i].Line();
    }
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        ASSERT_EQ(fixes[i].type, 0x21) << fixTruth[i].Line();
        ASSERT_NEAR(fixes[i].x, fixTruth[i].Number("x"), 1.5e-7) << fixTruth[i].Line();
        ASSERT_NEAR(fixes[i].y, fixTruth[i].Number("y"), 1.5e-7) << fixTruth[i].Line();
    }

    // The reader got whole objects, as many as the logger says it wrote; the rest were dropped.
    const std::vector<JsonObject> read = JsonLinesOf(json);
    std::size_t lines = 0;
    for (char c : json) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(read.size(), lines);
    std::smatch tally;
    const std::string errors = logger.Errors();
    ASSERT_TRUE(
        std::regex_search(errors, tally,
                          std::regex("pelmlog-headless: ([0-9]+) JSON objects written, ([0-9]+) "
                                     "dropped\\.\n")))
        << errors;
    const std::size_t written = std::stoul(tally[1]);
    const std::size_t dropped = std::stoul(tally[2]);
    EXPECT_EQ(written, lines);
    EXPECT_GT(dropped, 0U);
    EXPECT_EQ(written + dropped, records.size());
    EXPECT_NE(errors.find("The JSON reader is not keeping up"), std::string::npos) << errors;
    std::cout << "JSON objects: " << written << " written, " << dropped << " dropped of "
              << records.size() << " records\n";
}

}  // namespace
}  // namespace pelm::sim::test
