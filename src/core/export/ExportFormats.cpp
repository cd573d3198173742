/*
 * Holds the table of export formats and picks from it by a target's extension. The dialog's
 * filter, the name-to-format dispatch and each format's writer all come from kFormats. Each row's
 * writer is a template instance, so a plain function pointer fits ExportWriter: WriteRecords opens
 * the log and writes one line per record, and WriteSurvey hands the job to ExportSurvey with its
 * format. ExportFormatForName walks the rows in order, so the first row that claims an extension
 * wins, and it falls back on the single Otherwise row.
 */
#include "export/ExportFormats.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "document/PelmData.h"
#include "export/RawExport.h"

namespace pelm {

namespace {

// The raw exports fill no summary; kHex goes to ExportLog as its hex flag.
template <bool kHex>
ExportResult WriteRecords(const ExportJob& job, std::string& error, SurveySummary* /*summary*/) {
    // Only the first logSize bytes are read; a failed open returns Failed with the log's own
    // reason.
    CLogFile log;
    if (!log.OpenForReading(job.logPath, job.logSize)) {
        error = log.ErrorText();
        return ExportResult::Failed;
    }
    CPelmData record;
    return ExportLog(log, record, job.path, kHex, job.progress, error);
}

template <SurveyFormat kFormat>
ExportResult WriteSurvey(const ExportJob& job, std::string& error, SurveySummary* summary) {
    return ExportSurvey(job.logPath, job.logSize, job.path, kFormat, job.options, job.progress,
                        error, summary);
}

// A new format is a row here and its writer; the dialog, both dispatches and the usage lines
// follow. A survey format's writer is a SurveyWriter, which MakeWriter in SurveyExport.cpp
// makes for its SurveyFormat.
constexpr std::array kFormats{
    ExportFormat{"Tidewicker ASCII", "s2k", ExtensionMatch::Otherwise, "Tidewicker ASCII",
                 WriteRecords<false>, std::nullopt},
    ExportFormat{"Tidewicker HEX", "hex", ExtensionMatch::HoldsLowerCase, "Tidewicker HEX",
                 WriteRecords<true>, std::nullopt},
    ExportFormat{"CSV", "csv", ExtensionMatch::AnyCase, "Soundings with positions, CSV",
                 WriteSurvey<SurveyFormat::Csv>, SurveyFormat::Csv},
    ExportFormat{"GeoJSON", "geojson", ExtensionMatch::AnyCase,
                 "Soundings, track and events, GeoJSON", WriteSurvey<SurveyFormat::GeoJson>,
                 SurveyFormat::GeoJson},
    ExportFormat{"GPX", "gpx", ExtensionMatch::AnyCase, "Track and events, GPX",
                 WriteSurvey<SurveyFormat::Gpx>, SurveyFormat::Gpx},
#ifdef PELMLOG_WITH_GDAL
    // Through GDAL, which the Windows build has not: there these two are absent.
    ExportFormat{"GeoPackage", "gpkg", ExtensionMatch::AnyCase,
                 "Soundings, track and events, GeoPackage", WriteSurvey<SurveyFormat::GeoPackage>,
                 SurveyFormat::GeoPackage},
    ExportFormat{"Depth surface", "tif", ExtensionMatch::AnyCase,
                 "Depth surface and contours, GeoTIFF", WriteSurvey<SurveyFormat::Surface>,
                 SurveyFormat::Surface},
#endif
};
// Exactly one Otherwise row is required: ExportFormatForName dereferences that row's address
// unchecked.
static_assert(std::count_if(kFormats.begin(), kFormats.end(),
                            [](const ExportFormat& format) {
                                return format.match == ExtensionMatch::Otherwise;
                            }) == 1,
              "one format takes the names no other takes");

std::string LowerCase(std::string text) {
    // Each char goes through unsigned char, as std::tolower needs a value an unsigned char can
    // hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// HoldsLowerCase matches anywhere in the extension, in case as written: "hexa" and "xhex" hold
// "hex", while "HEX" does not. Otherwise claims nothing, so that row is reached only as the
// fallback.
bool Claims(const ExportFormat& format, const std::string& extension) {
    switch (format.match) {
        case ExtensionMatch::AnyCase:
            return LowerCase(extension) == format.extension;
        case ExtensionMatch::HoldsLowerCase:
            return extension.find(format.extension) != std::string::npos;
        case ExtensionMatch::Otherwise:
            break;
    }
    return false;
}

}  // namespace

std::span<const ExportFormat> ExportFormats() {
    return kFormats;
}

const ExportFormat& ExportFormatForName(const std::string& path) {
    // Example: "runs/day.HEX" gives "HEX", which no row claims (the HEX row wants lower case), so
    // the Otherwise row, Tidewicker ASCII, is returned.
    const std::string extension = ExtensionOf(path);
    const ExportFormat* otherwise = nullptr;
    for (const ExportFormat& format : kFormats) {
        if (Claims(format, extension)) return format;
        if (format.match == ExtensionMatch::Otherwise) otherwise = &format;
    }
    // Not null here, since the static_assert keeps one Otherwise row in the table.
    return *otherwise;
}

std::optional<SurveyFormat> SurveyFormatForName(const std::string& path) {
    return ExportFormatForName(path).survey;
}

std::string ExportDialogFilter() {
    std::string filter;
    for (const ExportFormat& format : kFormats) {
        // Separators go only between rows, giving "Tidewicker ASCII (*.s2k);;Tidewicker HEX
        // (*.hex);;..." with no trailing ";;".
        if (!filter.empty()) filter += ";;";
        filter += std::string(format.filterText) + " (*." + std::string(format.extension) + ")";
    }
    return filter;
}

std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    // Example: "a.dir/name" has its dot before the slash and gives empty; "a/b.tar.gz" gives "gz".
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder's name, not the file's.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

}  // namespace pelm
