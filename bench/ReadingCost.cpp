// The cost of one whole reading through the document's public entries: a GPS line through
// OnGpsLine (checksum, fix, position text, fix details) and a sounding through OnDepthString
// (datagram, depth text, record). Timed by Google Benchmark; counted in instructions by
// scripts/reading-cost.sh, which runs the counting mode below under callgrind:
//
//   reading_cost --count gps|sounding LINES [--datagrams off]
//
// hands LINES lines to the one entry and nothing else, so the difference between LINES and
// 2 x LINES is what the lines cost. Datagrams go to a listener on 127.0.0.1 unless turned off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "GgaSentences.h"
#include "parse/PositionSettings.h"
#include "support/DocTestPeer.h"
#include "support/LoopbackReceiver.h"

namespace pelm {
namespace {

constexpr int kGgaPreset = 1;
constexpr int kNativeFormat = 0;

// Native sounder lines along a survey line, 0.5 m to 40 m deep, with changing QA and status.
const std::vector<std::string>& SoundingLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 256; ++i) {
            const double depth = 20.25 + 19.75 * std::sin(i * 0.1);
            char line[128];
            std::snprintf(line, sizeof line, "%d %.2f %.1f 0.0 0.0 0.0 %d %d", 1 + i % 2, depth,
                          12.5 + (i % 7) * 0.3, 60 + i % 41, i % 3);
            made.emplace_back(line);
        }
        return made;
    }();
    return lines;
}

// The logger as a surveyor sets it up: a new document with the GGA layout, native soundings
// with the latency stamp, the depth text showing, datagrams to a listener on 127.0.0.1 (or
// off), no log file open.
struct Logger {
    explicit Logger(bool datagrams) {
        CPelmDoc& doc = fixture.doc;
        doc.OnNewDocument();
        ApplyPositionPreset(kGgaPreset, StateOf(doc).m_parser);
        StateOf(doc).m_parser.Derive();
        StateOf(doc).m_sounder.m_sounderFormat = kNativeFormat;
        StateOf(doc).m_sounder.m_soundVelocity = 1480;
        StateOf(doc).m_sounder.m_latencyAdjust = true;
        if (datagrams) {
            listener = std::make_unique<test::LoopbackReceiver>();
            StateOf(doc).m_dgram.m_strDgramAddress = "127.0.0.1";
            doc.CreateDgramSocket(listener->Port());
        } else {
            fixture.TurnOffDatagrams();
        }
    }
    // Keeps the listener's queue from filling, so datagrams are delivered rather than dropped.
    void Drain() {
        if (listener)
            while (listener->Receive(0)) {
            }
    }

    bench::BenchDocument fixture;
    std::unique_ptr<test::LoopbackReceiver> listener;
};

void Feed(Logger& logger, bool gps, long count) {
    const auto& lines = gps ? bench::GgaSentences() : SoundingLines();
    std::size_t i = 0;
    for (long n = 0; n < count; ++n) {
        if (gps) {
            logger.fixture.doc.OnGpsLine(lines[i]);
        } else {
            logger.fixture.doc.OnDepthString(lines[i]);
        }
        if (++i == lines.size()) {
            i = 0;
            logger.Drain();
        }
    }
}

void BM_WholeGpsLine(benchmark::State& state) {
    Logger logger(true);
    for (auto _ : state) Feed(logger, true, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeGpsLine);

void BM_WholeSounding(benchmark::State& state) {
    Logger logger(state.range(0) != 0);
    for (auto _ : state) {
        Feed(logger, false, 256);
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_WholeSounding)->Arg(1)->Arg(0)->ArgName("datagrams");

int Count(int argc, char** argv) {
    const bool gps = argc > 3 && std::strcmp(argv[2], "gps") == 0;
    const bool sounding = argc > 3 && std::strcmp(argv[2], "sounding") == 0;
    const long lines = argc > 3 ? std::atol(argv[3]) : 0;
    const bool datagrams =
        !(argc > 5 && std::strcmp(argv[4], "--datagrams") == 0 && std::strcmp(argv[5], "off") == 0);
    if (lines <= 0 || !(gps || sounding)) {
        std::fprintf(stderr, "usage: %s --count gps|sounding LINES [--datagrams off]\n", argv[0]);
        return 2;
    }
    Logger logger(datagrams);
    Feed(logger, gps, lines);
    return 0;
}

}  // namespace
}  // namespace pelm

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--count") == 0) return pelm::Count(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
