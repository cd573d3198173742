// The simulator feeding the real headless logger through real pseudo-terminals: what the logger
// reads must be what the simulator's ground truth says it sent.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "JsonLines.h"
#include "support/ChildProcess.h"
#include "support/LoopbackReceiver.h"
#include "support/ScratchDir.h"

namespace pelm::sim::test {
namespace {

using pelm::test::ChildProcess;

// The device a start-up line of the simulator names: "GPS (GGA): /dev/pts/8".
std::string DeviceOf(const std::string& line) {
    const std::size_t at = line.rfind(": ");
    return at == std::string::npos ? std::string() : line.substr(at + 2);
}

struct Layout {
    int sounderFormat;
    std::string gpsFormat;
};

bool IsGeographic(const std::string& gps) {
    return gps == "GGA" || gps == "GLL" || gps == "GGK";
}

// The logger's reading is the simulator's record to the precision the sentence carries; the
// logger writes ten significant digits of a position and a fix's height through a float.
bool SameReading(const JsonObject& truth, const JsonObject& read, const std::string& gps) {
    auto near = [&](const char* name, double tolerance) {
        return std::fabs(truth.Number(name) - read.Number(name)) <= tolerance;
    };
    // An ATS layout has no fix quality; the logger's QA position is its own.
    const bool qaCounts = read.Text("type") == "sounding" || gps != "ATS";
    if (qaCounts && truth.Number("qa") != read.Number("qa")) return false;
    if (read.Text("type") == "sounding") return near("depth", 0.006);
    const double xy = IsGeographic(gps) ? 1.5e-7 : 0.0006;
    return near("x", xy) && near("y", xy) && near("z", 0.001);
}

// Whether what the logger read of one type lines up with the truth: every reading is a record
// of the truth, in the truth's order, and every record passed over was sent faulty. Faulty
// records may be read or not, and may hold the same values as their neighbours, so the
// readings are aligned as a whole rather than one by one.
bool AlignsWithTheTruth(const std::vector<JsonObject>& truth, const std::vector<JsonObject>& read,
                        const std::string& gps) {
    const std::size_t n = truth.size();
    const std::size_t k = read.size();
    // aligns[i][j]: truth from i on and readings from j on line up.
    std::vector<std::vector<char>> aligns(n + 1, std::vector<char>(k + 1, 0));
    aligns[n][k] = 1;
    for (std::size_t i = n; i-- > 0;) {
        aligns[i][k] = truth[i].Has("fault") && aligns[i + 1][k];
        for (std::size_t j = k; j-- > 0;) {
            const bool skip = truth[i].Has("fault") && aligns[i + 1][j];
            const bool take = aligns[i + 1][j + 1] && SameReading(truth[i], read[j], gps);
            aligns[i][j] = skip || take;
        }
    }
    return aligns[0][0] != 0;
}

// Where the readings first part from the truth, walking both in step: for the message of a
// run that does not line up.
std::string FirstDifference(const std::vector<JsonObject>& truth,
                            const std::vector<JsonObject>& read, const std::string& gps) {
    std::size_t t = 0;
    for (const JsonObject& reading : read) {
        while (t < truth.size() && !SameReading(truth[t], reading, gps)) {
            if (!truth[t].Has("fault")) {
                return "sent whole but not read as sent: " + truth[t].Line() +
                       "\n  the logger's next reading: " + reading.Line();
            }
            ++t;
        }
        if (t == truth.size()) return "read but never sent: " + reading.Line();
        ++t;
    }
    for (; t < truth.size(); ++t) {
        if (!truth[t].Has("fault")) return "sent whole but never read: " + truth[t].Line();
    }
    return "no alignment";
}

// One survey: the simulator on two pseudo-terminals with `simOptions` added, the logger reading
// them in the same formats, until the simulator has sent everything.
struct Survey {
    std::vector<JsonObject> truth;
    std::vector<JsonObject> read;
    // Why the run itself went wrong, with the programs' output; empty if it did not.
    std::string failure;
};

Survey RunSurvey(const Layout& layout, std::vector<std::string> simOptions) {
    Survey s;
    const pelm::test::ScratchDir scratch("sim-survey");
    const std::string truthPath = scratch.Path("truth.jsonl");
    pelm::test::LoopbackReceiver datagrams;
    std::vector<std::string> simArgs{PELMLOG_SIM_BINARY,
                                     "--sounder-format",
                                     std::to_string(layout.sounderFormat),
                                     "--gps-format",
                                     layout.gpsFormat,
                                     "--depth-rate",
                                     "20",
                                     "--fix-rate",
                                     "5",
                                     "--baud",
                                     "115200",
                                     "--truth",
                                     truthPath};
    simArgs.insert(simArgs.end(), simOptions.begin(), simOptions.end());
    ChildProcess sim("pelmlog-sim", simArgs);
    const std::vector<std::string> ports = sim.OutputLines(2);
    if (ports.size() < 2) {
        s.failure = "no start-up lines\n" + sim.Both();
        return s;
    }
    ChildProcess logger(
        "pelmlog-headless",
        {PELMLOG_HEADLESS_BINARY, "--port", "1=" + DeviceOf(ports[0]), "--echo-port", "1", "--port",
         "2=" + DeviceOf(ports[1]), "--gps-port", "2", "--sounder-format",
         std::to_string(layout.sounderFormat), "--gps-format", layout.gpsFormat, "--json",
         "--dgram-address", "127.0.0.1", "--dgram-port", std::to_string(datagrams.Port())});
    const std::optional<int> simExit = sim.ExitCode();
    // The logger rides out every fault and the instruments going away at the end.
    const bool loggerRan = !logger.ExitCode(std::chrono::seconds(0)).has_value();
    logger.Signal(SIGTERM);
    const std::optional<int> loggerExit = logger.ExitCode();
    if (simExit != 0 || !loggerRan || loggerExit != 0) {
        s.failure = "simulator exit " + std::to_string(simExit.value_or(-1)) + ", logger " +
                    (loggerRan ? "ran" : "had stopped") + ", exit " +
                    std::to_string(loggerExit.value_or(-1)) + "\nsimulator\n" + sim.Both() +
                    "logger\n" + logger.Both();
    }
    s.truth = JsonLinesOf(pelm::test::ScratchDir::Read(truthPath));
    s.read = JsonLinesOf(logger.Output());
    return s;
}

void ExpectTheLoggerReadTheTruth(const Survey& s, const std::string& gps) {
    for (const char* type : {"sounding", "fix"}) {
        const std::vector<JsonObject> truth = OfType(s.truth, type);
        const std::vector<JsonObject> read = OfType(s.read, type);
        EXPECT_TRUE(AlignsWithTheTruth(truth, read, gps)) << FirstDifference(truth, read, gps);
    }
}

struct Combination {
    const char* name;
    Layout layout;
    const char* nmeaDepth;
    const char* origin;
};

// Every sounder format and every GPS layout once, with the four hemispheres between them.
const Combination kCombinations[] = {
    {"NativeAndGgaInKiel", {0, "GGA"}, "DPT", "54.33,10.16"},
    {"NmeaDptAndGllInSydney", {1, "GLL"}, "DPT", "-33.86,151.21"},
    {"OdomAndGgkInSeattle", {2, "GGK"}, "DPT", "47.6,-122.35"},
    {"DesoAndPjkInMontevideo", {3, "PJK"}, "DPT", "-34.9,-56.2"},
    {"AsciiAndXyzInKiel", {4, "XYZ"}, "DPT", "54.33,10.16"},
    {"NmeaDptDbtAndAtsInKiel", {1, "ATS"}, "BOTH", "54.33,10.16"},
};

void PrintTo(const Combination& c, std::ostream* out) {
    *out << c.name;
}

class EveryFormat : public ::testing::TestWithParam<Combination> {};

TEST_P(EveryFormat, TheLoggerReadsEverySentenceAsSent) {
    const Combination& c = GetParam();
    const Survey s = RunSurvey(c.layout, {"--count", "40", "--seed", "11", "--nmea-depth",
                                          c.nmeaDepth, "--origin", c.origin});
    ASSERT_EQ(s.failure, "");
    ASSERT_GE(OfType(s.truth, "sounding").size(), 40u);
    ASSERT_GE(OfType(s.truth, "fix").size(), 5u);
    ExpectTheLoggerReadTheTruth(s, c.layout.gpsFormat);
}

std::string CombinationName(const ::testing::TestParamInfo<Combination>& p) {
    return p.param.name;
}

INSTANTIATE_TEST_SUITE_P(LoggerEndToEnd, EveryFormat, ::testing::ValuesIn(kCombinations),
                         CombinationName);

struct FaultCase {
    const char* fault;
    Layout layout;
};

// Each fault where it bites: NMEA sentences for the checksum, GGA for the lost fix, the
// formats that a stray prefix or a cut line would turn into wrong values for the rest.
const FaultCase kFaultCases[] = {
    {"garbage", {1, "GGA"}},  {"garbage", {4, "XYZ"}}, {"dropout", {0, "GGA"}},
    {"checksum", {1, "GGA"}}, {"nofix", {4, "GGA"}},   {"overlong", {0, "XYZ"}},
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.fault << " with sounder format " << c.layout.sounderFormat << " and "
         << c.layout.gpsFormat;
}

class EveryFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(EveryFault, TheLoggerRidesItOutAndReadsNothingWrong) {
    const FaultCase& c = GetParam();
    const Survey s = RunSurvey(c.layout, {"--count", "60", "--seed", "5", "--faults", c.fault,
                                          "--fault-rate", "0.15", "--dropout", "0.3"});
    ASSERT_EQ(s.failure, "");
    int faulty = 0;
    for (const JsonObject& record : s.truth) faulty += record.Text("fault") == c.fault ? 1 : 0;
    ASSERT_GT(faulty, 0) << "no " << c.fault << " in the run";
    ExpectTheLoggerReadTheTruth(s, c.layout.gpsFormat);
}

std::string FaultCaseName(const ::testing::TestParamInfo<FaultCase>& p) {
    return std::string(p.param.fault) + "InFormat" + std::to_string(p.param.layout.sounderFormat) +
           "And" + p.param.layout.gpsFormat;
}

INSTANTIATE_TEST_SUITE_P(LoggerEndToEnd, EveryFault, ::testing::ValuesIn(kFaultCases),
                         FaultCaseName);

}  // namespace
}  // namespace pelm::sim::test
