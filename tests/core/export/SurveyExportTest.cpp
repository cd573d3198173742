#include <csv.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "export/ExportFormats.h"
#include "export/SurveyExport.h"
#include "support/DocFixture.h"
#include "support/LogBytes.h"
#include "support/ScratchDir.h"
#include "system/UserInterface.h"

namespace pelm::test {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Reads CSV text with libcsv in its strict mode: any stray quote is an error.
Rows ReadCsv(const std::string& text) {
    struct Reading {
        Rows rows;
        std::vector<std::string> row;
    } reading;
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    const auto field = [](void* data, std::size_t size, void* into) {
        static_cast<Reading*>(into)->row.emplace_back(static_cast<const char*>(data), size);
    };
    const auto end = [](int, void* into) {
        auto* r = static_cast<Reading*>(into);
        r->rows.push_back(std::move(r->row));
        r->row.clear();
    };
    const bool parsed =
        csv_parse(&parser, text.data(), text.size(), field, end, &reading) == text.size() &&
        csv_fini(&parser, field, end, &reading) == 0;
    csv_free(&parser);
    EXPECT_TRUE(parsed) << "not CSV:\n" << text;
    return reading.rows;
}

struct Exported {
    ExportResult result = ExportResult::Failed;
    std::string error;
    std::string text;
    SurveySummary summary;
};

class SurveyExportTest : public ::testing::Test {
  protected:
    Exported Export(const std::string& log, const std::string& name,
                    const SurveyExportOptions& options = {}, ProgressWindow* progress = nullptr) {
        const std::string logPath = dir.Write("survey.dlo", log);
        const std::string out = dir.Path(name);
        Exported e;
        e.result =
            ExportSurvey(logPath, CLogFile::kWholeFile, out, SurveyFormatForName(name).value(),
                         options, progress, e.error, &e.summary);
        e.text = ScratchDir::Read(out);
        return e;
    }

    ScratchDir dir{"survey-export"};
};

std::optional<double> Number(const std::string& field) {
    if (field.empty()) return std::nullopt;
    return std::stod(field);
}

Coordinates UtmZone(int zone) {
    Coordinates c;
    c.kind = Coordinates::Kind::UtmZone;
    c.utmZone = zone;
    return c;
}

// Each sounding and event gets the position at its time: interpolated between the fixes
// around it when they are close enough in time, none before the first fix, after the last or
// across a gap. Expected positions worked out by hand; coordinates in the header's order.
TEST_F(SurveyExportTest, EachSoundingGetsThePositionAtItsTime) {
    struct Row {
        std::string time;
        std::optional<std::pair<double, double>> position;
        std::string depth;
        std::string event;
    };
    const struct {
        const char* name;
        std::string log;
        double maxGap;
        const char* coordinates;
        std::vector<Row> rows;
    } cases[] = {
        {"a quarter of the way between two fixes",
         LatLong(0, 0, 0, 2.0, 50.0) + Depth(0, 0, 250, 12.34) + LatLong(0, 1, 0, 2.0004, 50.0008),
         kDefaultMaxGapSeconds,
         "latitude,longitude",
         {{"2018-06-14T10:00:00.250Z", {{50.0002, 2.0001}}, "12.34", ""}}},
        {"before the first fix and after the last",
         Depth(0, 0, 0, 5.0) + LatLong(0, 1, 0, 2.0, 50.0) + LatLong(0, 2, 0, 2.0001, 50.0) +
             Depth(0, 2, 500, 6.0),
         kDefaultMaxGapSeconds,
         "latitude,longitude",
         {{"2018-06-14T10:00:00.000Z", {}, "5.00", ""},
          {"2018-06-14T10:00:02.500Z", {}, "6.00", ""}}},
        {"fixes 4 s apart, past the 3 s default",
         LatLong(0, 0, 0, 2.0, 50.0) + Depth(0, 2, 0, 7.0) + LatLong(0, 4, 0, 2.0004, 50.0),
         kDefaultMaxGapSeconds,
         "latitude,longitude",
         {{"2018-06-14T10:00:02.000Z", {}, "7.00", ""}}},
        {"the same fixes within a 4 s limit",
         LatLong(0, 0, 0, 2.0, 50.0) + Depth(0, 2, 0, 7.0) + LatLong(0, 4, 0, 2.0004, 50.0),
         4.0,
         "latitude,longitude",
         {{"2018-06-14T10:00:02.000Z", {{50.0, 2.0002}}, "7.00", ""}}},
        {"at a fix's own time, however far the next",
         LatLong(0, 0, 0, 2.0, 50.0) + Depth(0, 0, 0, 8.0) + LatLong(0, 30, 0, 3.0, 51.0),
         kDefaultMaxGapSeconds,
         "latitude,longitude",
         {{"2018-06-14T10:00:00.000Z", {{50.0, 2.0}}, "8.00", ""}}},
        {"an event becomes a named point",
         LatLong(0, 0, 0, 2.0, 50.0) + Event(0, 0, 500, 7) + LatLong(0, 1, 0, 2.0002, 50.0002),
         kDefaultMaxGapSeconds,
         "latitude,longitude",
         {{"2018-06-14T10:00:00.500Z", {{50.0001, 2.0001}}, "", "EVENT # 7"}}},
        {"west and south",
         LatLong(0, 0, 0, -70.5, -33.0) + Depth(0, 0, 500, 20.0) +
             LatLong(0, 1, 0, -70.5004, -33.0002),
         kDefaultMaxGapSeconds,
         "latitude,longitude",
         {{"2018-06-14T10:00:00.500Z", {{-33.0001, -70.5002}}, "20.00", ""}}},
        {"across the antimeridian the short way",
         LatLong(0, 0, 0, 179.9999, -17.0) + Depth(0, 0, 250, 30.0) +
             LatLong(0, 1, 0, -179.9999, -17.0),
         kDefaultMaxGapSeconds,
         "latitude,longitude",
         {{"2018-06-14T10:00:00.250Z", {{-17.0, 179.99995}}, "30.00", ""}}},
        {"a grid log as logged, X first",
         Grid(0, 0, 0, 500000.0, 6200000.0) + Depth(0, 0, 500, 9.99) +
             Grid(0, 1, 0, 500020.0, 6200040.0),
         kDefaultMaxGapSeconds,
         "x,y",
         {{"2018-06-14T10:00:00.500Z", {{500010.0, 6200020.0}}, "9.99", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurveyExportOptions options;
        options.maxGapSeconds = c.maxGap;
        const Exported e = Export(c.log, "out.csv", options);
        ASSERT_EQ(e.result, ExportResult::Done) << e.error;
        const Rows rows = ReadCsv(e.text);
        ASSERT_EQ(rows.size(), c.rows.size() + 1);
        EXPECT_EQ(rows[0][1] + "," + rows[0][2], c.coordinates);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Row& want = c.rows[i];
            const std::vector<std::string>& got = rows[i + 1];
            ASSERT_EQ(got.size(), 9U);
            EXPECT_EQ(got[0], want.time);
            if (want.position) {
                ASSERT_TRUE(Number(got[1]) && Number(got[2])) << got[1] << "," << got[2];
                EXPECT_NEAR(*Number(got[1]), want.position->first, 1e-9);
                EXPECT_NEAR(*Number(got[2]), want.position->second, 1e-9);
            } else {
                EXPECT_EQ(got[1] + got[2], "");
            }
            EXPECT_EQ(got[3], want.depth);
            EXPECT_EQ(got[8], want.event);
        }
    }
}

// Every value of a sounding comes back from a CSV reader as it was logged, under the header.
TEST_F(SurveyExportTest, TheCsvRoundTripsThroughACsvReader) {
    const Exported e =
        Export(LatLong(0, 0, 0, 2.0, 50.0) + Depth(0, 0, 0, 12.34, 3.0, -1.5, 0.25F, 77) +
                   Depth(0, 9, 0, -0.5, 0.0, 0.0, 0.0F, 255) + Event(0, 9, 1, -3),
               "out.csv");
    ASSERT_EQ(e.result, ExportResult::Done) << e.error;
    EXPECT_EQ(e.text.find('\n'), e.text.find("\r\n") + 1) << "CR LF line ends";
    const Rows rows = ReadCsv(e.text);
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"time", "latitude", "longitude", "depth", "qa",
                                                 "heave", "pitch", "roll", "event"}));
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"2018-06-14T10:00:00.000Z", "50.00000000", "2.00000000",
                                        "12.34", "77", "0.25", "3.00", "-1.50", ""}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"2018-06-14T10:00:09.000Z", "", "", "-0.50", "255",
                                                 "0.00", "0.00", "0.00", ""}));
    EXPECT_EQ(rows[3], (std::vector<std::string>{"2018-06-14T10:00:09.001Z", "", "", "", "", "", "",
                                                 "", "EVENT # -3"}));
    EXPECT_EQ(e.summary.soundings, 2U);
    EXPECT_EQ(e.summary.positioned, 1U);
    EXPECT_EQ(e.summary.events, 1U);
}

// Fixes at 0 and 1 s, a gap, 9 and 10 s, a gap, and a lone fix at 20 s; a sounding in the
// first stretch, one in the first gap, an event in the first stretch.
std::string TrackLog() {
    return LatLong(0, 0, 0, 2.0, 50.0, 1.5F, 1234) + Depth(0, 0, 500, 12.34) + Event(0, 0, 750, 3) +
           LatLong(0, 1, 0, 2.0002, 50.0002) + Depth(0, 5, 0, 4.0) +
           LatLong(0, 9, 0, 2.001, 50.001) + LatLong(0, 10, 0, 2.0012, 50.0012) +
           LatLong(0, 20, 0, 2.002, 50.002);
}

bool IsPosition(const nlohmann::json& p) {
    return p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number() &&
           std::fabs(p[0].get<double>()) <= 180.0 && std::fabs(p[1].get<double>()) <= 90.0;
}

// RFC 7946, read back by a JSON parser: a FeatureCollection of Features, each with a geometry
// (or null) and properties; positions longitude first, numbers as numbers; a LineString of two
// positions or more for each unbroken stretch of the track.
TEST_F(SurveyExportTest, GeoJsonFollowsRfc7946) {
    const Exported e = Export(TrackLog(), "out.geojson");
    ASSERT_EQ(e.result, ExportResult::Done) << e.error;
    const nlohmann::json doc = nlohmann::json::parse(e.text);
    EXPECT_EQ(doc.at("type"), "FeatureCollection");
    EXPECT_FALSE(doc.contains("crs"));
    const nlohmann::json& features = doc.at("features");
    ASSERT_TRUE(features.is_array());
    std::vector<nlohmann::json> soundings, events, tracks;
    for (const nlohmann::json& f : features) {
        ASSERT_EQ(f.at("type"), "Feature");
        ASSERT_TRUE(f.contains("geometry") && f.at("properties").is_object());
        const nlohmann::json& g = f.at("geometry");
        if (!g.is_null()) {
            if (g.at("type") == "Point") {
                EXPECT_TRUE(IsPosition(g.at("coordinates"))) << g;
            } else {
                ASSERT_EQ(g.at("type"), "LineString");
                ASSERT_GE(g.at("coordinates").size(), 2U);
                for (const nlohmann::json& p : g.at("coordinates")) EXPECT_TRUE(IsPosition(p));
            }
        }
        const std::string kind = f.at("properties").at("kind");
        (kind == "sounding" ? soundings : kind == "event" ? events : tracks).push_back(f);
    }
    ASSERT_EQ(soundings.size(), 2U);
    const nlohmann::json& first = soundings[0];
    EXPECT_NEAR(first.at("geometry").at("coordinates")[0].get<double>(), 2.0001, 1e-9);
    EXPECT_NEAR(first.at("geometry").at("coordinates")[1].get<double>(), 50.0001, 1e-9);
    EXPECT_TRUE(first.at("properties").at("depth").is_number());
    EXPECT_DOUBLE_EQ(first.at("properties").at("depth").get<double>(), 12.34);
    EXPECT_EQ(first.at("properties").at("qa"), 100);
    EXPECT_EQ(first.at("properties").at("time"), "2018-06-14T10:00:00.500Z");
    EXPECT_TRUE(soundings[1].at("geometry").is_null());

    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].at("properties").at("name"), "EVENT # 3");
    EXPECT_NEAR(events[0].at("geometry").at("coordinates")[0].get<double>(), 2.00015, 1e-9);

    // The lone fix at 20 s makes no LineString.
    ASSERT_EQ(tracks.size(), 2U);
    EXPECT_EQ(tracks[0].at("geometry").at("coordinates"),
              nlohmann::json::parse("[[2,50],[2.0002,50.0002]]"));
    EXPECT_EQ(tracks[1].at("properties").at("start"), "2018-06-14T10:00:09.000Z");
    EXPECT_EQ(tracks[1].at("properties").at("end"), "2018-06-14T10:00:10.000Z");
}

// A track across 180 degrees, eastward and back west, is cut at the meridian each time (RFC 7946,
// 3.1.9): the step from 179.9998 E, 50 N to 179.9998 W, 50.0002 N crosses halfway, at 50.0001 N,
// half a second after the first fix. A sounding there sits on the short way round too, on the
// meridian, which the RFC's longitudes give as -180.
TEST_F(SurveyExportTest, GeoJsonTracksAreCutAtTheAntimeridian) {
    const std::string log = LatLong(0, 0, 0, 179.9998, 50.0) + Depth(0, 0, 500, 5.0) +
                            LatLong(0, 1, 0, -179.9998, 50.0002) +
                            LatLong(0, 2, 0, -179.9994, 50.0006) +
                            LatLong(0, 3, 0, 179.9998, 50.0010);
    const Exported e = Export(log, "out.geojson");
    ASSERT_EQ(e.result, ExportResult::Done) << e.error;
    const nlohmann::json doc = nlohmann::json::parse(e.text);
    std::vector<nlohmann::json> tracks;
    for (const nlohmann::json& f : doc.at("features")) {
        if (f.at("properties").at("kind") == "track") tracks.push_back(f);
        if (f.at("properties").at("kind") == "sounding") {
            EXPECT_EQ(f.at("geometry").at("coordinates"),
                      nlohmann::json::parse("[-180.0,50.0001]"));
        }
    }
    ASSERT_EQ(tracks.size(), 3U);
    const auto coordinates = [&](std::size_t i) {
        return tracks[i].at("geometry").at("coordinates");
    };
    EXPECT_EQ(coordinates(0), nlohmann::json::parse("[[179.9998,50.0],[180.0,50.0001]]"));
    // From 179.9994 W, 50.0006 N to 179.9998 E, 50.0010 N, 0.0008 degrees west: the meridian
    // 0.0006 of them, three quarters of the way, at 50.0009 N and 2.75 s.
    const double latitude = 50.0009;
    ASSERT_EQ(coordinates(1).size(), 4U);
    EXPECT_EQ(coordinates(1)[0], nlohmann::json::parse("[-180.0,50.0001]"));
    EXPECT_EQ(coordinates(1)[2], nlohmann::json::parse("[-179.9994,50.0006]"));
    EXPECT_DOUBLE_EQ(coordinates(1)[3][0].get<double>(), -180.0);
    EXPECT_NEAR(coordinates(1)[3][1].get<double>(), latitude, 1e-8);
    EXPECT_DOUBLE_EQ(coordinates(2)[0][0].get<double>(), 180.0);
    EXPECT_EQ(tracks[0].at("properties").at("end"), "2018-06-14T10:00:00.500Z");
    EXPECT_EQ(tracks[1].at("properties").at("start"), "2018-06-14T10:00:00.500Z");
    EXPECT_EQ(tracks[1].at("properties").at("end"), "2018-06-14T10:00:02.750Z");
    EXPECT_EQ(tracks[2].at("properties").at("end"), "2018-06-14T10:00:03.000Z");
}

// Each element's children in the order the GPX 1.1 schema's sequence gives them.
const std::vector<std::pair<std::string, std::vector<std::string>>> kGpxOrder = {
    {"gpx", {"metadata", "wpt", "rte", "trk", "extensions"}},
    {"wpt",
     {"ele", "time", "magvar", "geoidheight", "name", "cmt", "desc", "src", "link", "sym", "type",
      "fix", "sat", "hdop", "vdop", "pdop", "ageofdgpsdata", "dgpsid", "extensions"}},
    {"trk", {"name", "cmt", "desc", "src", "link", "number", "type", "extensions", "trkseg"}},
    {"trkseg", {"trkpt", "extensions"}},
};

std::string Name(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}
std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// Checks the order of the element's children against the schema, and counts every element.
void CheckGpxElement(xmlNode* node, std::map<std::string, int>& counts) {
    std::string name = Name(node);
    ++counts[name];
    const std::string rule = name == "trkpt" ? "wpt" : name;
    const auto order = std::find_if(kGpxOrder.begin(), kGpxOrder.end(),
                                    [&](const auto& r) { return r.first == rule; });
    if (name == "wpt" || name == "trkpt") {
        const double lat = std::stod(Attribute(node, "lat"));
        const double lon = std::stod(Attribute(node, "lon"));
        EXPECT_TRUE(lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon < 180.0) << name;
    }
    std::size_t at = 0;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (order != kGpxOrder.end()) {
            const auto& names = order->second;
            const auto found =
                std::find(names.begin() + static_cast<long>(at), names.end(), Name(child));
            EXPECT_NE(found, names.end()) << Name(child) << " out of order in " << name;
            if (found != names.end()) at = static_cast<std::size_t>(found - names.begin());
        }
        CheckGpxElement(child, counts);
    }
}

// GPX 1.1 read back by an XML parser: the root with its version, creator and namespace, the
// event as a waypoint, the track in three segments (a lone fix is a segment too), every
// element in the schema's order.
TEST_F(SurveyExportTest, GpxParsesWithTheSchemasOrder) {
    const Exported e = Export(TrackLog(), "out.gpx");
    ASSERT_EQ(e.result, ExportResult::Done) << e.error;
    xmlDoc* doc = xmlReadMemory(e.text.data(), static_cast<int>(e.text.size()), "out.gpx", nullptr,
                                XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr) << e.text;
    xmlNode* root = xmlDocGetRootElement(doc);
    EXPECT_EQ(Name(root), "gpx");
    ASSERT_NE(root->ns, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->ns->href),
                 "http://www.topografix.com/GPX/1/1");
    EXPECT_EQ(Attribute(root, "version"), "1.1");
    EXPECT_FALSE(Attribute(root, "creator").empty());
    std::map<std::string, int> counts;
    CheckGpxElement(root, counts);
    EXPECT_EQ(counts["wpt"], 1);
    EXPECT_EQ(counts["trk"], 1);
    EXPECT_EQ(counts["trkseg"], 3);
    EXPECT_EQ(counts["trkpt"], 5);
    xmlNode* wpt = root->children;
    while (wpt != nullptr && (wpt->type != XML_ELEMENT_NODE || Name(wpt) != "wpt")) wpt = wpt->next;
    ASSERT_NE(wpt, nullptr);
    EXPECT_NEAR(std::stod(Attribute(wpt, "lon")), 2.00015, 1e-9);
    // The first fix came with a depth of 12.34 m, in the track point extension; the others with
    // none. No point gives an elevation: the log cannot tell it is above sea level.
    EXPECT_EQ(counts["ele"], 0);
    EXPECT_EQ(counts["gpxtpx:depth"] + counts["depth"], 1);
    EXPECT_NE(
        e.text.find("<trkpt lat=\"50.00000000\" lon=\"2.00000000\"><time>2018-06-14T10:00:00.000Z"
                    "</time><extensions><gpxtpx:TrackPointExtension><gpxtpx:depth>12.34"
                    "</gpxtpx:depth></gpxtpx:TrackPointExtension></extensions></trkpt>"),
        std::string::npos)
        << e.text;
    xmlChar* text = xmlNodeGetContent(wpt);
    EXPECT_STREQ(reinterpret_cast<const char*>(text), "2018-06-14T10:00:00.750ZEVENT # 3");
    xmlFree(text);
    xmlFreeDoc(doc);
}

// PROJ's own test data for +proj=utm +zone=32: 12 E 56 N is easting 687071.43910944, northing
// 6210141.32674801 (on GRS80, within 0.1 mm of WGS 84 there). Zone 32 is given: by its
// longitude alone the point lies on the edge of zone 33.
TEST_F(SurveyExportTest, UtmMatchesProjsOwnTestDataWithinAMillimetre) {
    const std::string log = LatLong(0, 0, 0, 12.0, 56.0) + Depth(0, 0, 0, 10.0);
    SurveyExportOptions options;
    options.coordinates = UtmZone(32);
    const Exported csv = Export(log, "utm.csv", options);
    ASSERT_EQ(csv.result, ExportResult::Done) << csv.error;
    const Rows rows = ReadCsv(csv.text);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0][1] + "," + rows[0][2], "easting,northing");
    EXPECT_NEAR(std::stod(rows[1][1]), 687071.43910944, 0.001);
    EXPECT_NEAR(std::stod(rows[1][2]), 6210141.32674801, 0.001);
    EXPECT_NE(csv.summary.coordinates.find("EPSG:32632"), std::string::npos);

    const Exported json = Export(log, "utm.geojson", options);
    ASSERT_EQ(json.result, ExportResult::Done) << json.error;
    const nlohmann::json doc = nlohmann::json::parse(json.text);
    EXPECT_EQ(doc.at("crs").at("properties").at("name"), "urn:ogc:def:crs:EPSG::32632");
    const nlohmann::json& at = doc.at("features")[0].at("geometry").at("coordinates");
    EXPECT_NEAR(at[0].get<double>(), 687071.43910944, 0.001);
    EXPECT_NEAR(at[1].get<double>(), 6210141.32674801, 0.001);

    // Zone and hemisphere from the first fix: 70.5 W is zone 19, 33 S the south, EPSG:32719.
    SurveyExportOptions fromData;
    fromData.coordinates.kind = Coordinates::Kind::UtmFromData;
    const Exported south =
        Export(LatLong(0, 0, 0, -70.5, -33.0) + Depth(0, 0, 0, 1.0), "south.csv", fromData);
    ASSERT_EQ(south.result, ExportResult::Done) << south.error;
    EXPECT_NE(south.summary.coordinates.find("EPSG:32719"), std::string::npos)
        << south.summary.coordinates;
}

// A grid log whose system the surveyor names keeps its coordinates as logged, and says which
// they are: the GeoJSON's crs member, the CSV's .prj beside it (the system's well-known text,
// ending in its EPSG code), and the CSV's column types in its .csvt. A geographic CSV's .prj
// is WGS 84's.
TEST_F(SurveyExportTest, AGridLogNamesItsSystemWithoutConvertingIt) {
    const std::string grid = Grid(0, 0, 0, 500000.0, 6200000.0) + Depth(0, 0, 0, 9.99);
    SurveyExportOptions named;
    named.coordinates.gridEpsg = 25832;
    const Exported geojson = Export(grid, "grid.geojson", named);
    ASSERT_EQ(geojson.result, ExportResult::Done) << geojson.error;
    const nlohmann::json doc = nlohmann::json::parse(geojson.text);
    EXPECT_EQ(doc.at("crs").at("properties").at("name"), "urn:ogc:def:crs:EPSG::25832");
    EXPECT_EQ(doc.at("features")[0].at("geometry").at("coordinates"),
              nlohmann::json::parse("[500000.0,6200000.0]"));
    EXPECT_EQ(geojson.summary.coordinates, "ETRS89 / UTM zone 32N (EPSG:25832), as logged");

    const Exported csv = Export(grid, "grid.csv", named);
    ASSERT_EQ(csv.result, ExportResult::Done) << csv.error;
    EXPECT_EQ(ReadCsv(csv.text)[1][1] + "," + ReadCsv(csv.text)[1][2], "500000.000,6200000.000");
    const std::string prj = ScratchDir::Read(dir.Path("grid.prj"));
    EXPECT_EQ(prj.rfind("PROJCS[\"ETRS89 / UTM zone 32N\",", 0), 0U) << prj;
    EXPECT_TRUE(prj.ends_with("AUTHORITY[\"EPSG\",\"25832\"]]")) << prj;
    EXPECT_EQ(ScratchDir::Read(dir.Path("grid.csvt")),
              "\"DateTime\",\"Real\",\"Real\",\"Real\",\"Integer\",\"Real\",\"Real\",\"Real\","
              "\"String\"\r\n");

    ASSERT_EQ(Export(LatLong(0, 0, 0, 2.0, 50.0), "day.csv").result, ExportResult::Done);
    const std::string wgs84 = ScratchDir::Read(dir.Path("day.prj"));
    EXPECT_EQ(wgs84.rfind("GEOGCS[\"WGS 84\",", 0), 0U) << wgs84;
    EXPECT_TRUE(wgs84.ends_with("AUTHORITY[\"EPSG\",\"4326\"]]")) << wgs84;
    // Grid positions of no named system get no .prj: nothing could be said of them.
    ASSERT_EQ(Export(grid, "plain.csv").result, ExportResult::Done);
    EXPECT_FALSE(fs::exists(dir.Path("plain.prj")));
    EXPECT_TRUE(fs::exists(dir.Path("plain.csvt")));
}

// Positions that cannot go out as asked: a clear reason, and no file.
TEST_F(SurveyExportTest, ImpossibleCoordinatesAreRefusedBeforeAnyFile) {
    const std::string geographic = LatLong(0, 0, 0, 2.0, 50.0) + Depth(0, 0, 0, 1.0);
    const std::string grid = Grid(0, 0, 0, 500000.0, 6200000.0) + Depth(0, 0, 0, 1.0);
    Coordinates fromData;
    fromData.kind = Coordinates::Kind::UtmFromData;
    Coordinates epsg4326;
    epsg4326.kind = Coordinates::Kind::Epsg;
    epsg4326.epsg = 4326;
    Coordinates unknown = epsg4326;
    unknown.epsg = 999999;
    Coordinates gridIn4326;
    gridIn4326.gridEpsg = 4326;
    Coordinates gridIn25832;
    gridIn25832.gridEpsg = 25832;
    const struct {
        std::string log;
        const char* name;
        Coordinates coordinates;
        const char* reason;
    } cases[] = {
        {grid, "a.csv", fromData, "grid coordinates already"},
        {grid, "b.gpx", {}, "GPX holds latitude and longitude"},
        {geographic, "c.gpx", UtmZone(31), "GPX holds WGS 84 latitude and longitude only"},
        {geographic, "d.csv", epsg4326, "EPSG:4326 (WGS 84) is not a projected"},
        {geographic, "e.csv", unknown, "EPSG:999999 is not a coordinate system"},
        {Depth(0, 0, 0, 1.0), "f.csv", fromData, "no position to choose a UTM zone from"},
        {grid, "g.geojson", gridIn4326, "EPSG:4326 (WGS 84) is not a projected"},
        {geographic, "h.csv", gridIn25832, "named for grid positions only"},
    };
    for (const auto& c : cases) {
        SurveyExportOptions options;
        options.coordinates = c.coordinates;
        const Exported e = Export(c.log, c.name, options);
        EXPECT_EQ(e.result, ExportResult::Failed) << c.name;
        EXPECT_NE(e.error.find(c.reason), std::string::npos) << c.name << ": " << e.error;
        EXPECT_FALSE(fs::exists(dir.Path(c.name))) << c.name;
    }
}

// A progress window whose Cancel is pressed at its first step.
class CancelAtOnce : public ProgressWindow {
  public:
    bool Step(std::uint64_t done) override {
        steps.push_back(done);
        return false;
    }
    std::vector<std::uint64_t> steps;
};

// Cancelled half way: the file there before is left whole and no scratch file stays.
TEST_F(SurveyExportTest, ACancelLeavesTheOldFileAlone) {
    std::string log = LatLong(0, 0, 0, 2.0, 50.0);
    for (int i = 0; i < 40000; ++i) log += Depth(0, 0, 0, 1.0);
    dir.Write("out.geojson", "old");
    CancelAtOnce progress;
    const Exported e = Export(log, "out.geojson", {}, &progress);
    EXPECT_EQ(e.result, ExportResult::Cancelled);
    EXPECT_EQ(e.text, "old");
    ASSERT_EQ(progress.steps.size(), 1U);
    // The first look comes after 16384 soundings, read with the fix before them, in the first
    // of two passes over the log (the soundings, then the track).
    EXPECT_EQ(progress.steps[0], (1U + 16384U) * 40U / 2U);
    EXPECT_TRUE(ScratchDir::Hidden(dir.Dir()).empty());
}

// The Export command offers the three formats beside the raw ones; such a name asks how to
// place the soundings, and a cancel there exports nothing.
TEST(SurveyExportCommand, TheExportCommandAsksHowAndWritesTheFormatOfTheName) {
    ScratchDir dir("survey-command");
    const std::string log =
        dir.Write("day.dlo", LatLong(0, 0, 0, 12.0, 56.0) + Depth(0, 0, 0, 10.0));
    DocFixture f;
    f.ui.chosenFile = log;
    f.ui.answers = {true};
    f.doc->OnLogFilename();

    f.ui.surveyExportDialog = [](SurveyExportOptions& options) {
        options.coordinates = UtmZone(32);
        return true;
    };
    f.ui.chosenFile = dir.Path("day.CSV");
    f.doc->OnExport();
    EXPECT_NE(f.ui.fileChoices.back().filter.find("(*.s2k);;Tidewicker HEX (*.hex);;"),
              std::string::npos);
    for (const char* type : {"(*.csv)", "(*.geojson)", "(*.gpx)"}) {
        EXPECT_NE(f.ui.fileChoices.back().filter.find(type), std::string::npos) << type;
    }
    ASSERT_EQ(f.ui.surveyExportFormats, std::vector<SurveyFormat>{SurveyFormat::Csv});
    const Rows rows = ReadCsv(ScratchDir::Read(dir.Path("day.CSV")));
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_NEAR(std::stod(rows[1][1]), 687071.439, 0.001);

    f.ui.surveyExportDialog = [](SurveyExportOptions&) { return false; };
    f.ui.chosenFile = dir.Path("day.gpx");
    f.doc->OnExport();
    EXPECT_FALSE(fs::exists(dir.Path("day.gpx")));
    EXPECT_TRUE(f.ui.messages.empty());
    f.doc->CloseLog();
}

// A run's log, named after its survey line by logging by line, gives the line to each sounding
// and event: a last CSV column and a GeoJSON property. Any other name gives none.
TEST_F(SurveyExportTest, ARunsLogCarriesItsLineOnEachSounding) {
    const std::string logPath =
        dir.Write("L07_run2.dlo", LatLong(0, 0, 0, 2.0, 50.0) + Depth(0, 0, 500, 12.34) +
                                      Event(0, 0, 750, 3) + LatLong(0, 1, 0, 2.0002, 50.0002));
    std::string error;
    const std::string csvPath = dir.Path("run.csv");
    ASSERT_EQ(
        ExportSurvey(logPath, CLogFile::kWholeFile, csvPath, SurveyFormat::Csv, {}, nullptr, error),
        ExportResult::Done)
        << error;
    const Rows rows = ReadCsv(ScratchDir::Read(csvPath));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].back(), "line");
    EXPECT_EQ(rows[0].size(), 10u);
    EXPECT_EQ(rows[1].back(), "L07");
    EXPECT_EQ(rows[1][3], "12.34");
    EXPECT_EQ(rows[2].back(), "L07");
    EXPECT_EQ(rows[2][8], "EVENT # 3");
    // The column types beside it name the line's column too.
    EXPECT_EQ(ScratchDir::Read(dir.Path("run.csvt")),
              "\"DateTime\",\"Real\",\"Real\",\"Real\",\"Integer\",\"Real\",\"Real\",\"Real\","
              "\"String\",\"String\"\r\n");

    const std::string jsonPath = dir.Path("run.geojson");
    ASSERT_EQ(ExportSurvey(logPath, CLogFile::kWholeFile, jsonPath, SurveyFormat::GeoJson, {},
                           nullptr, error),
              ExportResult::Done)
        << error;
    const nlohmann::json doc = nlohmann::json::parse(ScratchDir::Read(jsonPath));
    int withLine = 0;
    for (const nlohmann::json& f : doc.at("features")) {
        const nlohmann::json& properties = f.at("properties");
        if (properties.at("kind") == "track") {
            EXPECT_FALSE(properties.contains("line"));
            continue;
        }
        EXPECT_EQ(properties.at("line"), "L07");
        ++withLine;
    }
    EXPECT_EQ(withLine, 2);

    const struct {
        const char* path;
        const char* line;
    } names[] = {
        {"/data/day 2/L07_run2.dlo", "L07"},
        {"North 3_run12.dlo", "North 3"},
        {"C:\\survey\\X_1_run1.dlo", "X_1"},
        {"survey.dlo", ""},
        {"L07_run.dlo", ""},
        {"L07_run2a.dlo", ""},
        {"_run2.dlo", ""},
        {"L07_run2.csv", ""},
        {"a,b_run1.dlo", ""},
    };
    for (const auto& n : names) EXPECT_EQ(LineOfRunLog(n.path), n.line) << n.path;
}

}  // namespace
}  // namespace pelm::test
