/*
 * Runs the command-line export: it parses the arguments into a request, checks that the options
 * fit the format that the output's name selects, checks that the log can be opened, then hands the
 * job to that format's writer and prints a summary for survey formats. The usage text and the
 * lists of output names are built from the table of formats, so they follow whatever rows that
 * table has. Exit code 2 means arguments refused before the log is touched, 1 means the log or the
 * writer failed, and 0 means written.
 */
#include "ExportMain.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "document/LogFile.h"
#include "export/ExportFormats.h"
#include "parse/WholeNumber.h"

namespace pelm {

namespace {

// Which formats a list of outputs names.
enum class Outputs { Raw, Survey, All };

// All takes every row. Otherwise a row matches when whether it has a survey kind agrees with
// asking for Survey, so Raw takes exactly the rows without one.
bool Lists(Outputs outputs, const ExportFormat& format) {
    return outputs == Outputs::All || format.survey.has_value() == (outputs == Outputs::Survey);
}

// "OUT.s2k|OUT.hex" and the like.
std::string OutputNames(Outputs outputs) {
    std::string names;
    for (const ExportFormat& format : ExportFormats()) {
        if (!Lists(outputs, format)) continue;
        if (!names.empty()) names += '|';
        names += "OUT." + std::string(format.extension);
    }
    return names;
}

// ".csv, .geojson and .gpx".
std::string SurveyExtensions() {
    std::vector<std::string> extensions;
    for (const ExportFormat& format : ExportFormats()) {
        if (format.survey) extensions.push_back("." + std::string(format.extension));
    }
    std::string text;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // The last extension is joined with " and " and the others with ", ". With three
        // extensions, i = 1 gives ", " and i = 2 gives " and ". A single extension gets no joiner,
        // and none gives an empty text.
        if (i > 0) text += i + 1 == extensions.size() ? " and " : ", ";
        text += extensions[i];
    }
    return text;
}

// {raw}, {survey} and {extensions} stand for what the table of formats lists.
constexpr std::string_view kExportUsage =
    "usage: pelmlog export LOG.dlo {raw}\n"
    "       pelmlog export LOG.dlo {survey} [--utm | --utm-zone N[N|S] |\n"
    "                      --epsg CODE | --crs EPSG:CODE] [--max-gap SECONDS]\n"
    "  writes every record of LOG.dlo as the Export command does: a Tidewicker HEX dump when\n"
    "  the extension of OUT contains \"hex\", else a Tidewicker ASCII sounding list.\n"
    "  {extensions} get each sounding with the position at its time, interpolated\n"
    "  between the fixes around it, the events as named points and (GeoJSON, GPX) the track;\n"
    "  geographic logs in WGS 84 degrees, grid logs as logged.\n"
    "  --utm                 project to WGS 84 / UTM, zone and hemisphere of the first fix\n"
    "  --utm-zone N[N|S]     project to WGS 84 / UTM zone N (1 to 60), north or south (default:\n"
    "                        the hemisphere of the first fix)\n"
    "  --epsg CODE           project to the projected coordinate system EPSG:CODE\n"
    "  --crs EPSG:CODE       name the projected system a grid log's X and Y are in, without\n"
    "                        converting them: GeoJSON carries it, a CSV gets NAME.prj\n"
    "  --max-gap SECONDS     join fixes at most this far apart (default 3, up to 86400); a\n"
    "                        sounding across a longer gap has no position\n"
    "{gis}";

// The lines of the formats written through GDAL, where this build has them.
constexpr std::string_view kGisUsage =
    "  OUT.gpkg (GeoPackage) holds the layers soundings, track and events in the coordinates\n"
    "  asked for. OUT.tif is a depth surface (GeoTIFF, metres positive down, -9999 where\n"
    "  empty) in a projected system: a geographic log's in UTM of its first fix, a grid log's\n"
    "  in its own (name it with --crs). The soundings in each cell are averaged and joined\n"
    "  linearly in their Delaunay triangles; a cell beyond the reach of every sounding stays\n"
    "  empty. Surface options:\n"
    "  --cell METRES         size of the square cells (default 1)\n"
    "  --contours METRES     contour lines every this many metres of depth, into the layer\n"
    "                        contours of OUT_contours.gpkg beside OUT.tif\n"
    "  --reach METRES        leave cells farther than this from every sounding empty\n"
    "                        (default 25 m or 5 cells, whichever is more)\n";

void Fill(std::string& text, std::string_view mark, const std::string& value) {
    // Only the first occurrence is replaced, and each mark appears once in kExportUsage. The mark
    // must be present: find returning npos makes replace throw std::out_of_range.
    text.replace(text.find(mark), mark.size(), value);
}

std::string ExportUsage() {
    std::string usage(kExportUsage);
    Fill(usage, "{raw}", OutputNames(Outputs::Raw));
    Fill(usage, "{survey}", OutputNames(Outputs::Survey));
    Fill(usage, "{extensions}", SurveyExtensions());
    // The GIS lines are shown only when SurveyFormatForName finds a format for a .tif name.
    Fill(usage, "{gis}", SurveyFormatForName("x.tif") ? std::string(kGisUsage) : std::string());
    return usage;
}

// What the command line asks for.
struct ExportRequest {
    std::string logPath;
    std::string outPath;
    SurveyExportOptions options;
    // Set by any argument that starts with "--", so the surface options count as well; Export
    // refuses it for the raw formats.
    bool surveyOptions = false;
    // Set only by --cell, --contours and --reach, which Export lets through only for the surface
    // format.
    bool surfaceOptions = false;
};

// "32", "32N" or "32S".
bool TakeUtmZone(const std::string& text, Coordinates& coordinates) {
    std::string number = text;
    // A trailing hemisphere letter in either case is taken off and sets south. Without a letter,
    // south keeps the value it had.
    if (!number.empty() && std::string("NnSs").find(number.back()) != std::string::npos) {
        coordinates.south = number.back() == 'S' || number.back() == 's';
        number.pop_back();
    }
    const std::optional<int> zone = NumberIn(number, 1, 60);
    // kind and utmZone are set even on failure, with zone 0. The caller then refuses the whole
    // request, so the half-set coordinates are not used.
    coordinates.kind = Coordinates::Kind::UtmZone;
    coordinates.utmZone = zone.value_or(0);
    return zone.has_value();
}

// The request, or the refusal to print.
std::optional<ExportRequest> ParseRequest(const std::vector<std::string>& args,
                                          std::string& refusal) {
    // Walks args once. An option with a value consumes the next argument through ++i. Any argument
    // not starting with "--" is a file name, kept in the order given.
    ExportRequest request;
    std::vector<std::string> files;
    bool projected = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        // given quotes the next argument in a refusal: "--epsg abc" gives "--epsg needs the whole
        // number of an EPSG code, not "abc"". At the end of args it is empty.
        const std::string given = hasValue ? ", not \"" + value + "\"" : std::string();
        Coordinates& coordinates = request.options.coordinates;
        const bool projection =
            arg == "--utm" || arg == "--utm-zone" || arg == "--epsg" || arg == "--crs";
        // projected is updated only after an argument is handled, so the second of two projection
        // options is refused, even the same option given twice.
        if (projection && projected) {
            refusal = "give one of --utm, --utm-zone, --epsg and --crs";
            return std::nullopt;
        }
        if (arg == "--utm") {
            coordinates.kind = Coordinates::Kind::UtmFromData;
        } else if (arg == "--utm-zone") {
            if (!hasValue || !TakeUtmZone(value, coordinates)) {
                refusal =
                    "--utm-zone needs a zone from 1 to 60, optionally followed by N or S" + given;
                return std::nullopt;
            }
            ++i;
        } else if (arg == "--epsg") {
            const std::optional<int> code = hasValue ? NumberIn(value, 1, 999999) : std::nullopt;
            if (!code) {
                refusal = "--epsg needs the whole number of an EPSG code" + given;
                return std::nullopt;
            }
            coordinates.kind = Coordinates::Kind::Epsg;
            coordinates.epsg = *code;
            ++i;
        } else if (arg == "--crs") {
            // Either case of the prefix is accepted, with at least one character after it: "EPSG:"
            // alone has size 5 and is refused.
            const bool named =
                value.size() > 5 && (value.starts_with("EPSG:") || value.starts_with("epsg:"));
            const std::optional<int> code =
                named ? NumberIn(value.substr(5), 1, 999999) : std::nullopt;
            if (!code) {
                refusal = "--crs needs an EPSG code written EPSG:CODE" + given;
                return std::nullopt;
            }
            // --crs sets only gridEpsg and leaves kind as it was.
            coordinates.gridEpsg = *code;
            ++i;
        } else if (arg == "--max-gap") {
            const std::optional<double> seconds =
                hasValue ? NumberIn(value, 0.0, kMaxMaxGapSeconds) : std::nullopt;
            if (!seconds) {
                refusal = "--max-gap needs a number of seconds from 0 to 86400" + given;
                return std::nullopt;
            }
            request.options.maxGapSeconds = *seconds;
            ++i;
        } else if (arg == "--cell" || arg == "--contours" || arg == "--reach") {
            const std::optional<double> metres =
                hasValue ? NumberIn(value, 0.0, kMaxCellMetres * 10.0) : std::nullopt;
            // The upper bound kMaxCellMetres * 10 applies to all three options. Zero passes the
            // range but is refused for --cell and --reach, while --contours accepts 0.
            if (!metres || (*metres <= 0.0 && arg != "--contours")) {
                refusal = arg + " needs a number of metres more than 0" + given;
                return std::nullopt;
            }
            SurfaceOptions& surface = request.options.surface;
            (arg == "--cell"       ? surface.cell
             : arg == "--contours" ? surface.contourInterval
                                   : surface.reach) = *metres;
            request.surfaceOptions = true;
            ++i;
        } else if (arg.starts_with("--")) {
            refusal = "unknown option \"" + arg + "\"";
            return std::nullopt;
        } else {
            files.push_back(arg);
        }
        // Set only after the option was accepted, so the check above catches the next projection
        // option.
        projected = projected || projection;
        request.surveyOptions = request.surveyOptions || arg.starts_with("--");
    }
    // Exactly two files are needed: the first is the log and the second the output. Options may
    // stand before, between or after them.
    if (files.size() != 2) {
        refusal = "needs a log file and an output file";
        return std::nullopt;
    }
    request.logPath = files[0];
    request.outPath = files[1];
    return request;
}

// The job the request asks for, or false after saying why the log cannot be read.
bool PrepareJob(const ExportRequest& request, const ExportFormat& format, ExportJob& job,
                std::ostream& err) {
    // This CLogFile serves only the checks: the job carries the path, so the writer reads the log
    // on its own. A log that cannot be opened fails with exit 1 before the writer is called.
    CLogFile log;
    if (!log.OpenForReading(request.logPath)) {
        err << "pelmlog export: " << log.ErrorText() << "\n";
        return false;
    }
    job.logPath = request.logPath;
    job.path = request.outPath;
    job.options = request.options;
    if (format.survey) {
        // Records appended meanwhile by a logger still at work are left to the next export.
        job.logSize = log.Size();
        return true;
    }
    // Anything that cannot be read as bytes (a folder, say) is refused before any output.
    std::uint8_t probe[1];
    // An empty log passes without the probe; otherwise at least one byte must come back.
    if (log.Size() > 0 && log.Read(probe) != 1) {
        err << "pelmlog export: cannot read " << request.logPath << "\n";
        return false;
    }
    return true;
}

// Prints, for example, "out.csv: 120 soundings (118 with a position), 3 events; " followed by the
// coordinates text. Track points are added only when the summary has a track, and the surface gets
// a second line only when its text is not empty.
void PrintSummary(const std::string& path, const SurveySummary& summary, std::ostream& out) {
    out << path << ": " << summary.soundings << " soundings (" << summary.positioned
        << " with a position), " << summary.events << " events";
    if (summary.track) out << ", " << summary.trackPoints << " track points";
    out << "; " << summary.coordinates << "\n";
    if (!summary.surface.empty()) out << path << ": " << summary.surface << "\n";
}

// A GIS format's name that no row of this build's table takes: refused rather than written as
// the ASCII list under that name. Empty when the name is fine.
std::string UnwrittenGisName(const std::string& path, const ExportFormat& format) {
    std::string extension = ExtensionOf(path);
    // Lower-casing makes OUT.GPKG or OUT.Tif count too.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Any format with a survey kind passes, and so does any other extension.
    if (format.survey || (extension != "gpkg" && extension != "tif" && extension != "tiff")) {
        return {};
    }
    // A .tiff name in a build with a .tif format is pointed to .tif. Any other gpkg, tif or tiff
    // name reaching here gets the no-GDAL message.
    if (extension == "tiff" && SurveyFormatForName("x.tif"))
        return "a depth surface is named OUT.tif";
    return "this build has no GDAL: it writes no GeoPackage or GeoTIFF";
}

int Export(const ExportRequest& request, std::ostream& out, std::ostream& err) {
    // ExportFormatForName returns a row for any name. The three checks below refuse what that row
    // cannot take, each with exit 2 before the log is opened.
    const ExportFormat& format = ExportFormatForName(request.outPath);
    if (const std::string unwritten = UnwrittenGisName(request.outPath, format);
        !unwritten.empty()) {
        err << "pelmlog export: " << unwritten << "\n";
        return 2;
    }
    if (!format.survey && request.surveyOptions) {
        err << "pelmlog export: --utm, --utm-zone, --epsg, --crs and --max-gap are for "
            << SurveyExtensions() << " exports\n";
        return 2;
    }
    // A raw format's survey is empty and so differs from Surface as well, but raw formats with
    // these options were already refused above, because surveyOptions is set by them too.
    if (format.survey != SurveyFormat::Surface && request.surfaceOptions) {
        err << "pelmlog export: --cell, --contours and --reach are for .tif exports (a depth "
               "surface)\n";
        return 2;
    }
    ExportJob job;
    if (!PrepareJob(request, format, job, err)) return 1;
    std::string error;
    SurveySummary summary;
    // Any result other than Done is a failure, with the writer's reason in error.
    if (format.write(job, error, &summary) != ExportResult::Done) {
        err << "pelmlog export: " << error << "\n";
        return 1;
    }
    if (format.survey) PrintSummary(job.path, summary, out);
    return 0;
}

}  // namespace

// Every row, raw and survey, in table order, joined by "|".
std::string ExportOutputNames() {
    return OutputNames(Outputs::All);
}

int ExportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help is given only when it is the only argument. Among others, "--help" is refused by
    // ParseRequest as an unknown option, and "-h" is taken as a file name.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << ExportUsage();
        return 0;
    }
    std::string refusal;
    const std::optional<ExportRequest> request = ParseRequest(args, refusal);
    if (!request) {
        // A refusal prints the reason and then the full usage.
        err << "pelmlog export: " << refusal << "\n" << ExportUsage();
        return 2;
    }
    return Export(*request, out, err);
}

}  // namespace pelm
