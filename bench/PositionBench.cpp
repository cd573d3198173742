#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchDocument.h"
#include "parse/PositionNumbers.h"
#include "parse/PositionSettings.h"
#include "support/DocTestPeer.h"

namespace pelm {
namespace {

constexpr int kSentences = 1024;

// A boat running survey lines in all four quadrants: GGA sentences as a receiver sends them,
// with times, positions, fix qualities, satellites, HDOP, altitudes and geoid separations that
// change from sentence to sentence, and a true checksum.
const std::vector<std::string>& GgaSentences() {
    static const std::vector<std::string> sentences = [] {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> jitter(-0.5, 0.5);
        std::vector<std::string> lines;
        double lat = 4807.038;
        double lon = 1131.0;
        for (int i = 0; i < kSentences; ++i) {
            lat += 0.013 + jitter(random) * 0.002;
            lon += 0.021 + jitter(random) * 0.002;
            const int seconds = 123519 + i;
            const char ns = (i / 256) % 2 == 0 ? 'N' : 'S';
            const char ew = (i / 128) % 2 == 0 ? 'E' : 'W';
            char body[160];
            std::snprintf(body, sizeof body,
                          "GPGGA,%06d.%02d,%09.4f,%c,%010.4f,%c,%d,%02d,%.1f,%.1f,M,%.1f,M,%s,%s",
                          seconds, i % 100, lat, ns, lon, ew, 2 + i % 4, 4 + i % 9,
                          0.7 + (i % 13) * 0.1, 540.0 + jitter(random) * 20.0,
                          46.9 + jitter(random), i % 3 == 0 ? "1.2" : "", i % 3 == 0 ? "0031" : "");
            unsigned checksum = 0;
            for (const char* p = body; *p != '\0'; ++p) checksum ^= static_cast<unsigned char>(*p);
            char line[200];
            std::snprintf(line, sizeof line, "$%s*%02X", body, checksum);
            lines.emplace_back(line);
        }
        return lines;
    }();
    return sentences;
}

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
