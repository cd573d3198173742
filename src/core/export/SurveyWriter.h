#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "export/ExportFile.h"
#include "export/SoundingTrack.h"

namespace pelm {

class ProgressWindow;

// What the positions written are.
struct CoordinateSystem {
    enum class Kind { Geographic, Grid, Projected };
    Kind kind = Kind::Geographic;
    // Projected only: the system's EPSG code and name.
    int epsg = 0;
    std::string name;
    // The system in the well-known text GIS programs read beside a CSV (a .prj file, in the
    // WKT 1 form with the EPSG code, which they recognise by it); empty for grid coordinates of
    // no named system.
    std::string wkt;
};

// WGS 84 latitude and longitude in that text.
inline constexpr const char* kWgs84Wkt =
    "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563,"
    "AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,"
    "AUTHORITY[\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\","
    "\"9122\"]],AXIS[\"Latitude\",NORTH],AXIS[\"Longitude\",EAST],AUTHORITY[\"EPSG\",\"4326\"]]";

// One export format. The soundings and events come first, in log order; then, for a format
// that wants it, the track: every fix in log order, each gap in it starting a new segment.
class SurveyWriter {
  public:
    virtual ~SurveyWriter() = default;
    // The file: a text format's goes to the ExportFile; a format written through a library
    // (GDAL) opens and puts in place a file of its own, with the same care: a scratch file
    // beside the target that takes its place only when whole.
    virtual bool Open(ExportFile& out, const std::string& path, const std::string& logPath,
                      std::string& error);
    // False once writing failed; the export stops and Finish tells why.
    virtual bool Good(const ExportFile& out) const;
    // After End: puts the file in place. Cancelled when the surveyor cancelled work done here.
    virtual ExportResult Finish(ExportFile& out, std::string& error);
    // Passes over the log that ExportProgress counts; a writer with work after them reports it
    // as a last pass of its own to the window Watch gives, of the total there.
    virtual unsigned Passes() const { return WantsTrack() ? 2U : 1U; }
    virtual void Watch(ProgressWindow* /*window*/, std::uint64_t /*total*/) {}
    // What the surveyor is told besides the counts, for SurveySummary::surface.
    virtual std::string Note() const { return {}; }
    virtual void Begin(ExportFile& out) = 0;
    virtual void Item(ExportFile& out, const SurveyItem& item) = 0;
    virtual bool WantsTrack() const { return false; }
    virtual void TrackPoint(ExportFile& /*out*/, const Fix& /*fix*/, bool /*newSegment*/) {}
    virtual void End(ExportFile& out) = 0;
};

// The text of an event, as the Event command names its waypoint.
std::string EventName(int eventNo);

// Writes the text as it is, into room the caller reserved; returns the end. Inline: it runs
// several times for every line written.
inline char* PutText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Writes a number with the given decimals, or the stand-in when it is no finite number.
// Room needed: kNumberRoom.
constexpr std::size_t kNumberRoom = 350;
char* PutNumber(char* out, double value, int decimals, const char* missing);
// Decimals of a coordinate: degrees to 1 mm or better, metres to the millimetre.
int CoordinateDecimals(CoordinateSystem::Kind kind);

// With a survey line's name (a run's log), each sounding and event carries it: a "line" column
// last in CSV, a "line" property in GeoJSON. Without one the output is as before.
std::unique_ptr<SurveyWriter> MakeCsvWriter(const CoordinateSystem& system,
                                            const std::string& line = {});
std::unique_ptr<SurveyWriter> MakeGeoJsonWriter(const CoordinateSystem& system,
                                                const std::string& line = {});
// Only for longitude and latitude, which is all GPX holds.
std::unique_ptr<SurveyWriter> MakeGpxWriter();
// Through GDAL (GeoPackageExport.cpp, DepthSurfaceExport.cpp; GisExportMissing.cpp refuses both
// where there is no GDAL): a GeoPackage of the layers soundings, track and events, and a depth
// surface as a GeoTIFF with, if asked, its contours.
std::unique_ptr<SurveyWriter> MakeGeoPackageWriter(const CoordinateSystem& system,
                                                   const std::string& line = {});
struct SurfaceOptions;
std::unique_ptr<SurveyWriter> MakeSurfaceWriter(const CoordinateSystem& system,
                                                const SurfaceOptions& surface);

}  // namespace pelm
