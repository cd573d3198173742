// The survey as a GeoPackage through GDAL: soundings, track and events, each in the export's
// coordinate system.
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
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

}  // namespace

std::unique_ptr<SurveyWriter> MakeGeoPackageWriter(const CoordinateSystem& system,
                                                   const std::string& line) {
    return std::make_unique<GeoPackageWriter>(system, line);
}

}  // namespace pelm
