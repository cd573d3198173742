#include <string_view>

#include "export/ExportFile.h"
#include "export/SurveyWriter.h"
#include "parse/NumberText.h"
#include "system/Calendar.h"

namespace pelm {

namespace {

// GPX 1.1: every located event a waypoint named as the Event command names it, then one track
// whose segments are the unbroken stretches of fixes, each point with the depth the logger held
// then in Garmin's TrackPointExtension, which chart plotters and GPX readers take. Soundings are
// no waypoints: a day's thousands would swamp a chart plotter. No ele: readers take it for a
// height above sea level, and a log does not tell whether its fixes' elevations are that (GGA)
// or above the ellipsoid (GGK) or something else again. Elements in the order the schema sets:
// wpt before trk; time, name, extensions within a point.
class GpxWriter : public SurveyWriter {
  public:
    void Begin(ExportFile& out) override {
        out.Put(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<gpx version=\"1.1\" creator=\"Pelmlog\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
            "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
            "http://www.topografix.com/GPX/1/1/gpx.xsd "
            "http://www.garmin.com/xmlschemas/TrackPointExtension/v1 "
            "http://www.garmin.com/xmlschemas/TrackPointExtensionv1.xsd\">\r\n");
    }

    void Item(ExportFile& out, const SurveyItem& item) override {
        if (item.kind != SurveyItem::Kind::Event || !item.positioned) return;
        char* p = out.Reserve(4 * kNumberRoom);
        p = PutPoint(p, "<wpt", item.x, item.y);
        p = PutTime(p, item.ms);
        p = PutText(p, "<name>");
        p = PutText(p, EventName(item.eventNo));
        p = PutText(p, "</name></wpt>\r\n");
        out.Advance(p);
    }

    bool WantsTrack() const override { return true; }

    void TrackPoint(ExportFile& out, const Fix& fix, bool newSegment) override {
        char* p = out.Reserve(4 * kNumberRoom);
        if (!m_inTrack) {
            p = PutText(p, "<trk>\r\n<trkseg>\r\n");
            m_inTrack = true;
        } else if (newSegment) {
            p = PutText(p, "</trkseg>\r\n<trkseg>\r\n");
        }
        p = PutPoint(p, "<trkpt", fix.x, fix.y);
        p = PutTime(p, fix.ms);
        if (fix.depth != 0.0) {
            p = PutText(p,
                        "<extensions><gpxtpx:TrackPointExtension>"
                        "<gpxtpx:depth>");
            p = PutFixed(p, fix.depth, 0, 2);
            p = PutText(p, "</gpxtpx:depth></gpxtpx:TrackPointExtension></extensions>");
        }
        p = PutText(p, "</trkpt>\r\n");
        out.Advance(p);
    }

    void End(ExportFile& out) override {
        if (m_inTrack) out.Put("</trkseg>\r\n</trk>\r\n");
        out.Put("</gpx>\r\n");
    }

  private:
    // The schema's longitude runs from -180 up to, not including, 180.
    static char* PutPoint(char* p, std::string_view element, double longitude, double latitude) {
        if (longitude >= 180.0) longitude -= 360.0;
        const int decimals = CoordinateDecimals(CoordinateSystem::Kind::Geographic);
        p = PutText(p, element);
        p = PutText(p, " lat=\"");
        p = PutFixed(p, latitude, 0, decimals);
        p = PutText(p, "\" lon=\"");
        p = PutFixed(p, longitude, 0, decimals);
        return PutText(p, "\">");
    }

    static char* PutTime(char* p, std::int64_t ms) {
        p = PutText(p, "<time>");
        p = PutIsoTime(p, ms);
        return PutText(p, "</time>");
    }

    bool m_inTrack = false;
};

}  // namespace

std::unique_ptr<SurveyWriter> MakeGpxWriter() {
    return std::make_unique<GpxWriter>();
}

}  // namespace pelm
