// Logging by line end to end: the simulator runs short survey lines fast through real
// pseudo-terminals and writes the lines it runs; the real headless logger, fed those lines,
// logs each run to its own log. Where each run starts and stops is checked against the
// simulator's ground truth, and the run list against the logs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLines.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace pelm::sim::test {
namespace {

using pelm::test::ChildProcess;
using pelm::test::ScratchDir;

constexpr double kRunIn = 10.0;
constexpr double kRunOut = 10.0;
// At 20 m/s and 20 fixes a second the boat moves 1 m a fix.
constexpr double kStep = 1.0;

std::string DeviceOf(const std::string& line) {
    const std::size_t at = line.rfind(": ");
    return at == std::string::npos ? std::string() : line.substr(at + 2);
}

std::vector<std::string> Split(const std::string& row) {
    std::vector<std::string> fields;
    std::stringstream in(row);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

std::vector<std::vector<std::string>> Rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) rows.push_back(Split(row));
    return rows;
}

struct Place {
    double x = 0.0;  // longitude
    double y = 0.0;  // latitude
};

struct Line {
    std::string name;
    Place start;
    Place end;
};

// Along and across a line in metres, on a plane about its start: a degree of latitude is
// 111195 m, one of longitude that times the cosine of the latitude. Over 30 m that is within
// centimetres of the logger's own measure.
struct AlongAcross {
    double along;
    double across;
};
AlongAcross Measure(const Line& line, Place p) {
    const double metres = 111195.0;
    const double c = std::cos(line.start.y * std::numbers::pi / 180.0);
    const double ex = (line.end.x - line.start.x) * metres * c;
    const double ey = (line.end.y - line.start.y) * metres;
    const double px = (p.x - line.start.x) * metres * c;
    const double py = (p.y - line.start.y) * metres;
    const double length = std::hypot(ex, ey);
    return {(px * ex + py * ey) / length, (px * ey - py * ex) / length};
}

double Length(const Line& line) {
    return Measure(line, line.end).along;
}

// The records of a log: its fixes' positions and how many soundings it holds.
struct LogContents {
    std::vector<Place> fixes;
    int soundings = 0;
};
LogContents ReadLog(const std::string& path) {
    const std::string bytes = ScratchDir::Read(path);
    LogContents log;
    auto f64 = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return std::bit_cast<double>(v);
    };
    for (std::size_t at = 0; at + 40 <= bytes.size(); at += 40) {
        const auto type = static_cast<unsigned char>(bytes[at + 38]);
        if (type == 0x10) ++log.soundings;
        if (type == 0x21) log.fixes.push_back({f64(at + 16), f64(at + 24)});
    }
    return log;
}

TEST(LineLoggingEndToEnd, EachLineIsLoggedFromItsRunInToItsRunOutIntoItsOwnLog) {
    const ScratchDir scratch("line-logging");
    const std::string linesPath = scratch.Path("lines.csv");
    const std::string truthPath = scratch.Path("truth.jsonl");
    // Three lines 30 m long, 30 m apart, run at 20 m/s: up the first, a half circle of 15 m
    // radius, down the second and 15 m into the next turn, some 6 s.
    ChildProcess sim("pelmlog-sim", {PELMLOG_SIM_BINARY,
                                     "--seed",
                                     "7",
                                     "--depth-rate",
                                     "20",
                                     "--fix-rate",
                                     "20",
                                     "--speed",
                                     "20",
                                     "--baud",
                                     "115200",
                                     "--line-length",
                                     "30",
                                     "--line-spacing",
                                     "30",
                                     "--line-count",
                                     "3",
                                     "--duration",
                                     "6.5",
                                     "--lines-out",
                                     linesPath,
                                     "--truth",
                                     truthPath});
    const std::vector<std::string> ports = sim.OutputLines(2);
    ASSERT_EQ(ports.size(), 2u) << sim.Both();
    ChildProcess logger("pelmlog-headless", {PELMLOG_HEADLESS_BINARY,
                                             "--port",
                                             "1=" + DeviceOf(ports[0]),
                                             "--echo-port",
                                             "1",
                                             "--port",
                                             "2=" + DeviceOf(ports[1]),
                                             "--gps-port",
                                             "2",
                                             "--json",
                                             "--lines",
                                             linesPath,
                                             "--log-by-line",
                                             "--log",
                                             scratch.Path("survey.dlo"),
                                             "--auto-next-line",
                                             "--run-in",
                                             "10",
                                             "--run-out",
                                             "10",
                                             "--on-line-distance",
                                             "10"});
    ASSERT_EQ(sim.ExitCode(), 0) << sim.Both();
    logger.Signal(SIGTERM);
    ASSERT_EQ(logger.ExitCode(), 0) << logger.Both();

    // The plan the simulator wrote: L01 north, L02 back south 30 m east of it.
    std::vector<Line> lines;
    for (const auto& row : Rows(ScratchDir::Read(linesPath))) {
        if (row.size() != 5 || !row[0].starts_with('L')) continue;
        lines.push_back({row[0],
                         {std::stod(row[1]), std::stod(row[2])},
                         {std::stod(row[3]), std::stod(row[4])}});
    }
    ASSERT_EQ(lines.size(), 3u);
    std::vector<Place> truth;
    for (const JsonObject& fix : OfType(JsonLinesOf(ScratchDir::Read(truthPath)), "fix")) {
        truth.push_back({fix.Number("x"), fix.Number("y")});
    }

    // The run list: one complete run each of the two lines the boat ran end to end.
    const auto runs = Rows(ScratchDir::Read(scratch.Path("survey_runs.csv")));
    ASSERT_EQ(runs.size(), 3u) << logger.Both();
    // A header row, then one a run.
    EXPECT_EQ(runs[0][0], "line");
    EXPECT_EQ(runs[1][0] + "," + runs[1][1] + "," + runs[1][9], "L01,1,yes");
    EXPECT_EQ(runs[2][0] + "," + runs[2][1] + "," + runs[2][9], "L02,1,yes");
    for (std::size_t r = 1; r < runs.size(); ++r) {
        const Line& line = lines[r - 1];
        SCOPED_TRACE(line.name);
        ASSERT_EQ(runs[r].size(), 11u);
        EXPECT_EQ(runs[r][10], scratch.Path(line.name + "_run1.dlo"));
        const LogContents log = ReadLog(runs[r][10]);
        ASSERT_GE(log.fixes.size(), 30u);
        // The run list counts what its log holds.
        EXPECT_EQ(std::stoi(runs[r][4]), log.soundings);
        EXPECT_EQ(std::stoi(runs[r][5]), static_cast<int>(log.fixes.size()));
        EXPECT_GT(log.soundings, 20);
        // The boat sailed from the first logged fix to the last, a fix a metre.
        EXPECT_NEAR(std::stod(runs[r][6]), static_cast<double>(log.fixes.size() - 1) * kStep, 0.5);
        // Logging starts within the run-in before the line's start: on L01 at the start
        // itself, where the boat sets out, once its course is known 5 m on; on L02 where the
        // turn brings the boat within 30° of the line's way.
        const AlongAcross first = Measure(line, log.fixes.front());
        EXPECT_GE(first.along, -kRunIn - 0.1);
        EXPECT_LE(first.along, r == 1 ? 5.0 + kStep + 0.1 : 0.0);
        // It stops at the first fix past the run-out beyond the end: the last logged fix lies
        // within a fix of it, and the truth's next fix beyond it.
        const double stop = Length(line) + kRunOut;
        const AlongAcross last = Measure(line, log.fixes.back());
        EXPECT_LE(last.along, stop + 0.05);
        EXPECT_GT(last.along, stop - kStep - 0.1);
        std::size_t at = 0;
        while (at < truth.size() && (std::fabs(truth[at].x - log.fixes.back().x) > 1e-8 ||
                                     std::fabs(truth[at].y - log.fixes.back().y) > 1e-8)) {
            ++at;
        }
        ASSERT_LT(at + 1, truth.size()) << "the run's last fix is not in the truth";
        EXPECT_GT(Measure(line, truth[at + 1]).along, stop - 0.05);
        // Every fix of the run lies on the line within the on-line distance.
        for (const Place& p : log.fixes) EXPECT_LT(std::fabs(Measure(line, p).across), 10.0);
    }
    // Nothing is logged outside the runs: no third log, and the chosen log is not written.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("L03_run1.dlo")));
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("survey.dlo")));
    // The JSON told of each run as it started and ended.
    int started = 0;
    bool wasLogging = false;
    for (const JsonObject& o : OfType(JsonLinesOf(logger.Output()), "line")) {
        const bool logging = o.Text("logging") == "true";
        if (logging && !wasLogging) ++started;
        wasLogging = logging;
    }
    EXPECT_EQ(started, 2);
}

}  // namespace
}  // namespace pelm::sim::test
