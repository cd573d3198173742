#include <cmath>
#include <optional>
#include <string_view>

#include "export/ExportFile.h"
#include "export/SurveyWriter.h"
#include "parse/NumberText.h"
#include "system/Calendar.h"

namespace pelm {

namespace {

char* PutTime(char* out, std::int64_t ms) {
    *out++ = '"';
    out = PutIsoTime(out, ms);
    *out++ = '"';
    return out;
}

// A FeatureCollection after RFC 7946: each sounding a Point with its values as properties,
// each event a Point named as the Event command names it, each unbroken stretch of the track a
// LineString; positions longitude first. A sounding or event without a position keeps its
// place with a null geometry, as the RFC allows for an unlocated feature. Grid and projected
// coordinates are written as they are, the latter naming their system in a "crs" member, which
// GIS programs still honour.
class GeoJsonWriter : public SurveyWriter {
  public:
    GeoJsonWriter(const CoordinateSystem& system, const std::string& line)
        : m_system(system),
          m_decimals(CoordinateDecimals(system.kind)),
          m_line(line.empty() ? std::string() : ",\"line\":\"" + line + "\"") {}

    void Begin(ExportFile& out) override {
        out.Put("{\"type\":\"FeatureCollection\",");
        if (m_system.kind == CoordinateSystem::Kind::Projected) {
            out.Put("\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:EPSG::" +
                    std::to_string(m_system.epsg) + "\"}},");
        }
        out.Put("\"features\":[");
    }

    void Item(ExportFile& out, const SurveyItem& item) override {
        char* p = out.Reserve(10 * kNumberRoom);
        p = StartFeature(p);
        if (item.positioned) {
            p = PutText(p, "{\"type\":\"Point\",\"coordinates\":");
            p = PutPosition(p, item.x, item.y);
            *p++ = '}';
        } else {
            p = PutText(p, "null");
        }
        if (item.kind == SurveyItem::Kind::Sounding) {
            p = PutText(p, ",\"properties\":{\"kind\":\"sounding\",\"time\":");
            p = PutTime(p, item.ms);
            p = PutText(p, ",\"depth\":");
            p = PutFixed(p, item.depth, 0, 2);
            p = PutText(p, ",\"qa\":");
            p = PutInt(p, item.qa, 0);
            p = PutText(p, ",\"heave\":");
            p = PutNumber(p, item.heave, 2, "null");
            p = PutText(p, ",\"pitch\":");
            p = PutNumber(p, item.pitch, 2, "null");
            p = PutText(p, ",\"roll\":");
            p = PutNumber(p, item.roll, 2, "null");
        } else {
            p = PutText(p, ",\"properties\":{\"kind\":\"event\",\"name\":\"");
            p = PutText(p, EventName(item.eventNo));
            p = PutText(p, "\",\"time\":");
            p = PutTime(p, item.ms);
        }
        p = PutText(p, m_line);
        p = PutText(p, "}}");
        out.Advance(p);
    }

    bool WantsTrack() const override { return true; }

    // A LineString needs two positions: a segment's first fix waits for its second. A step
    // across 180 degrees ends the line at the meridian and starts the next there on the other
    // side, so that no line spans the globe (RFC 7946, 3.1.9).
    void TrackPoint(ExportFile& out, const Fix& fix, bool newSegment) override {
        if (newSegment) {
            EndSegment(out);
            m_waiting = fix;
            return;
        }
        if (m_waiting) {
            StartLine(out, m_waiting->x, m_waiting->y, m_waiting->ms);
            m_last = *m_waiting;
            m_waiting.reset();
        }
        if (m_system.kind == CoordinateSystem::Kind::Geographic &&
            std::fabs(fix.x - m_last.x) > 180.0) {
            // Along the short way round, the longitude of fix as seen from the last one.
            const double across = fix.x + (fix.x < m_last.x ? 360.0 : -360.0);
            const double meridian = across > m_last.x ? 180.0 : -180.0;
            const double share = (meridian - m_last.x) / (across - m_last.x);
            const double latitude = m_last.y + share * (fix.y - m_last.y);
            const auto ms = m_last.ms + static_cast<std::int64_t>(std::llround(
                                            share * static_cast<double>(fix.ms - m_last.ms)));
            AddPosition(out, meridian, latitude, ms);
            EndSegment(out);
            StartLine(out, -meridian, latitude, ms);
        }
        AddPosition(out, fix.x, fix.y, fix.ms);
        m_last = fix;
    }

    void End(ExportFile& out) override {
        EndSegment(out);
        out.Put("\r\n]}\r\n");
    }

  private:
    void StartLine(ExportFile& out, double x, double y, std::int64_t ms) {
        char* p = out.Reserve(4 * kNumberRoom);
        p = StartFeature(p);
        p = PutText(p, "{\"type\":\"LineString\",\"coordinates\":[\r\n");
        p = PutPosition(p, x, y);
        out.Advance(p);
        m_segmentStart = ms;
        m_inSegment = true;
    }

    void AddPosition(ExportFile& out, double x, double y, std::int64_t ms) {
        char* p = out.Reserve(4 * kNumberRoom);
        p = PutText(p, ",\r\n");
        p = PutPosition(p, x, y);
        out.Advance(p);
        m_segmentEnd = ms;
    }

    char* StartFeature(char* p) {
        p = PutText(p, m_features++ == 0 ? "\r\n" : ",\r\n");
        return PutText(p, "{\"type\":\"Feature\",\"geometry\":");
    }

    char* PutPosition(char* p, double x, double y) const {
        *p++ = '[';
        p = PutFixed(p, x, 0, m_decimals);
        *p++ = ',';
        p = PutFixed(p, y, 0, m_decimals);
        *p++ = ']';
        return p;
    }

    void EndSegment(ExportFile& out) {
        m_waiting.reset();
        if (!m_inSegment) return;
        m_inSegment = false;
        char* p = out.Reserve(128);
        p = PutText(p, "]},\"properties\":{\"kind\":\"track\",\"start\":");
        p = PutTime(p, m_segmentStart);
        p = PutText(p, ",\"end\":");
        p = PutTime(p, m_segmentEnd);
        p = PutText(p, "}}");
        out.Advance(p);
    }

    CoordinateSystem m_system;
    int m_decimals;
    // ,"line":"L07" in each sounding's and event's properties of a run's log, else empty.
    std::string m_line;
    std::uint64_t m_features = 0;
    std::optional<Fix> m_waiting;
    // The last fix of the line being written.
    Fix m_last;
    bool m_inSegment = false;
    std::int64_t m_segmentStart = 0;
    std::int64_t m_segmentEnd = 0;
};

}  // namespace

std::unique_ptr<SurveyWriter> MakeGeoJsonWriter(const CoordinateSystem& system,
                                                const std::string& line) {
    return std::make_unique<GeoJsonWriter>(system, line);
}

}  // namespace pelm
