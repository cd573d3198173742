// Export throughput: a 1,000,000-record log written as the ASCII list and as the HEX dump.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "document/LogFile.h"
#include "document/PelmData.h"
#include "export/RawExport.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 1000000;

// A survey's mix: mostly depths, a fix in five, now and then an event.
const std::string& SurveyLog() {
    // The log is written once per process, on first call. Any earlier file is removed first, so
    // the log starts empty.
    static const std::string path = [] {
        const std::string file = (fs::temp_directory_path() / "pelm-export-bench.dlo").string();
        std::remove(file.c_str());
        pelm::CLogFile log;
        if (!log.Open(file)) std::abort();
        // A fixed seed, so every run writes the same values.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        pelm::UtcTime t{2018, 6, 4, 14, 9, 5, 7, 250};
        pelm::CPelmData record;
        for (int i = 0; i < kRecords; ++i) {
            // Steps the millisecond by 50, modulo 1000: 250, 300, … 950, 0. Only this field
            // changes.
            t.millisecond = (t.millisecond + 50) % 1000;
            // Records 0, 500, 1000 and so on are events numbered i / 500, 2000 in all. Other
            // multiples of 5 are positions, 198,000 of them, with the flag true on multiples of
            // 10. All the rest are depths.
            if (i % 500 == 0) {
                record.SetEvent(static_cast<std::uint16_t>(i / 500), t);
            } else if (i % 5 == 0) {
                record.SetPosition(500000 + 2000 * unit(random), 6200000 + 2000 * unit(random),
                                   40 * unit(random), i % 10 == 0, t);
                record.SetPositionDepth(30 * unit(random));
            } else {
                record.SetDepth(30 * unit(random), 5 * unit(random) - 2.5, 5 * unit(random) - 2.5,
                                unit(random) - 0.5, 100, t);
            }
            // Any failed append aborts the run, so no benchmark runs on a partial log.
            if (!record.AppendRecord(log)) std::abort();
        }
        return file;
    }();
    return path;
}

void Export(benchmark::State& state, bool hex) {
    pelm::CLogFile log;
    if (!log.Open(SurveyLog())) std::abort();
    const std::string out = (fs::temp_directory_path() / "pelm-export-bench.out").string();
    pelm::CPelmData record;
    std::string error;
    for (auto _ : state) {
        // Each iteration exports all 1,000,000 records to the same output path; a failed export
        // skips the benchmark with the export's error text.
        if (pelm::ExportLog(log, record, out, hex, nullptr, error) != pelm::ExportResult::Done) {
            state.SkipWithError(error.c_str());
        }
    }
    // Counts records rather than iterations, so the reported rate is records per second.
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::remove(out.c_str());
}

void BM_ExportAscii(benchmark::State& state) {
    Export(state, false);
}
void BM_ExportHex(benchmark::State& state) {
    Export(state, true);
}

}  // namespace

BENCHMARK(BM_ExportAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportHex)->Unit(benchmark::kMillisecond);
