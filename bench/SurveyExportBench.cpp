// Soundings with positions beside the raw export, over the same 1,000,000-record log: the raw
// ASCII list, CSV, GeoJSON and GPX, and CSV projected to UTM; through GDAL, the GeoPackage
// and the depth surface (cells of 1 m in UTM, with and without contours every 5 m).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "document/LogFile.h"
#include "document/PelmData.h"
#include "export/ExportFormats.h"
#include "export/RawExport.h"

namespace {

namespace fs = std::filesystem;
// The number of records in the generated log; each benchmark reports iterations times this as
// items processed, so throughput is given per record.
constexpr int kRecords = 1000000;

// The process id in the name keeps files from runs going on at the same time apart, all in the
// system's temporary directory.
std::string Scratch(const std::string& name) {
    return (fs::temp_directory_path() /
            ("pelm-survey-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// A survey at 20 records a second: depths, a fix (latitude and longitude) every fifth record
// along a wandering line, an event every 500th.
const std::string& SurveyLog() {
    // A static initialiser builds the log once, on the first call; every later call, including the
    // cleanup in main, gets the same path.
    static const std::string path = [] {
        const std::string file = Scratch("log.dlo");
        // No earlier file of that name is left when the log is opened.
        std::remove(file.c_str());
        pelm::CLogFile log;
        if (!log.Open(file)) std::abort();
        // The fixed seed of 7 gives the same log on every run, so timings can be compared between
        // runs.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        pelm::CPelmData record;
        double longitude = 8.46;
        double latitude = 50.01;
        for (int i = 0; i < kRecords; ++i) {
            // Records are 50 ms apart, which is 20 a second; for example, i = 72000 gives
            // 3,600,000 ms, which is 01:00:00.000. All 1,000,000 records span 50,000,000 ms, which
            // is under one day, so the day stays 14.
            const long ms = 50L * i;
            const pelm::UtcTime t{2018,
                                  6,
                                  4,
                                  14 + static_cast<int>(ms / 86400000),
                                  static_cast<int>(ms / 3600000 % 24),
                                  static_cast<int>(ms / 60000 % 60),
                                  static_cast<int>(ms / 1000 % 60),
                                  static_cast<int>(ms % 1000)};
            // Events are tested first because every multiple of 500 is also a multiple of 5. That
            // gives 2,000 events, 198,000 fixes and 800,000 depth records.
            if (i % 500 == 0) {
                record.SetEvent(static_cast<std::uint16_t>(i / 500), t);
            } else if (i % 5 == 0) {
                // Longitude only grows, by up to 0.00001 a fix, while latitude drifts by up to
                // 0.000005 either way.
                longitude += 0.00001 * unit(random);
                latitude += 0.00001 * (unit(random) - 0.5);
                record.SetPosition(longitude, latitude, 40 * unit(random), true, t);
                record.SetPositionDepth(30 * unit(random));
            } else {
                record.SetDepth(30 * unit(random), 5 * unit(random) - 2.5, 5 * unit(random) - 2.5,
                                unit(random) - 0.5, 100, t);
            }
            // The run aborts if a record fails to append, so no benchmark runs on a partial log.
            if (!record.AppendRecord(log)) std::abort();
        }
        return file;
    }();
    return path;
}

void BM_RawS2k(benchmark::State& state) {
    pelm::CLogFile log;
    if (!log.OpenForReading(SurveyLog())) std::abort();
    const std::string out = Scratch("out.s2k");
    pelm::CPelmData record;
    std::string error;
    for (auto _ : state) {
        // A failed export marks the run as skipped, with the export's own error text.
        if (pelm::ExportLog(log, record, out, false, nullptr, error) != pelm::ExportResult::Done) {
            state.SkipWithError(error.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::remove(out.c_str());
}

// This runs every GDAL-backed export and picks the format from the output file's extension. A null
// format from SurveyFormatForName means the build has no GDAL, so the run is skipped before
// anything is timed.
void Survey(benchmark::State& state, const char* name, pelm::Coordinates coordinates,
            pelm::SurfaceOptions surface = {}) {
    const std::string& log = SurveyLog();
    const std::string out = Scratch(name);
    if (!pelm::SurveyFormatForName(out)) {
        state.SkipWithError("this build has no GDAL");
        return;
    }
    pelm::SurveyExportOptions options;
    options.coordinates = coordinates;
    options.surface = surface;
    std::string error;
    for (auto _ : state) {
        if (pelm::ExportSurvey(log, pelm::CLogFile::kWholeFile, out,
                               *pelm::SurveyFormatForName(out), options, nullptr,
                               error) != pelm::ExportResult::Done) {
            state.SkipWithError(error.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::remove(out.c_str());
    // The contours file that belongs to the output is removed as well, for the runs that draw
    // contours.
    std::remove(pelm::ContoursPathFor(out).c_str());
}

void BM_Csv(benchmark::State& state) {
    Survey(state, "out.csv", {});
}
void BM_GeoJson(benchmark::State& state) {
    Survey(state, "out.geojson", {});
}
void BM_Gpx(benchmark::State& state) {
    Survey(state, "out.gpx", {});
}
void BM_CsvUtm(benchmark::State& state) {
    pelm::Coordinates utm;
    utm.kind = pelm::Coordinates::Kind::UtmFromData;
    Survey(state, "utm.csv", utm);
}

void BM_GeoPackage(benchmark::State& state) {
    Survey(state, "out.gpkg", {});
}
void BM_Surface(benchmark::State& state) {
    // As the file's header describes, the first value is the cell size of 1 m and the second is
    // the contour interval: 0 here, and 5 m in the contours run.
    Survey(state, "out.tif", {}, {1.0, 0.0, 0.0});
}
void BM_SurfaceContours(benchmark::State& state) {
    Survey(state, "contours.tif", {}, {1.0, 5.0, 0.0});
}

}  // namespace

BENCHMARK(BM_RawS2k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gpx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvUtm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeoPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Surface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceContours)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The generated log is deleted only after all benchmarks have finished.
    std::remove(SurveyLog().c_str());
    return 0;
}
