#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "document/LogFile.h"
#include "export/ExportFile.h"

namespace pelm {

class ProgressWindow;

// The formats a hydrographer hands on, beside the raw exports. GeoPackage and Surface are
// written through GDAL and exist only in builds with it (not the Windows one).
enum class SurveyFormat { Csv, GeoJson, Gpx, GeoPackage, Surface };

// Fixes further apart than this are not joined: a sounding between them has no position and
// the track breaks there. Three seconds bridge one missed fix of a GPS giving one a second.
constexpr double kDefaultMaxGapSeconds = 3.0;
constexpr double kMaxMaxGapSeconds = 86400.0;

// The coordinates the export writes: as the log holds them (WGS 84 degrees or grid), or WGS 84
// projected to UTM or to any projected EPSG system.
struct Coordinates {
    enum class Kind { AsLogged, UtmFromData, UtmZone, Epsg };
    Kind kind = Kind::AsLogged;
    int utmZone = 0;            // 1 to 60, with UtmZone
    std::optional<bool> south;  // with UtmZone; nothing: the hemisphere of the first fix
    int epsg = 0;               // with Epsg
    // With AsLogged: the projected EPSG system a grid log's X and Y are in, named in the files
    // and not converted (0: none named).
    int gridEpsg = 0;
};

// How a depth surface (a GeoTIFF) is made of the soundings: the soundings falling in each
// cell are averaged (position and depth), the cells' means joined by a Delaunay triangulation
// and each cell's centre given the depth of the plane of its triangle (linear interpolation:
// it honours the soundings and invents no bumps or hollows between lines). A cell whose centre
// is farther than the reach from every cell holding soundings stays empty (no data), as does
// one outside the triangulation. Sizes in the metres of the surface's projected system.
constexpr double kDefaultCellMetres = 1.0;
// With no reach given: this far, or kDefaultReachCells cells if that is more.
constexpr double kDefaultReachMetres = 25.0;
constexpr double kDefaultReachCells = 5.0;
constexpr double kMaxCellMetres = 100000.0;
struct SurfaceOptions {
    double cell = kDefaultCellMetres;
    // Contours every this many metres of depth, into NAME_contours.gpkg beside NAME.tif; 0:
    // none.
    double contourInterval = 0.0;
    // 0: the default above.
    double reach = 0.0;
};
// The reach the options give.
double SurfaceReach(const SurfaceOptions& surface);
// The GeoPackage a surface's contours go to: "day_contours.gpkg" beside "day.tif".
std::string ContoursPathFor(const std::string& surfacePath);
// Why the options make no surface, or empty.
std::string SurfaceOptionsProblem(const SurfaceOptions& surface);

struct SurveyExportOptions {
    SurfaceOptions surface;
    double maxGapSeconds = kDefaultMaxGapSeconds;
    Coordinates coordinates;
    // The UTM zone (0 while unknown) and hemisphere of the log's first geographic fix, for
    // the dialog to show what "zone of the first fix" will be; the export finds its own.
    int firstFixZone = 0;
    bool firstFixSouth = false;
};

// The UTM zone and hemisphere (south: true) of the first fix in the log's first logSize
// bytes; nothing when it holds no fix, its fixes are grid ones, or it cannot be read.
std::optional<std::pair<int, bool>> FirstFixZone(const std::string& logPath, std::uint64_t logSize);

// What went out, for the surveyor to check at a glance.
struct SurveySummary {
    std::uint64_t soundings = 0;
    std::uint64_t positioned = 0;
    std::uint64_t events = 0;
    std::uint64_t trackPoints = 0;
    // Whether the format holds a track at all (CSV does not).
    bool track = false;
    // The coordinates written, e.g. "WGS 84 / UTM zone 32N (EPSG:32632)".
    std::string coordinates;
    // What a surface holds ("812 x 640 cells of 1 m, ..."), and its contours; else empty.
    std::string surface;
};

// The survey line a run's log is named after, "L07" of ".../L07_run2.dlo" (logging by line
// names each run's log so); empty for any other log.
std::string LineOfRunLog(const std::string& logPath);

// Writes the soundings of the log's first logSize bytes, each with the position at its time,
// its events and its track in the format, streaming: the log is read, never held. As the raw
// export does, it writes a scratch file beside path that replaces path only when all of it is
// written, and refuses the same targets. A CSV gets two files beside it for GIS programs: the
// columns' types (NAME.csvt) and, where the system is known, its definition (NAME.prj). A
// GeoPackage holds the layers soundings, track and events; a surface (GeoTIFF) is made in the
// log's projected system, UTM of the first fix for a geographic log. On Failed, error says
// why, naming the file.
ExportResult ExportSurvey(const std::string& logPath, std::uint64_t logSize,
                          const std::string& path, SurveyFormat format,
                          const SurveyExportOptions& options, ProgressWindow* progress,
                          std::string& error, SurveySummary* summary = nullptr);

}  // namespace pelm
