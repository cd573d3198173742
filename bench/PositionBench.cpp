#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "GgaSentences.h"
#include "parse/PositionNumbers.h"
#include "parse/PositionSettings.h"
#include "support/DocTestPeer.h"

namespace pelm {
namespace {

using bench::GgaSentences;

// The numbers of a sentence and its position in degrees: the reading every fix goes through.
void BM_ExtractAndConvert(benchmark::State& state) {
    const auto& lines = GgaSentences();
    std::size_t i = 0;
    for (auto _ : state) {
        const PositionNumbers numbers = ExtractPositionNumbers(lines[i]);
        double x = NmeaToDegrees(numbers.Slot(3));
        double y = NmeaToDegrees(numbers.Slot(2));
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(numbers.count);
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtractAndConvert);

// The same reading done literally: blank a copy, then the C library's "%lf" twelve times.
void BM_ExtractWithSscanf(benchmark::State& state) {
    const auto& lines = GgaSentences();
    std::size_t i = 0;
    for (auto _ : state) {
        std::string blanked = lines[i];
        for (char& c : blanked) {
            if ((c < '0' || c > '9') && c != '.' && c != '+' && c != '-') c = ' ';
        }
        double values[12];
        int count = 0;
        int consumed = 0;
        const char* p = blanked.c_str();
        while (count < 12 && std::sscanf(p, "%lf%n", &values[count], &consumed) == 1) {
            p += consumed;
            ++count;
        }
        double x = NmeaToDegrees(values[2]);
        benchmark::DoNotOptimize(x);
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtractWithSscanf);

// One sentence through the whole position handling with the GGA layout: record, position text,
// track point (the store full at 500 points, refitting as the boat leaves the box) and hint.
void BM_ParsePositionGga(benchmark::State& state) {
    bench::BenchDocument fixture;
    fixture.TurnOffDatagrams();
    CPelmDoc& doc = fixture.doc;
    doc.OnNewDocument();
    ApplyPositionPreset(1, StateOf(doc).m_parser);
    StateOf(doc).m_parser.Derive();
    StateOf(doc).m_depth = 12.5;

    const auto& lines = GgaSentences();
    long accepted = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        accepted += doc.ParsePosition(lines[i]) == 0 ? 1 : 0;
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["accepted"] =
        benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParsePositionGga);

}  // namespace
}  // namespace pelm
