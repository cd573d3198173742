// The exports written through GDAL, read back with GDAL's own readers: the GeoPackage's
// layers, and the depth surface over seabeds of known shape with its contours.
#include <cpl_conv.h>
#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "export/ExportFormats.h"
#include "export/SurveyExport.h"
#include "support/LogBytes.h"
#include "support/ScratchDir.h"
#include "system/UserInterface.h"

namespace pelm::test {
namespace {

struct Exported {
    ExportResult result = ExportResult::Failed;
    std::string error;
    SurveySummary summary;
};

class GisExportTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { GDALAllRegister(); }

    Exported Export(const std::string& log, const std::string& name,
                    const SurveyExportOptions& options = {}, ProgressWindow* progress = nullptr) {
        const std::string logPath = dir.Write("survey.dlo", log);
        Exported e;
        e.result =
            ExportSurvey(logPath, CLogFile::kWholeFile, dir.Path(name),
                         SurveyFormatForName(name).value(), options, progress, e.error, &e.summary);
        return e;
    }

    ScratchDir dir{"gis-export"};
};

SurveyExportOptions NamedGrid(int epsg) {
    SurveyExportOptions options;
    options.coordinates.gridEpsg = epsg;
    return options;
}

// The EPSG code of a layer's or raster's system; 0 for none, or one of no code (GeoPackage's
// "undefined Cartesian" system).
int EpsgOf(OGRSpatialReferenceH srs) {
    const char* code = srs != nullptr ? OSRGetAuthorityCode(srs, nullptr) : nullptr;
    return code != nullptr ? std::stoi(code) : 0;
}

struct Vector {
    GDALDatasetH dataset;
    explicit Vector(const std::string& path)
        : dataset(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr,
                             nullptr)) {}
    ~Vector() {
        if (dataset != nullptr) GDALClose(dataset);
    }
    OGRLayerH Layer(const char* name) const { return GDALDatasetGetLayerByName(dataset, name); }
};

// A feature's fields as text, as ogrinfo shows them, and its geometry as WKT.
struct Row {
    std::vector<std::string> fields;
    std::string geometry;
};

std::vector<Row> Rows(OGRLayerH layer) {
    std::vector<Row> rows;
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        Row row;
        for (int i = 0; i < OGR_F_GetFieldCount(feature); ++i) {
            row.fields.emplace_back(OGR_F_IsFieldSetAndNotNull(feature, i)
                                        ? OGR_F_GetFieldAsString(feature, i)
                                        : "null");
        }
        if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) {
            char* wkt = nullptr;
            OGR_G_ExportToWkt(geometry, &wkt);
            row.geometry = wkt;
            CPLFree(wkt);
        }
        rows.push_back(row);
        OGR_F_Destroy(feature);
    }
    return rows;
}

// A sounding half way between two fixes 2 s apart; an event at the second fix; a gap of 9 s
// (past the 3 s default) breaks the track in two; a sounding after the last fix has no place.
// Positions and values worked out by hand.
const std::string kSurvey =
    Grid(0, 0, 0, 1000.0, 2000.0) + Depth(0, 1, 0, 12.34, 1.5, -2.25, 0.25F, 90) +
    Grid(0, 2, 0, 1002.0, 2004.0) + Event(0, 2, 0, 7) + Grid(0, 11, 0, 1100.0, 2100.0) +
    Grid(0, 12, 0, 1101.0, 2101.0) + Depth(0, 20, 0, 5.0);

TEST_F(GisExportTest, TheGeoPackageHoldsSoundingsTrackAndEventsInTheirSystem) {
    const Exported e = Export(kSurvey, "day.gpkg", NamedGrid(25832));
    ASSERT_EQ(e.result, ExportResult::Done) << e.error;
    const Vector gpkg(dir.Path("day.gpkg"));
    ASSERT_NE(gpkg.dataset, nullptr);
    ASSERT_EQ(GDALDatasetGetLayerCount(gpkg.dataset), 3);
    const struct {
        const char* name;
        OGRwkbGeometryType type;
        std::vector<Row> rows;
    } layers[] = {
        {"soundings",
         wkbPoint,
         {{{"2018/06/14 10:00:01+00", "12.34", "90", "0.25", "1.5", "-2.25", "null"},
           "POINT (1001 2002)"},
          {{"2018/06/14 10:00:20+00", "5", "100", "0", "0", "0", "null"}, ""}}},
        {"track",
         wkbLineString,
         {{{"2018/06/14 10:00:00+00", "2018/06/14 10:00:02+00"},
           "LINESTRING (1000 2000,1002 2004)"},
          {{"2018/06/14 10:00:11+00", "2018/06/14 10:00:12+00"},
           "LINESTRING (1100 2100,1101 2101)"}}},
        {"events",
         wkbPoint,
         {{{"2018/06/14 10:00:02+00", "EVENT # 7", "null"}, "POINT (1002 2004)"}}},
    };
    for (const auto& expected : layers) {
        SCOPED_TRACE(expected.name);
        OGRLayerH layer = gpkg.Layer(expected.name);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(OGR_L_GetGeomType(layer), expected.type);
        EXPECT_EQ(EpsgOf(OGR_L_GetSpatialRef(layer)), 25832);
        const std::vector<Row> rows = Rows(layer);
        ASSERT_EQ(rows.size(), expected.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].fields, expected.rows[i].fields) << "row " << i;
            EXPECT_EQ(rows[i].geometry, expected.rows[i].geometry) << "row " << i;
        }
    }
    EXPECT_EQ(e.summary.soundings, 2U);
    EXPECT_EQ(e.summary.events, 1U);
    EXPECT_TRUE(ScratchDir::Hidden(dir.Dir()).empty());
}

// Geographic logs in WGS 84, longitude first; UTM when asked; a grid of no named system with
// none. A run's log names its line.
TEST_F(GisExportTest, EachLayerCarriesTheExportsSystem) {
    const std::string geographic = LatLong(0, 0, 0, 8.5, 50.0) + Depth(0, 0, 0, 3.0);
    SurveyExportOptions utm;
    utm.coordinates.kind = Coordinates::Kind::UtmFromData;
    const struct {
        std::string log;
        SurveyExportOptions options;
        int epsg;
        // 8.5 E 50 N in UTM 32N by PROJ's cs2cs: 464166.541 5538750.478.
        const char* point;
    } cases[] = {
        {geographic, {}, 4326, "POINT (8.5 50.0)"},
        {geographic, utm, 32632, "POINT (464166.541 5538750.478)"},
        {Grid(0, 0, 0, 10.0, 20.0) + Depth(0, 0, 0, 3.0), {}, 0, "POINT (10 20)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epsg);
        const std::string logPath = dir.Write("L07_run2.dlo", c.log);
        std::string error;
        ASSERT_EQ(ExportSurvey(logPath, CLogFile::kWholeFile, dir.Path("run.gpkg"),
                               SurveyFormat::GeoPackage, c.options, nullptr, error),
                  ExportResult::Done)
            << error;
        const Vector gpkg(dir.Path("run.gpkg"));
        OGRLayerH soundings = gpkg.Layer("soundings");
        ASSERT_NE(soundings, nullptr);
        EXPECT_EQ(EpsgOf(OGR_L_GetSpatialRef(soundings)), c.epsg);
        const std::vector<Row> rows = Rows(soundings);
        ASSERT_EQ(rows.size(), 1U);
        EXPECT_EQ(rows[0].fields.back(), "L07");
        OGRGeometryH expected = nullptr;
        OGR_G_CreateFromWkt(const_cast<char**>(&c.point), nullptr, &expected);
        OGRGeometryH written = nullptr;
        const char* text = rows[0].geometry.c_str();
        OGR_G_CreateFromWkt(const_cast<char**>(&text), nullptr, &written);
        ASSERT_NE(written, nullptr);
        EXPECT_NEAR(OGR_G_GetX(written, 0), OGR_G_GetX(expected, 0), 0.01);
        EXPECT_NEAR(OGR_G_GetY(written, 0), OGR_G_GetY(expected, 0), 0.01);
        OGR_G_DestroyGeometry(expected);
        OGR_G_DestroyGeometry(written);
    }
}

// A synthetic single-beam survey in a grid system: lines along X every `spacing` metres from
// y0 to y1, soundings every half metre from x0 to x1(y), each at a fix of its own time, the
// depth the seabed's there (to the centimetre, as the log holds it).
struct Seabed {
    double east = 500000.0;  // the survey's origin, in EPSG:25832
    double north = 6000000.0;
    double spacing = 2.0;
    double y1 = 40.0;
    std::function<double(double y)> x1 = [](double) { return 40.0; };
    std::function<double(double x, double y)> depth;

    std::string Log() const {
        std::string log;
        int tenths = 0;
        for (double y = 0.0; y <= y1 + 1e-9; y += spacing) {
            tenths += 100;  // 10 s between lines: each a track of its own
            for (double x = 0.0; x <= x1(y) + 1e-9; x += 0.5) {
                const int minute = tenths / 600;
                const int second = tenths / 10 % 60;
                const int ms = tenths % 10 * 100;
                log += Grid(minute, second, ms, east + x, north + y) +
                       Depth(minute, second, ms, depth(x, y));
                ++tenths;
            }
        }
        return log;
    }
};

struct Raster {
    GDALDatasetH dataset;
    std::vector<float> values;
    double transform[6] = {};
    int width = 0;
    int height = 0;
    double noData = 0.0;

    explicit Raster(const std::string& path) : dataset(GDALOpen(path.c_str(), GA_ReadOnly)) {
        if (dataset == nullptr) return;
        width = GDALGetRasterXSize(dataset);
        height = GDALGetRasterYSize(dataset);
        GDALGetGeoTransform(dataset, transform);
        GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
        noData = GDALGetRasterNoDataValue(band, nullptr);
        values.resize(static_cast<std::size_t>(width) * height);
        if (GDALRasterIO(band, GF_Read, 0, 0, width, height, values.data(), width, height,
                         GDT_Float32, 0, 0) != CE_None) {
            values.clear();
        }
    }
    ~Raster() {
        if (dataset != nullptr) GDALClose(dataset);
    }
    // The cell whose centre is at (x, y) metres from the seabed's origin, for each cell.
    void ForEach(const Seabed& seabed,
                 const std::function<void(double x, double y, float value)>& take) const {
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const double x = transform[0] + (column + 0.5) * transform[1] - seabed.east;
                const double y = transform[3] + (row + 0.5) * transform[5] - seabed.north;
                take(x, y, values[static_cast<std::size_t>(row) * width + column]);
            }
        }
    }
    float At(const Seabed& seabed, double x, double y) const {
        const auto column =
            static_cast<int>(std::floor((seabed.east + x - transform[0]) / transform[1]));
        const auto row =
            static_cast<int>(std::floor((seabed.north + y - transform[3]) / transform[5]));
        if (column < 0 || column >= width || row < 0 || row >= height) return NAN;
        return values[static_cast<std::size_t>(row) * width + column];
    }
};

SurveyExportOptions Surface(double cell, double contours = 0.0, double reach = 0.0) {
    SurveyExportOptions options = NamedGrid(25832);
    options.surface = {cell, contours, reach};
    return options;
}

// A plane, depth = 10 + 0.05 x + 0.1 y, surveyed over an L: lines 2 m apart from y = 0 to 40,
// 40 m long up to y = 10 and 10 m long above. Linear interpolation gives a plane exactly and
// the mean of a cell's soundings lies on it too: every cell inside the lines' span is within
// the depths' rounding to the centimetre (5 mm) of the plane. In the L's empty corner, cells
// more than the reach (5 m) from every sounding are empty though inside the triangulation.
TEST_F(GisExportTest, ASurfaceOverAPlaneIsThePlane) {
    Seabed plane;
    plane.x1 = [](double y) { return y <= 10.0 ? 40.0 : 10.0; };
    plane.depth = [](double x, double y) { return 10.0 + 0.05 * x + 0.1 * y; };
    const Exported e = Export(plane.Log(), "plane.tif", Surface(1.0, 0.0, 5.0));
    ASSERT_EQ(e.result, ExportResult::Done) << e.error;
    const Raster surface(dir.Path("plane.tif"));
    ASSERT_FALSE(surface.values.empty());
    EXPECT_EQ(EpsgOf(GDALGetSpatialRef(surface.dataset)), 25832);
    EXPECT_EQ(surface.noData, -9999.0);
    // Cells of 1 m on whole metres, north up, over the soundings' cells: x 0 to 41, y 0 to 41.
    EXPECT_EQ(surface.transform[0], 500000.0);
    EXPECT_EQ(surface.transform[1], 1.0);
    EXPECT_EQ(surface.transform[3], 6000041.0);
    EXPECT_EQ(surface.transform[5], -1.0);
    EXPECT_EQ(surface.width, 41);
    EXPECT_EQ(surface.height, 41);
    int checked = 0;
    surface.ForEach(plane, [&](double x, double y, float value) {
        const bool inside = x > 0.5 && y > 0.5 && y < 39.5 && (y < 9.5 ? x < 39.5 : x < 9.5);
        if (!inside) return;
        ++checked;
        EXPECT_NEAR(value, plane.depth(x, y), 0.006) << "at " << x << ", " << y;
    });
    EXPECT_EQ(checked, 38 * 8 + 8 * 30);
    // The corner: (30.5, 30.5) is 20 m from the nearest soundings; (12.5, 30.5) 2.5 m, and
    // filled, in triangles across the corner.
    EXPECT_EQ(surface.At(plane, 30.5, 30.5), -9999.0F);
    EXPECT_EQ(surface.At(plane, 20.5, 16.5), -9999.0F);
    EXPECT_NEAR(surface.At(plane, 12.5, 30.5), plane.depth(12.5, 30.5), 0.006);
    EXPECT_NEAR(surface.At(plane, 14.5, 13.5), plane.depth(14.5, 13.5), 0.006);
}

// A cone, depth = 5 + 0.2 r about the apex at (20, 20): lines 2 m apart, cells of 1 m, so a
// cell's centre lies in a triangle whose corners are at most d = 2.3 m from it (two lines
// apart, a cell along). The interpolation error there is at most 0.2 d (the cone's slope
// times the farthest corner; near the apex) and at most 0.2 d^2 / (2 (r - d)) beyond (the
// cone's curvature 0.2 / r, times half the square of the distance). The contour at 7 m is the
// circle r = 10 m; at r = 10 the error is at most 0.07 m of depth, 0.35 m of radius.
TEST_F(GisExportTest, ASurfaceOverAConeKeepsToItAndItsContoursAreCircles) {
    Seabed cone;
    cone.depth = [](double x, double y) { return 5.0 + 0.2 * std::hypot(x - 20.0, y - 20.0); };
    const Exported e = Export(cone.Log(), "cone.tif", Surface(1.0, 1.0));
    ASSERT_EQ(e.result, ExportResult::Done) << e.error;
    const Raster surface(dir.Path("cone.tif"));
    ASSERT_FALSE(surface.values.empty());
    const double d = 2.3;
    int checked = 0;
    surface.ForEach(cone, [&](double x, double y, float value) {
        if (x < 0.5 || y < 0.5 || x > 39.5 || y > 39.5) return;
        const double r = std::hypot(x - 20.0, y - 20.0);
        const double bound = r > 2 * d ? 0.2 * d * d / (2 * (r - d)) : 0.2 * d;
        ++checked;
        EXPECT_NEAR(value, cone.depth(x, y), bound + 0.006) << "at " << x << ", " << y;
    });
    EXPECT_EQ(checked, 40 * 40);

    const Vector contours(dir.Path("cone_contours.gpkg"));
    OGRLayerH layer = contours.Layer("contours");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(EpsgOf(OGR_L_GetSpatialRef(layer)), 25832);
    // Depths 5 to 9: the levels 6, 7, 8 and 9 m (9 m: r = 20 m, cut by the survey's edge).
    std::vector<int> octants(8, 0);
    int sevens = 0;
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        const double level = OGR_F_GetFieldAsDouble(feature, OGR_F_GetFieldIndex(feature, "depth"));
        OGRGeometryH line = OGR_F_GetGeometryRef(feature);
        if (level == 7.0) {
            for (int i = 0; i < OGR_G_GetPointCount(line); ++i) {
                const double x = OGR_G_GetX(line, i) - cone.east - 20.0;
                const double y = OGR_G_GetY(line, i) - cone.north - 20.0;
                EXPECT_NEAR(std::hypot(x, y), 10.0, 0.35) << "at " << x << ", " << y;
                const double angle = std::atan2(y, x) + std::numbers::pi;
                ++octants[static_cast<std::size_t>(angle / (std::numbers::pi / 4)) % 8];
                ++sevens;
            }
        }
        OGR_F_Destroy(feature);
    }
    // All the way round: 2 pi 10 m of line through cells of 1 m is some 60 vertices.
    EXPECT_GT(sevens, 50);
    for (int count : octants) EXPECT_GT(count, 0);
    EXPECT_TRUE(ScratchDir::Hidden(dir.Dir()).empty());
}

// The steps a surface export reports, from the thread that asked for it (the window's, which
// pumps its events there), up to the whole.
class Steps : public ProgressWindow {
  public:
    bool Step(std::uint64_t done) override {
        EXPECT_EQ(std::this_thread::get_id(), m_thread);
        EXPECT_GE(done, m_last);
        m_last = done;
        ++m_count;
        return true;
    }
    std::thread::id m_thread = std::this_thread::get_id();
    std::uint64_t m_last = 0;
    int m_count = 0;
};

TEST_F(GisExportTest, ASurfacesProgressGoesOnThroughTheGriddingToTheEnd) {
    Seabed plane;
    plane.depth = [](double x, double y) { return 10.0 + 0.05 * x + 0.1 * y; };
    const std::string log = plane.Log();
    Steps steps;
    const Exported e = Export(log, "plane.tif", Surface(0.25, 0.5), &steps);
    ASSERT_EQ(e.result, ExportResult::Done) << e.error;
    EXPECT_GT(steps.m_count, 10);
    EXPECT_EQ(steps.m_last, log.size());
}

class CancelAtOnce : public ProgressWindow {
  public:
    bool Step(std::uint64_t /*done*/) override { return false; }
};

// What cannot make a surface is told; a cancel leaves neither the surface nor its contours.
TEST_F(GisExportTest, ASurfaceThatCannotBeMadeLeavesNoFile) {
    Seabed plane;
    plane.y1 = 4.0;
    plane.depth = [](double, double) { return 10.0; };
    CancelAtOnce cancel;
    const struct {
        std::string log;
        SurveyExportOptions options;
        ProgressWindow* progress;
        ExportResult result;
        const char* error;
    } cases[] = {
        {plane.Log(), Surface(0.0), nullptr, ExportResult::Failed, "cell must be more than 0"},
        {Grid(0, 0, 0, 1.0, 2.0) + Depth(0, 9, 0, 5.0), Surface(1.0), nullptr, ExportResult::Failed,
         "no sounding with a position"},
        {plane.Log(), Surface(0.0005), nullptr, ExportResult::Failed, "choose a larger cell"},
        {plane.Log(), Surface(1.0, 0.5), &cancel, ExportResult::Cancelled, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const Exported e = Export(c.log, "day.tif", c.options, c.progress);
        EXPECT_EQ(e.result, c.result);
        EXPECT_NE(e.error.find(c.error), std::string::npos) << e.error;
        EXPECT_FALSE(std::filesystem::exists(dir.Path("day.tif")));
        EXPECT_FALSE(std::filesystem::exists(dir.Path("day_contours.gpkg")));
        EXPECT_TRUE(ScratchDir::Hidden(dir.Dir()).empty());
    }
}

// A GeoPackage cancelled while GDAL closes it (building its indexes) is dropped whole.
TEST_F(GisExportTest, ACancelledGeoPackageLeavesNoFile) {
    CancelAtOnce cancel;
    const Exported e = Export(kSurvey, "day.gpkg", NamedGrid(25832), &cancel);
    EXPECT_EQ(e.result, ExportResult::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("day.gpkg")));
    EXPECT_TRUE(ScratchDir::Hidden(dir.Dir()).empty());
}

}  // namespace
}  // namespace pelm::test
