// The depth surface through GDAL: the soundings gridded to a GeoTIFF in the log's projected
// system, and its contours in a GeoPackage beside it.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_progress.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "export/ExportFile.h"
#include "export/GdalFiles.h"
#include "export/SurveyExport.h"
#include "export/SurveyWriter.h"
#include "parse/NumberText.h"
#include "system/Calendar.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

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

std::unique_ptr<SurveyWriter> MakeSurfaceWriter(const CoordinateSystem& system,
                                                const SurfaceOptions& surface) {
    return std::make_unique<SurfaceWriter>(system, surface);
}

}  // namespace pelm
