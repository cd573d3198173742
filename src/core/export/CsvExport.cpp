/*
 * Turns survey items into CSV text. MakeCsvWriter builds a CsvWriter for a coordinate system and
 * an optional line name; Begin writes the header row once, each Item call writes one sounding or
 * event row straight into room reserved in the export file, and End writes nothing. The column
 * names and the order of the two coordinates follow the system's kind, and the line column appears
 * only when a line name is given.
 */
#include "export/ExportFile.h"
#include "export/SurveyWriter.h"
#include "parse/NumberText.h"
#include "system/Calendar.h"

namespace pelm {

namespace {

// One row per sounding and per event, in log order, under a header row; RFC 4180 layout with
// CR LF line ends. No field can hold a comma or a quote, so none is quoted.
class CsvWriter : public SurveyWriter {
  public:
    // m_line keeps the line name with its leading comma, so Item appends it as it stands; an empty
    // name gives an empty m_line and no line column in header or rows.
    CsvWriter(const CoordinateSystem& system, const std::string& line)
        : m_decimals(CoordinateDecimals(system.kind)),
          m_line(line.empty() ? std::string() : "," + line) {
        // Each listed kind names the first three columns; only Geographic sets m_latitudeFirst, so
        // the other kinds write x before y.
        switch (system.kind) {
            case CoordinateSystem::Kind::Geographic:
                m_header = "time,latitude,longitude,";
                m_latitudeFirst = true;
                break;
            case CoordinateSystem::Kind::Grid:
                m_header = "time,x,y,";
                break;
            case CoordinateSystem::Kind::Projected:
                m_header = "time,easting,northing,";
                break;
        }
        m_header += "depth,qa,heave,pitch,roll,event";
        m_header += m_line.empty() ? "\r\n" : ",line\r\n";
    }

    void Begin(ExportFile& out) override { out.Put(m_header); }

    void Item(ExportFile& out, const SurveyItem& item) override {
        // The row is written through p into the reserved room, then Advance(p) takes in exactly
        // what was written.
        char* p = out.Reserve(8 * kNumberRoom);
        p = PutIsoTime(p, item.ms);
        *p++ = ',';
        // An item without a position leaves both coordinate fields empty (",,"), so every row
        // keeps the header's column count.
        if (item.positioned) {
            p = PutNumber(p, m_latitudeFirst ? item.y : item.x, m_decimals, "");
            *p++ = ',';
            p = PutNumber(p, m_latitudeFirst ? item.x : item.y, m_decimals, "");
        } else {
            *p++ = ',';
        }
        *p++ = ',';
        if (item.kind == SurveyItem::Kind::Sounding) {
            p = PutFixed(p, item.depth, 0, 2);
            *p++ = ',';
            p = PutInt(p, item.qa, 0);
            *p++ = ',';
            p = PutNumber(p, item.heave, 2, "");
            *p++ = ',';
            p = PutNumber(p, item.pitch, 2, "");
            *p++ = ',';
            p = PutNumber(p, item.roll, 2, "");
            *p++ = ',';
        } else {
            // An event row leaves depth, qa, heave, pitch and roll empty (five commas) and fills
            // the event column; a sounding row ends with an empty event field after its trailing
            // comma.
            p = PutText(p, ",,,,,");
            p = PutText(p, EventName(item.eventNo));
        }
        p = PutText(p, m_line);
        *p++ = '\r';
        *p++ = '\n';
        out.Advance(p);
    }

    void End(ExportFile&) override {}

  private:
    std::string m_header;
    int m_decimals;
    // ",L07" after each row of a run's log, else empty.
    std::string m_line;
    bool m_latitudeFirst = false;
};

}  // namespace

std::unique_ptr<SurveyWriter> MakeCsvWriter(const CoordinateSystem& system,
                                            const std::string& line) {
    return std::make_unique<CsvWriter>(system, line);
}

}  // namespace pelm
