#include <optional>
#include <string_view>

#include "export/ExportFile.h"
#include "export/RecordTime.h"
#include "export/SurveyWriter.h"
#include "parse/NumberText.h"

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
    explicit GeoJsonWriter(const CoordinateSystem& system)
        : m_system(system), m_decimals(CoordinateDecimals(system.kind)) {}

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
        p = PutText(p, "}}");
        out.Advance(p);
    }

    bool WantsTrack() const override { return true; }

    // A LineString needs two positions: a segment's first fix waits for its second.
    void TrackPoint(ExportFile& out, const Fix& fix, bool newSegment) override {
        if (newSegment) {
            EndSegment(out);
            m_waiting = fix;
            return;
        }
        char* p = out.Reserve(4 * kNumberRoom);
        if (m_waiting) {
            p = StartFeature(p);
            p = PutText(p, "{\"type\":\"LineString\",\"coordinates\":[\r\n");
            p = PutPosition(p, m_waiting->x, m_waiting->y);
            m_segmentStart = m_waiting->ms;
            m_waiting.reset();
            m_inSegment = true;
        }
        p = PutText(p, ",\r\n");
        p = PutPosition(p, fix.x, fix.y);
        m_segmentEnd = fix.ms;
        out.Advance(p);
    }

    void End(ExportFile& out) override {
        EndSegment(out);
        out.Put("\r\n]}\r\n");
    }

  private:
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
    std::uint64_t m_features = 0;
    std::optional<Fix> m_waiting;
    bool m_inSegment = false;
    std::int64_t m_segmentStart = 0;
    std::int64_t m_segmentEnd = 0;
};

}  // namespace

std::unique_ptr<SurveyWriter> MakeGeoJsonWriter(const CoordinateSystem& system) {
    return std::make_unique<GeoJsonWriter>(system);
}

}  // namespace pelm
