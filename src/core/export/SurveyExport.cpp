/*
 * Streams a sounding log out to CSV, GeoJSON, GPX, GeoPackage or a depth surface. ExportSurvey
 * opens the log twice for SoundingTrack, lets ChooseCoordinates settle the coordinate system
 * written and any projection, and picks a SurveyWriter with MakeWriter. It then drives the writer
 * in a fixed order: Open, Begin, one Item per sounding or event, a second pass of TrackPoint calls
 * over the rewound log for writers that want a track, End, and Finish. Each position is projected
 * just before it is handed over, and progress steps per record so a cancel stops either pass. The
 * CSV companion files are written only after the main file is finished.
 */
#include "export/SurveyExport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string_view>

#include "export/ExportFile.h"
#include "export/ExportFormats.h"
#include "export/Projection.h"
#include "export/SoundingTrack.h"
#include "export/SurveyWriter.h"

namespace pelm {

namespace {

// The coordinates to write and the projection that gives them, if any; false with the reason
// when the log's positions cannot go out as asked.
bool ChooseCoordinates(const SoundingTrack& track, SurveyFormat format, Coordinates asked,
                       CoordinateSystem& system, std::unique_ptr<Projection>& projection,
                       std::string& error) {
    const bool grid = track.Kind() == PositionKind::Grid;
    // A surface's cells are square in metres: a geographic log's is made in the UTM zone of its
    // first fix.
    if (format == SurveyFormat::Surface && !grid && asked.kind == Coordinates::Kind::AsLogged &&
        asked.gridEpsg == 0) {
        // Example: a WGS 84 log exported as a surface with nothing asked is treated like a
        // UTM-from-data request, so it is projected below.
        asked.kind = Coordinates::Kind::UtmFromData;
    }
    if (asked.kind == Coordinates::Kind::AsLogged) {
        system.kind = grid ? CoordinateSystem::Kind::Grid : CoordinateSystem::Kind::Geographic;
        system.name = grid ? "grid X and Y as logged" : "WGS 84 latitude and longitude";
        if (!grid) system.wkt = kWgs84Wkt;
        if (grid && format == SurveyFormat::Gpx) {
            error =
                "GPX holds latitude and longitude, and the log's positions are grid "
                "coordinates: export them as CSV or GeoJSON.";
            return false;
        }
        // No grid system named: positions go out as logged with no projection; a grid log then has
        // empty WKT, so a CSV gets no .prj.
        if (asked.gridEpsg == 0) return true;
        if (!grid) {
            error =
                "The log's positions are WGS 84 latitudes and longitudes: a coordinate "
                "system is named for grid positions only.";
            return false;
        }
        // Only named: the positions stay as logged, the files tell GIS programs their system.
        const std::unique_ptr<Projection> named = Projection::ToEpsg(asked.gridEpsg, error);
        // An unknown code fails here with the error Projection::ToEpsg set; projection stays empty
        // because nothing is converted.
        if (!named) return false;
        system.kind = CoordinateSystem::Kind::Projected;
        system.epsg = asked.gridEpsg;
        system.name = named->Name() + " (EPSG:" + std::to_string(asked.gridEpsg) + "), as logged";
        system.wkt = named->Wkt();
        return true;
    }
    if (grid) {
        error =
            "The log's positions are grid coordinates already: only latitudes and "
            "longitudes can be projected.";
        return false;
    }
    if (format == SurveyFormat::Gpx) {
        error =
            "GPX holds WGS 84 latitude and longitude only: projected coordinates go to CSV "
            "or GeoJSON.";
        return false;
    }
    // From here the log is geographic and the format not GPX; Epsg uses the asked code, the UTM
    // kinds build one.
    int epsg = asked.epsg;
    if (asked.kind != Coordinates::Kind::Epsg) {
        const std::optional<Fix>& first = track.FirstFix();
        if (asked.kind == Coordinates::Kind::UtmFromData && !first) {
            error = "The log has no position to choose a UTM zone from.";
            return false;
        }
        const int zone =
            asked.kind == Coordinates::Kind::UtmZone ? asked.utmZone : UtmZoneOf(first->x);
        // The asked hemisphere if set, else south for a negative first latitude, north with no
        // fix. Example: longitude 9.5, latitude 54.3 gives zone 32 north, EPSG 32632.
        const bool south = asked.south.value_or(first && first->y < 0.0);
        epsg = UtmEpsg(zone, south);
    }
    projection = Projection::ToEpsg(epsg, error);
    if (!projection) return false;
    system.kind = CoordinateSystem::Kind::Projected;
    system.epsg = epsg;
    system.name = projection->Name() + " (EPSG:" + std::to_string(epsg) + ")";
    system.wkt = projection->Wkt();
    return true;
}

// A small file beside the export, put in place whole as the export is.
bool WriteBeside(const std::string& path, const std::string& logPath, std::string_view text,
                 std::string& error) {
    ExportFile file;
    if (!file.Open(path, logPath, error)) return false;
    file.Put(text);
    return file.Commit(error);
}

// What GIS programs read beside a CSV: the columns' types, and the system's definition.
bool WriteCsvCompanions(const std::string& path, const std::string& logPath,
                        const CoordinateSystem& system, bool lineColumn, std::string& error) {
    std::filesystem::path beside(path);
    beside.replace_extension(".csvt");
    // One type per CSV column, nine, plus a tenth String for the line column of a run's log, with
    // CRLF endings.
    if (!WriteBeside(beside.string(), logPath,
                     std::string("\"DateTime\",\"Real\",\"Real\",\"Real\",\"Integer\",\"Real\","
                                 "\"Real\",\"Real\",\"String\"") +
                         (lineColumn ? ",\"String\"\r\n" : "\r\n"),
                     error)) {
        return false;
    }
    // Only a known system gets a .prj; grid coordinates with no EPSG named carry empty WKT.
    if (system.wkt.empty()) return true;
    beside.replace_extension(".prj");
    return WriteBeside(beside.string(), logPath, system.wkt, error);
}

std::unique_ptr<SurveyWriter> MakeWriter(SurveyFormat format, const CoordinateSystem& system,
                                         const std::string& line, const SurfaceOptions& surface) {
    switch (format) {
        case SurveyFormat::Csv:
            return MakeCsvWriter(system, line);
        case SurveyFormat::GeoJson:
            return MakeGeoJsonWriter(system, line);
        case SurveyFormat::GeoPackage:
            return MakeGeoPackageWriter(system, line);
        case SurveyFormat::Surface:
            return MakeSurfaceWriter(system, surface);
        case SurveyFormat::Gpx:
            break;
    }
    // GPX falls through to here, which also returns for any value the switch does not list.
    return MakeGpxWriter();
}

}  // namespace

double SurfaceReach(const SurfaceOptions& surface) {
    // Example: cell 1 m gives max(25, 5) = 25 m; cell 10 m gives max(25, 50) = 50 m.
    if (surface.reach > 0.0) return surface.reach;
    return std::max(kDefaultReachMetres, kDefaultReachCells * surface.cell);
}

std::string ContoursPathFor(const std::string& surfacePath) {
    const std::string extension = ExtensionOf(surfacePath);
    // Drops the extension and one character more, the dot: "day.tif" gives stem "day"; with no
    // extension the whole path is kept.
    const std::string stem = extension.empty()
                                 ? surfacePath
                                 : surfacePath.substr(0, surfacePath.size() - extension.size() - 1);
    return stem + "_contours.gpkg";
}

std::string SurfaceOptionsProblem(const SurfaceOptions& surface) {
    // Written as !(x > 0) so NaN fails too, as in the checks below; a contour interval of 0 passes
    // and means none.
    if (!(surface.cell > 0.0) || surface.cell > kMaxCellMetres) {
        return "A surface's cell must be more than 0 and at most 100000 m.";
    }
    if (!(surface.contourInterval >= 0.0) || surface.contourInterval > 10000.0) {
        return "Contours need an interval of more than 0 and at most 10000 m (0: none).";
    }
    if (!(surface.reach >= 0.0) || surface.reach > 1.0e6) {
        return "A surface's reach must be at most 1000000 m (0: the default).";
    }
    return {};
}

std::string LineOfRunLog(const std::string& logPath) {
    const std::size_t slash = logPath.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? logPath : logPath.substr(slash + 1);
    // Example: ".../L07_run2.dlo" gives name "L07_run2.dlo", stem "L07_run2", run 3 and line
    // "L07".
    if (!name.ends_with(".dlo")) return {};
    const std::string stem = name.substr(0, name.size() - 4);
    const std::size_t run = stem.rfind("_run");
    // Rejects no "_run", an empty line name, no digits after it, or a line name over 64
    // characters; rfind takes the last "_run", so "A_run_run3" gives "A_run".
    if (run == std::string::npos || run == 0 || run + 4 == stem.size() || run > 64) return {};
    for (std::size_t i = run + 4; i < stem.size(); ++i) {
        if (stem[i] < '0' || stem[i] > '9') return {};
    }
    // Only a name a line plan allows: nothing the CSV or the JSON would have to quote.
    for (std::size_t i = 0; i < run; ++i) {
        const auto c = static_cast<unsigned char>(stem[i]);
        if (c < 32 || c == 127 || c == ',' || c == '"' || c == '\\') return {};
    }
    return stem.substr(0, run);
}

ExportResult ExportSurvey(const std::string& logPath, std::uint64_t logSize,
                          const std::string& path, SurveyFormat format,
                          const SurveyExportOptions& options, ProgressWindow* progressWindow,
                          std::string& error, SurveySummary* summary) {
    CLogFile log;
    CLogFile ahead;
    // Two readers of one file go to SoundingTrack; the first is reused for the track pass. The
    // error shown is the first reader's if it has one.
    if (!log.OpenForReading(logPath, logSize) || !ahead.OpenForReading(logPath, logSize)) {
        error = !log.ErrorText().empty() ? log.ErrorText() : ahead.ErrorText();
        return ExportResult::Failed;
    }
    // Seconds to whole milliseconds, rounded: the default 3.0 gives 3000.
    const auto maxGapMs = static_cast<std::int64_t>(std::llround(options.maxGapSeconds * 1000.0));
    SoundingTrack track(log, ahead, maxGapMs);
    CoordinateSystem system;
    std::unique_ptr<Projection> projection;
    if (!ChooseCoordinates(track, format, options.coordinates, system, projection, error)) {
        return ExportResult::Failed;
    }
    // Checked after the coordinates, so a coordinate problem is the one reported first.
    if (format == SurveyFormat::Surface) {
        error = SurfaceOptionsProblem(options.surface);
        if (!error.empty()) return ExportResult::Failed;
    }
    ExportFile out;
    const std::string line = LineOfRunLog(logPath);
    const std::unique_ptr<SurveyWriter> writer = MakeWriter(format, system, line, options.surface);
    if (!writer->Open(out, path, logPath, error)) return ExportResult::Failed;
    // Progress counts up to the smaller of the size asked and the log's own size.
    const std::uint64_t size = std::min(logSize, log.Size());
    ExportProgress progress(progressWindow, writer->Passes(), size);
    writer->Watch(progressWindow, size);
    SurveySummary counts;
    counts.coordinates = system.name;
    counts.track = writer->WantsTrack();

    writer->Begin(out);
    SurveyItem item;
    // Stops early once the writer reports a failure; Finish then gives the reason.
    while (writer->Good(out) && track.Next(item)) {
        if (item.positioned && projection) {
            // Projected in place; a position the projection cannot take makes the item
            // unpositioned instead of dropping it.
            item.positioned = projection->Forward(item.x, item.y, item.x, item.y);
        }
        const bool sounding = item.kind == SurveyItem::Kind::Sounding;
        ++(sounding ? counts.soundings : counts.events);
        if (sounding && item.positioned) ++counts.positioned;
        writer->Item(out, item);
        // Pass 0 of the progress; a cancel returns at once, before End and Finish are called.
        if (!progress.Step(0, track.Records())) return ExportResult::Cancelled;
    }

    if (writer->WantsTrack()) {
        // The first reader is rewound and read again for fixes only, in the position kind the
        // track found.
        log.SeekToBegin();
        FixReader fixes(log, track.Kind());
        Fix fix;
        std::optional<std::int64_t> last;
        while (writer->Good(out) && fixes.Next(fix)) {
            // A fix joins the last one written only if time has not gone back and the gap is at
            // most maxGapMs. Example with 3000: fixes at 1000, 2000 and 6000 ms give segments
            // {1000, 2000} and {6000}.
            const bool joined = last && fix.ms >= *last && fix.ms - *last <= maxGapMs;
            // Cleared before projecting, so a fix the projection drops also starts a new segment
            // at the next one.
            last.reset();
            if (projection && !projection->Forward(fix.x, fix.y, fix.x, fix.y)) continue;
            writer->TrackPoint(out, fix, !joined);
            last = fix.ms;
            ++counts.trackPoints;
            if (!progress.Step(1, fixes.Records())) return ExportResult::Cancelled;
        }
    }
    writer->End(out);
    // A Failed or Cancelled result here returns with no companion files and no summary.
    if (const ExportResult result = writer->Finish(out, error); result != ExportResult::Done) {
        return result;
    }
    // Read after Finish, once a writer's own work, such as a surface, is done.
    counts.surface = writer->Note();
    if (format == SurveyFormat::Csv &&
        !WriteCsvCompanions(path, logPath, system, !line.empty(), error)) {
        return ExportResult::Failed;
    }
    // The summary is filled only when everything succeeded.
    if (summary != nullptr) *summary = counts;
    return ExportResult::Done;
}

std::optional<std::pair<int, bool>> FirstFixZone(const std::string& logPath,
                                                 std::uint64_t logSize) {
    CLogFile log;
    if (!log.OpenForReading(logPath, logSize)) return std::nullopt;
    log.SeekToBegin();
    // No kind given, so the reader finds it from the log; only a geographic first fix yields a
    // zone.
    FixReader fixes(log, std::nullopt);
    Fix first;
    if (!fixes.Next(first) || fixes.Kind() != PositionKind::Geographic) return std::nullopt;
    return std::pair{UtmZoneOf(first.x), first.y < 0.0};
}

}  // namespace pelm
