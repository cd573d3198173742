// The exports written through GDAL: a GeoPackage of the survey and a depth surface (GeoTIFF)
// with its contours (a GeoPackage beside it).
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_progress.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

#include "export/ExportFile.h"
#include "export/RecordTime.h"
#include "export/SurveyExport.h"
#include "export/SurveyWriter.h"
#include "parse/NumberText.h"
#include "system/ReplacementFile.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

void StartGdal() {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
}

// GDAL's complaints are told to the surveyor in the export's message, not printed on the
// terminal: they are kept quiet while this lives (GDAL's handlers are per thread).
class QuietGdal {
  public:
    QuietGdal() {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~QuietGdal() { CPLPopErrorHandler(); }
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
};

std::string GdalReason() {
    const char* message = CPLGetLastErrorMsg();
    return message != nullptr && *message != '\0' ? message : "GDAL gave no reason";
}

// A file GDAL writes at a scratch name beside the target (hidden, a name of its own), put in
// the target's place by a rename only when whole; dropped otherwise. The target is checked
// as every export's is (not the log, a regular file, writable) before anything is written.
class GisFile {
  public:
    GisFile() = default;
    ~GisFile() { Discard(); }
    GisFile(const GisFile&) = delete;
    GisFile& operator=(const GisFile&) = delete;

    bool Reserve(const std::string& path, const std::string& logPath, std::string& error) {
        error = ExportTargetProblem(path, logPath);
        if (!error.empty()) return false;
        // The checks of every whole-file write, and the folder's consent to a new file in it;
        // the link the path may be is followed, as there.
        ReplacementFile probe;
        if (std::string reason; !probe.Open(path, reason)) {
            error = LimitedMessage("Cannot create " + path + ": " + reason);
            return false;
        }
        m_target = probe.Target();
        probe.Discard();
        namespace fs = std::filesystem;
        const fs::path target(m_target);
        std::random_device random;
        const std::string name = target.filename().string().substr(0, 180);
        m_scratch = (target.parent_path() /
                     ("." + name + "." + std::to_string(random()) + target.extension().string()))
                        .string();
        m_path = path;
        return true;
    }
    const std::string& Scratch() const { return m_scratch; }
    const std::string& Path() const { return m_path; }

    bool Commit(std::string& error) {
        std::error_code failed;
        std::filesystem::rename(m_scratch, m_target, failed);
        if (failed) {
            error = LimitedMessage("Cannot write " + m_path + ": " + failed.message());
            Discard();
            return false;
        }
        m_scratch.clear();
        return true;
    }

    void Discard() {
        if (m_scratch.empty()) return;
        std::error_code ignored;
        // SQLite's journals beside a GeoPackage, should a failure leave them.
        for (const char* suffix : {"", "-journal", "-wal", "-shm", ".aux.xml"}) {
            std::filesystem::remove(m_scratch + suffix, ignored);
        }
        m_scratch.clear();
    }

  private:
    std::string m_path;
    std::string m_target;
    std::string m_scratch;
};

// The coordinate system for GDAL, easting (longitude) first as the files hold it; none for
// grid coordinates of no named system.
OGRSpatialReferenceH MakeSrs(const CoordinateSystem& system) {
    int epsg = 0;
    if (system.kind == CoordinateSystem::Kind::Geographic) epsg = 4326;
    if (system.kind == CoordinateSystem::Kind::Projected) epsg = system.epsg;
    if (epsg == 0) return nullptr;
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    if (OSRImportFromEPSG(srs, epsg) != OGRERR_NONE) {
        OSRDestroySpatialReference(srs);
        return nullptr;
    }
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

struct SrsDeleter {
    void operator()(OGRSpatialReferenceH srs) const {
        if (srs != nullptr) OSRDestroySpatialReference(srs);
    }
};
using Srs = std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, SrsDeleter>;

OGRLayerH MakeLayer(GDALDatasetH dataset, const char* name, OGRwkbGeometryType type,
                    OGRSpatialReferenceH srs,
                    std::initializer_list<std::pair<const char*, OGRFieldType>> fields) {
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, name, srs, type, nullptr);
    if (layer == nullptr) return nullptr;
    for (const auto& [fieldName, fieldType] : fields) {
        OGRFieldDefnH field = OGR_Fld_Create(fieldName, fieldType);
        const OGRErr made = OGR_L_CreateField(layer, field, TRUE);
        OGR_Fld_Destroy(field);
        if (made != OGRERR_NONE) return nullptr;
    }
    return layer;
}

void SetTime(OGRFeatureH feature, int field, std::int64_t ms) {
    char text[kIsoTimeSize + 1];
    *PutIsoTime(text, ms) = '\0';
    OGR_F_SetFieldString(feature, field, text);
}

void SetReal(OGRFeatureH feature, int field, double value) {
    if (std::isfinite(value)) {
        OGR_F_SetFieldDouble(feature, field, value);
    } else {
        OGR_F_SetFieldNull(feature, field);
    }
}

// Metres rounded to the centimetre, as the other exports write depths and motion.
double Centimetres(double value) {
    return std::isfinite(value) ? std::round(value * 100.0) / 100.0 : value;
}

// The survey as a GeoPackage, which QGIS and ArcGIS open as it is: the layers soundings (a
// Point with time, depth, qa, heave, pitch, roll and line), track (a LineString for each
// unbroken stretch, with its start and end) and events (a Point with time, name and line),
// each in the export's coordinate system (none for grid coordinates of no named system). A
// sounding or event without a position keeps its row, with no geometry. Everything goes in
// one transaction (a transaction for each row, SQLite's own way, would take fifty times as
// long); a cancel rolls it back, so that closing has nothing to index before the file goes.
class GeoPackageWriter : public SurveyWriter {
  public:
    GeoPackageWriter(const CoordinateSystem& system, const std::string& line)
        : m_system(system), m_line(line) {}

    ~GeoPackageWriter() override { Abandon(); }

    bool Open(ExportFile& /*out*/, const std::string& path, const std::string& logPath,
              std::string& error) override {
        StartGdal();
        const QuietGdal quiet;
        if (!m_file.Reserve(path, logPath, error)) return false;
        GDALDriverH driver = GDALGetDriverByName("GPKG");
        if (driver != nullptr) {
            m_dataset = GDALCreate(driver, m_file.Scratch().c_str(), 0, 0, 0, GDT_Unknown, nullptr);
        }
        if (m_dataset == nullptr) {
            error = LimitedMessage("Cannot create " + path + ": " + GdalReason());
            return false;
        }
        const Srs srs(MakeSrs(m_system));
        m_soundings = MakeLayer(m_dataset, "soundings", wkbPoint, srs.get(),
                                {{"time", OFTDateTime},
                                 {"depth", OFTReal},
                                 {"qa", OFTInteger},
                                 {"heave", OFTReal},
                                 {"pitch", OFTReal},
                                 {"roll", OFTReal},
                                 {"line", OFTString}});
        m_track = m_soundings == nullptr
                      ? nullptr
                      : MakeLayer(m_dataset, "track", wkbLineString, srs.get(),
                                  {{"start", OFTDateTime}, {"end", OFTDateTime}});
        m_events =
            m_track == nullptr
                ? nullptr
                : MakeLayer(m_dataset, "events", wkbPoint, srs.get(),
                            {{"time", OFTDateTime}, {"name", OFTString}, {"line", OFTString}});
        if (m_events == nullptr || GDALDatasetStartTransaction(m_dataset, FALSE) != OGRERR_NONE) {
            error = LimitedMessage("Cannot create " + path + ": " + GdalReason());
            return false;
        }
        m_inTransaction = true;
        m_sounding = OGR_F_Create(OGR_L_GetLayerDefn(m_soundings));
        m_event = OGR_F_Create(OGR_L_GetLayerDefn(m_events));
        m_segment = OGR_F_Create(OGR_L_GetLayerDefn(m_track));
        if (!m_line.empty()) {
            OGR_F_SetFieldString(m_sounding, 6, m_line.c_str());
            OGR_F_SetFieldString(m_event, 2, m_line.c_str());
        } else {
            OGR_F_SetFieldNull(m_sounding, 6);
            OGR_F_SetFieldNull(m_event, 2);
        }
        return true;
    }

    bool Good(const ExportFile& /*out*/) const override { return m_error.empty(); }

    void Begin(ExportFile& /*out*/) override {}

    void Item(ExportFile& /*out*/, const SurveyItem& item) override {
        const QuietGdal quiet;
        const bool sounding = item.kind == SurveyItem::Kind::Sounding;
        OGRFeatureH feature = sounding ? m_sounding : m_event;
        SetTime(feature, 0, item.ms);
        if (sounding) {
            OGR_F_SetFieldDouble(feature, 1, Centimetres(item.depth));
            OGR_F_SetFieldInteger(feature, 2, item.qa);
            SetReal(feature, 3, Centimetres(item.heave));
            SetReal(feature, 4, Centimetres(item.pitch));
            SetReal(feature, 5, Centimetres(item.roll));
        } else {
            OGR_F_SetFieldString(feature, 1, EventName(item.eventNo).c_str());
        }
        OGRGeometryH point = nullptr;
        if (item.positioned) {
            point = OGR_G_CreateGeometry(wkbPoint);
            OGR_G_SetPoint_2D(point, 0, item.x, item.y);
        }
        OGR_F_SetGeometryDirectly(feature, point);
        Create(sounding ? m_soundings : m_events, feature);
    }

    bool WantsTrack() const override { return true; }

    // A step across 180 degrees ends the line at the meridian and starts the next there on
    // the other side, as the GeoJSON export does, so that no line spans the globe.
    void TrackPoint(ExportFile& /*out*/, const Fix& fix, bool newSegment) override {
        if (newSegment) {
            EndSegment();
        } else if (!m_points.empty() && m_system.kind == CoordinateSystem::Kind::Geographic &&
                   std::fabs(fix.x - m_points.back().first) > 180.0) {
            const auto [lastX, lastY] = m_points.back();
            const double across = fix.x + (fix.x < lastX ? 360.0 : -360.0);
            const double meridian = across > lastX ? 180.0 : -180.0;
            const double share = (meridian - lastX) / (across - lastX);
            const double latitude = lastY + share * (fix.y - lastY);
            const auto ms = m_lastMs + static_cast<std::int64_t>(std::llround(
                                           share * static_cast<double>(fix.ms - m_lastMs)));
            m_points.emplace_back(meridian, latitude);
            m_lastMs = ms;
            EndSegment();
            m_points.emplace_back(-meridian, latitude);
            m_startMs = ms;
        }
        if (m_points.empty()) m_startMs = fix.ms;
        m_points.emplace_back(fix.x, fix.y);
        m_lastMs = fix.ms;
    }

    void End(ExportFile& /*out*/) override {
        EndSegment();
        const QuietGdal quiet;
        if (m_error.empty() && GDALDatasetCommitTransaction(m_dataset) != OGRERR_NONE) {
            m_error = GdalReason();
        }
        m_inTransaction = m_inTransaction && !m_error.empty();
    }

    // The passes over the log, then the spatial indexes.
    unsigned Passes() const override { return 3U; }
    void Watch(ProgressWindow* window, std::uint64_t total) override {
        m_window = window;
        m_total = total;
    }

    // Closing builds the spatial indexes (for a million soundings, three times as long as
    // the rest) and writes the rest of the file. It runs in a thread of its own while the
    // progress window, here, stays alive and can be cancelled; a cancel drops the file after.
    ExportResult Finish(ExportFile& /*out*/, std::string& error) override {
        bool cancelled = false;
        if (m_error.empty()) {
            std::future<std::string> closing = std::async(std::launch::async, [this] {
                const QuietGdal quiet;
                return Close() ? std::string() : GdalReason();
            });
            const std::uint64_t indexing = m_total / 3 * 2;
            while (closing.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
                if (m_window != nullptr && !cancelled) cancelled = !m_window->Step(indexing);
            }
            m_error = closing.get();
            if (m_window != nullptr && !cancelled) cancelled = !m_window->Step(m_total);
        }
        if (cancelled) {
            m_file.Discard();
            return ExportResult::Cancelled;
        }
        if (!m_error.empty()) {
            error = LimitedMessage("Cannot write " + m_file.Path() + ": " + m_error);
            Abandon();
            m_file.Discard();
            return ExportResult::Failed;
        }
        return m_file.Commit(error) ? ExportResult::Done : ExportResult::Failed;
    }

  private:
    void Create(OGRLayerH layer, OGRFeatureH feature) {
        OGR_F_SetFID(feature, OGRNullFID);
        if (m_error.empty() && OGR_L_CreateFeature(layer, feature) != OGRERR_NONE) {
            m_error = GdalReason();
        }
    }

    // A LineString needs two positions: a lone fix between gaps is no line.
    void EndSegment() {
        if (m_points.size() >= 2) {
            const QuietGdal quiet;
            OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
            OGR_G_SetPointCount(line, static_cast<int>(m_points.size()));
            for (std::size_t i = 0; i < m_points.size(); ++i) {
                OGR_G_SetPoint_2D(line, static_cast<int>(i), m_points[i].first, m_points[i].second);
            }
            SetTime(m_segment, 0, m_startMs);
            SetTime(m_segment, 1, m_lastMs);
            OGR_F_SetGeometryDirectly(m_segment, line);
            Create(m_track, m_segment);
        }
        m_points.clear();
    }

    // Drops what is written and closes: before the file goes, after a failure or a cancel.
    void Abandon() {
        const QuietGdal quiet;
        if (m_inTransaction) GDALDatasetRollbackTransaction(m_dataset);
        m_inTransaction = false;
        Close();
    }

    bool Close() {
        for (OGRFeatureH* feature : {&m_sounding, &m_event, &m_segment}) {
            if (*feature != nullptr) OGR_F_Destroy(*feature);
            *feature = nullptr;
        }
        if (m_dataset == nullptr) return true;
        CPLErrorReset();
        GDALClose(m_dataset);
        m_dataset = nullptr;
        return CPLGetLastErrorType() < CE_Failure;
    }

    CoordinateSystem m_system;
    std::string m_line;
    GisFile m_file;
    GDALDatasetH m_dataset = nullptr;
    OGRLayerH m_soundings = nullptr;
    OGRLayerH m_track = nullptr;
    OGRLayerH m_events = nullptr;
    // One feature of each layer, filled anew for each row.
    OGRFeatureH m_sounding = nullptr;
    OGRFeatureH m_event = nullptr;
    OGRFeatureH m_segment = nullptr;
    ProgressWindow* m_window = nullptr;
    std::uint64_t m_total = 0;
    bool m_inTransaction = false;
    std::vector<std::pair<double, double>> m_points;
    std::int64_t m_startMs = 0;
    std::int64_t m_lastMs = 0;
    std::string m_error;
};

// The value of an empty cell in the surface and the contours' input.
constexpr double kNoDepth = -9999.0;

// Soundings summed in one cell: their mean position and mean depth stand for them.
struct CellSum {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;
    std::uint32_t count = 0;
};

// The progress of the work after the pass over the log, passed to GDAL's algorithms: the
// window's last half, and the surveyor's Cancel stops them.
struct SurfaceProgress {
    ProgressWindow* window = nullptr;
    std::uint64_t total = 0;
    bool cancelled = false;

    static int CPL_STDCALL Report(double done, const char* /*message*/, void* data) {
        auto* self = static_cast<SurfaceProgress*>(data);
        if (self->window == nullptr || self->cancelled) return self->cancelled ? FALSE : TRUE;
        const double half = static_cast<double>(self->total) / 2.0;
        const auto at = static_cast<std::uint64_t>(half + std::clamp(done, 0.0, 1.0) * half);
        if (!self->window->Step(at)) self->cancelled = true;
        return self->cancelled ? FALSE : TRUE;
    }
};

// A scaled share [from, to] of the progress for one of GDAL's steps.
class ProgressShare {
  public:
    ProgressShare(SurfaceProgress& progress, double from, double to)
        : m_data(GDALCreateScaledProgress(from, to, SurfaceProgress::Report, &progress)) {}
    ~ProgressShare() { GDALDestroyScaledProgress(m_data); }
    ProgressShare(const ProgressShare&) = delete;
    ProgressShare& operator=(const ProgressShare&) = delete;
    GDALProgressFunc Function() const { return GDALScaledProgress; }
    void* Data() const { return m_data; }

  private:
    void* m_data;
};

struct DatasetCloser {
    void operator()(GDALDatasetH dataset) const {
        if (dataset != nullptr) GDALClose(dataset);
    }
};
using Dataset = std::unique_ptr<std::remove_pointer_t<GDALDatasetH>, DatasetCloser>;

// Whether the points span an area, not all on one straight line, so that a Delaunay
// triangulation of them has triangles: the farthest point from the first, and then the
// farthest from the line through both, more than a millionth of their distance (and a micrometre)
// off it.
bool SpanAnArea(const std::vector<double>& xs, const std::vector<double>& ys) {
    if (xs.size() < 3) return false;
    std::size_t far = 0;
    double farthest = 0.0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const double d = std::hypot(xs[i] - xs[0], ys[i] - ys[0]);
        if (d > farthest) {
            farthest = d;
            far = i;
        }
    }
    if (farthest <= 0.0) return false;
    const double dx = (xs[far] - xs[0]) / farthest;
    const double dy = (ys[far] - ys[0]) / farthest;
    double off = 0.0;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        off = std::max(off, std::fabs(dx * (ys[i] - ys[0]) - dy * (xs[i] - xs[0])));
    }
    return off > std::max(1.0e-6 * farthest, 1.0e-6);
}

// Text of a size in metres: "1 m", "0.25 m".
std::string MetresText(double metres) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g m", metres);
    return text;
}

// The surface: see SurfaceOptions. The soundings are summed into their cells as the log is
// read (a million soundings of a day become as many points as there are cells they fall in,
// which keeps the triangulation quick); the rest is done at Finish with GDAL's gridding
// (GGA_Linear), proximity (the reach) and contouring, and written as a tiled, compressed
// Float32 GeoTIFF with its system, cells aligned to whole multiples of the cell size (the
// surfaces of two days lie on one grid), depth in metres positive down, -9999 where empty.
class SurfaceWriter : public SurveyWriter {
  public:
    SurfaceWriter(const CoordinateSystem& system, const SurfaceOptions& surface)
        : m_system(system), m_surface(surface), m_reach(SurfaceReach(surface)) {}

    bool Open(ExportFile& /*out*/, const std::string& path, const std::string& logPath,
              std::string& error) override {
        StartGdal();
        if (!m_tiff.Reserve(path, logPath, error)) return false;
        if (m_surface.contourInterval > 0.0 &&
            !m_contours.Reserve(ContoursPathFor(path), logPath, error)) {
            return false;
        }
        return true;
    }

    bool Good(const ExportFile& /*out*/) const override { return true; }
    unsigned Passes() const override { return 2U; }
    void Watch(ProgressWindow* window, std::uint64_t total) override {
        m_progress.window = window;
        m_progress.total = total;
    }

    void Begin(ExportFile& /*out*/) override {}
    void End(ExportFile& /*out*/) override {}

    // A depth of exactly 0 is the sounder's "no depth" (its reader's reset), not a sounding.
    void Item(ExportFile& /*out*/, const SurveyItem& item) override {
        if (item.kind != SurveyItem::Kind::Sounding || !item.positioned) return;
        if (!std::isfinite(item.depth) || item.depth == 0.0) return;
        const double column = std::floor(item.x / m_surface.cell);
        const double row = std::floor(item.y / m_surface.cell);
        if (std::fabs(column) > 1.0e15 || std::fabs(row) > 1.0e15) return;
        if (m_cells.empty()) {
            m_originColumn = static_cast<std::int64_t>(column);
            m_originRow = static_cast<std::int64_t>(row);
        }
        // The key holds each index from the first sounding's cell in 32 bits.
        const auto fromColumn = static_cast<std::int64_t>(column) - m_originColumn;
        const auto fromRow = static_cast<std::int64_t>(row) - m_originRow;
        if (std::llabs(fromColumn) > 2'000'000'000 || std::llabs(fromRow) > 2'000'000'000) return;
        const auto key = (static_cast<std::uint64_t>(fromColumn + (std::int64_t{1} << 31)) << 32) |
                         static_cast<std::uint64_t>(fromRow + (std::int64_t{1} << 31));
        CellSum& sum = m_cells[key];
        sum.x += item.x;
        sum.y += item.y;
        sum.depth += item.depth;
        ++sum.count;
        ++m_used;
    }

    ExportResult Finish(ExportFile& /*out*/, std::string& error) override {
        const QuietGdal quiet;
        const ExportResult result = Make(error);
        if (result != ExportResult::Done) {
            m_tiff.Discard();
            m_contours.Discard();
            return result;
        }
        if (!m_tiff.Commit(error)) {
            m_contours.Discard();
            return ExportResult::Failed;
        }
        if (m_surface.contourInterval > 0.0 && !m_contours.Commit(error)) {
            return ExportResult::Failed;
        }
        return ExportResult::Done;
    }

    std::string Note() const override { return m_note; }

  private:
    // The column and row (whole multiples of the cell size) of a cell's key.
    std::pair<std::int64_t, std::int64_t> CellOf(std::uint64_t key) const {
        return {
            static_cast<std::int64_t>(key >> 32) - (std::int64_t{1} << 31) + m_originColumn,
            static_cast<std::int64_t>(key & 0xFFFFFFFFULL) - (std::int64_t{1} << 31) + m_originRow};
    }

    ExportResult Fail(std::string& error, const std::string& path, const std::string& reason) {
        if (m_progress.cancelled) return ExportResult::Cancelled;
        error = LimitedMessage("Cannot write " + path + ": " + reason);
        return ExportResult::Failed;
    }

    ExportResult Make(std::string& error) {
        const std::string& path = m_tiff.Path();
        if (m_cells.empty()) {
            error = LimitedMessage("Cannot make the surface " + path +
                                   ": the log has no sounding with a position.");
            return ExportResult::Failed;
        }
        // The points: one for each cell holding soundings, and the cells' span.
        std::vector<double> xs, ys, depths;
        xs.reserve(m_cells.size());
        ys.reserve(m_cells.size());
        depths.reserve(m_cells.size());
        auto minColumn = std::numeric_limits<std::int64_t>::max();
        auto maxColumn = std::numeric_limits<std::int64_t>::min();
        auto minRow = minColumn;
        auto maxRow = maxColumn;
        for (const auto& [key, sum] : m_cells) {
            const auto [column, row] = CellOf(key);
            minColumn = std::min(minColumn, column);
            maxColumn = std::max(maxColumn, column);
            minRow = std::min(minRow, row);
            maxRow = std::max(maxRow, row);
            xs.push_back(sum.x / sum.count);
            ys.push_back(sum.y / sum.count);
            depths.push_back(sum.depth / sum.count);
        }
        const std::int64_t columns = maxColumn - minColumn + 1;
        const std::int64_t rows = maxRow - minRow + 1;
        constexpr std::int64_t kMaxCells = 200'000'000;
        if (columns > 1'000'000 || rows > 1'000'000 || columns * rows > kMaxCells) {
            error = LimitedMessage("Cannot make the surface " + path + ": at " +
                                   MetresText(m_surface.cell) + " it would be " +
                                   std::to_string(columns) + " x " + std::to_string(rows) +
                                   " cells, more than 200 million; choose a larger cell.");
            return ExportResult::Failed;
        }
        const auto width = static_cast<int>(columns);
        const auto height = static_cast<int>(rows);
        const double cell = m_surface.cell;
        const double west = static_cast<double>(minColumn) * cell;
        const double south = static_cast<double>(minRow) * cell;
        const double east = static_cast<double>(maxColumn + 1) * cell;
        const double north = static_cast<double>(maxRow + 1) * cell;
        const double contourShare = m_surface.contourInterval > 0.0 ? 0.15 : 0.0;

        // Linear interpolation in the Delaunay triangles; none outside them. The points are
        // taken relative to the grid's middle, which keeps the triangulation's arithmetic
        // exact to far below a millimetre in the millions of metres of a UTM northing. GDAL
        // gives the cells' centres from the south row up: the rows are turned north up after.
        // Soundings along one straight line span no triangle: there is nothing to interpolate.
        std::vector<float> depth(static_cast<std::size_t>(columns * rows),
                                 static_cast<float>(kNoDepth));
        const double middleX = std::round((west + east) / 2.0);
        const double middleY = std::round((south + north) / 2.0);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            xs[i] -= middleX;
            ys[i] -= middleY;
        }
        if (SpanAnArea(xs, ys)) {
            GDALGridLinearOptions linear{};
            linear.nSizeOfStructure = sizeof linear;
            linear.dfRadius = 0.0;
            linear.dfNoDataValue = kNoDepth;
            const ProgressShare share(m_progress, 0.0, 0.6);
            if (GDALGridCreate(GGA_Linear, &linear, static_cast<GUInt32>(xs.size()), xs.data(),
                               ys.data(), depths.data(), west - middleX, east - middleX,
                               south - middleY, north - middleY, static_cast<GUInt32>(width),
                               static_cast<GUInt32>(height), GDT_Float32, depth.data(),
                               share.Function(), share.Data()) != CE_None) {
                return Fail(error, path, GdalReason());
            }
        }
        for (int row = 0; row < height / 2; ++row) {
            std::swap_ranges(depth.begin() + static_cast<std::ptrdiff_t>(row) * width,
                             depth.begin() + static_cast<std::ptrdiff_t>(row + 1) * width,
                             depth.begin() + static_cast<std::ptrdiff_t>(height - 1 - row) * width);
        }
        // A cell holding soundings always has a depth: where its centre lies outside every
        // triangle (the edge of the survey, a single line), the mean of its soundings.
        {
            std::size_t point = 0;
            for (const auto& [key, sum] : m_cells) {
                const auto [column, row] = CellOf(key);
                float& at = depth[static_cast<std::size_t>((maxRow - row) * columns +
                                                           (column - minColumn))];
                if (at == static_cast<float>(kNoDepth)) at = static_cast<float>(depths[point]);
                ++point;
            }
        }

        GDALDriverH memory = GDALGetDriverByName("MEM");
        const Srs srs(MakeSrs(m_system));
        double transform[6] = {west, cell, 0.0, north, 0.0, -cell};
        const Dataset grid(GDALCreate(memory, "", width, height, 1, GDT_Float32, nullptr));
        if (!grid) return Fail(error, path, GdalReason());
        GDALSetGeoTransform(grid.get(), transform);
        if (srs) GDALSetSpatialRef(grid.get(), srs.get());
        GDALRasterBandH band = GDALGetRasterBand(grid.get(), 1);
        GDALSetRasterNoDataValue(band, kNoDepth);
        GDALSetDescription(band, "depth (m, positive down)");
        GDALSetRasterUnitType(band, "m");

        // The reach: each cell's distance to the nearest cell holding soundings, by GDAL's
        // proximity, in the system's units.
        {
            const Dataset held(GDALCreate(memory, "", width, height, 2, GDT_Float32, nullptr));
            if (!held) return Fail(error, path, GdalReason());
            GDALSetGeoTransform(held.get(), transform);
            std::vector<float> holds(depth.size(), 0.0F);
            for (const auto& [key, sum] : m_cells) {
                const auto [column, row] = CellOf(key);
                holds[static_cast<std::size_t>((maxRow - row) * columns + (column - minColumn))] =
                    1.0F;
            }
            GDALRasterBandH source = GDALGetRasterBand(held.get(), 1);
            GDALRasterBandH distance = GDALGetRasterBand(held.get(), 2);
            if (GDALRasterIO(source, GF_Write, 0, 0, width, height, holds.data(), width, height,
                             GDT_Float32, 0, 0) != CE_None) {
                return Fail(error, path, GdalReason());
            }
            const std::string maxDistance = "MAXDIST=" + std::to_string(m_reach);
            const char* options[] = {"VALUES=1", "DISTUNITS=GEO", maxDistance.c_str(), "NODATA=-1",
                                     nullptr};
            const ProgressShare share(m_progress, 0.6, 0.75);
            if (GDALComputeProximity(source, distance, const_cast<char**>(options),
                                     share.Function(), share.Data()) != CE_None ||
                GDALRasterIO(distance, GF_Read, 0, 0, width, height, holds.data(), width, height,
                             GDT_Float32, 0, 0) != CE_None) {
                return Fail(error, path, GdalReason());
            }
            for (std::size_t i = 0; i < depth.size(); ++i) {
                if (holds[i] < 0.0F) depth[i] = static_cast<float>(kNoDepth);
            }
        }
        std::size_t filled = 0;
        float shoalest = std::numeric_limits<float>::max();
        float deepest = std::numeric_limits<float>::lowest();
        for (const float d : depth) {
            if (d == static_cast<float>(kNoDepth)) continue;
            ++filled;
            shoalest = std::min(shoalest, d);
            deepest = std::max(deepest, d);
        }
        if (GDALRasterIO(band, GF_Write, 0, 0, width, height, depth.data(), width, height,
                         GDT_Float32, 0, 0) != CE_None) {
            return Fail(error, path, GdalReason());
        }
        GDALSetMetadataItem(grid.get(), "AREA_OR_POINT", "Area", nullptr);
        GDALSetMetadataItem(grid.get(), "PELMLOG_CELL", MetresText(cell).c_str(), nullptr);
        GDALSetMetadataItem(grid.get(), "PELMLOG_REACH", MetresText(m_reach).c_str(), nullptr);
        GDALSetMetadataItem(grid.get(), "PELMLOG_INTERPOLATION",
                            "mean of the soundings in each cell, linear in their Delaunay "
                            "triangles",
                            nullptr);

        std::uint64_t contourLines = 0;
        if (m_surface.contourInterval > 0.0) {
            const ExportResult contoured =
                Contour(band, srs.get(), contourShare, contourLines, error);
            if (contoured != ExportResult::Done) return contoured;
        }

        GDALDriverH tiff = GDALGetDriverByName("GTiff");
        const char* creation[] = {"TILED=YES", "COMPRESS=DEFLATE", "PREDICTOR=3",
                                  "BIGTIFF=IF_SAFER", nullptr};
        {
            const ProgressShare share(m_progress, 0.75 + contourShare, 1.0);
            Dataset written(GDALCreateCopy(tiff, m_tiff.Scratch().c_str(), grid.get(), FALSE,
                                           const_cast<char**>(creation), share.Function(),
                                           share.Data()));
            if (!written) return Fail(error, path, GdalReason());
            CPLErrorReset();
            GDALClose(written.release());
            if (CPLGetLastErrorType() >= CE_Failure) {
                return Fail(error, path, GdalReason());
            }
        }
        m_note = "surface " + std::to_string(width) + " x " + std::to_string(height) +
                 " cells of " + MetresText(cell) + ", " + std::to_string(filled) + " with a depth";
        if (filled > 0) {
            char range[96];
            std::snprintf(range, sizeof range, " (%.2f to %.2f m)", static_cast<double>(shoalest),
                          static_cast<double>(deepest));
            m_note += range;
        }
        m_note += ", from " + std::to_string(m_used) + " soundings in " +
                  std::to_string(m_cells.size()) + " cells; empty beyond " + MetresText(m_reach) +
                  " of them";
        if (m_surface.contourInterval > 0.0) {
            m_note += "; " + std::to_string(contourLines) +
                      (contourLines == 1 ? " contour line every " : " contour lines every ") +
                      MetresText(m_surface.contourInterval) + " in " + m_contours.Path();
        }
        if (!srs) m_note += "; no coordinate system named";
        return ExportResult::Done;
    }

    // The contours of the surface, a LineString for each stretch of each level (every whole
    // multiple of the interval), with its depth, into the layer contours of a GeoPackage.
    ExportResult Contour(GDALRasterBandH band, OGRSpatialReferenceH srs, double share,
                         std::uint64_t& lines, std::string& error) {
        const std::string& path = m_contours.Path();
        GDALDriverH driver = GDALGetDriverByName("GPKG");
        Dataset dataset(
            GDALCreate(driver, m_contours.Scratch().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!dataset) return Fail(error, path, GdalReason());
        OGRLayerH layer = MakeLayer(dataset.get(), "contours", wkbLineString, srs,
                                    {{"id", OFTInteger}, {"depth", OFTReal}});
        if (layer == nullptr || GDALDatasetStartTransaction(dataset.get(), FALSE) != OGRERR_NONE) {
            return Fail(error, path, GdalReason());
        }
        const std::string interval = "LEVEL_INTERVAL=" + std::to_string(m_surface.contourInterval);
        const std::string noData = "NODATA=" + std::to_string(kNoDepth);
        const char* options[] = {interval.c_str(), noData.c_str(), "ID_FIELD=0", "ELEV_FIELD=1",
                                 nullptr};
        {
            const ProgressShare part(m_progress, 0.75, 0.75 + share);
            if (GDALContourGenerateEx(band, layer, const_cast<char**>(options), part.Function(),
                                      part.Data()) != CE_None) {
                return Fail(error, path, GdalReason());
            }
        }
        if (GDALDatasetCommitTransaction(dataset.get()) != OGRERR_NONE) {
            return Fail(error, path, GdalReason());
        }
        lines = static_cast<std::uint64_t>(OGR_L_GetFeatureCount(layer, TRUE));
        CPLErrorReset();
        GDALClose(dataset.release());
        if (CPLGetLastErrorType() >= CE_Failure) {
            return Fail(error, path, GdalReason());
        }
        return ExportResult::Done;
    }

    CoordinateSystem m_system;
    SurfaceOptions m_surface;
    double m_reach;
    GisFile m_tiff;
    GisFile m_contours;
    std::unordered_map<std::uint64_t, CellSum> m_cells;
    std::int64_t m_originColumn = 0;
    std::int64_t m_originRow = 0;
    std::uint64_t m_used = 0;
    SurfaceProgress m_progress;
    std::string m_note;
};

}  // namespace

std::unique_ptr<SurveyWriter> MakeGeoPackageWriter(const CoordinateSystem& system,
                                                   const std::string& line) {
    return std::make_unique<GeoPackageWriter>(system, line);
}

std::unique_ptr<SurveyWriter> MakeSurfaceWriter(const CoordinateSystem& system,
                                                const SurfaceOptions& surface) {
    return std::make_unique<SurfaceWriter>(system, surface);
}

}  // namespace pelm
