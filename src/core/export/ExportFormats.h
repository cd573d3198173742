#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/LogFile.h"
#include "export/ExportFile.h"
#include "export/SurveyExport.h"

namespace pelm {

class ProgressWindow;

// One export to write: the records in the log's first logSize bytes into the file at path.
struct ExportJob {
    std::string logPath;
    std::uint64_t logSize = CLogFile::kWholeFile;
    std::string path;
    // How a survey format places the soundings; the raw exports take none.
    SurveyExportOptions options;
    ProgressWindow* progress = nullptr;
};

// Writes the job as one format does. A survey format also says what went out, into summary
// when given. On Failed, error says why, naming the file.
using ExportWriter = ExportResult (*)(const ExportJob& job, std::string& error,
                                      SurveySummary* summary);

// How the extension of a target's name asks for a format.
enum class ExtensionMatch {
    AnyCase,         // it is the format's, in any case: "day.CSV"
    HoldsLowerCase,  // it holds the format's in lower case: "out.hexa", but not "out.HEX"
    Otherwise,       // no other format takes it (the name may have no extension at all)
};

// One row of the table of export formats: the File > Export dialog, the extension dispatch of
// the window and of the batch export, and the export's usage lines all read it.
struct ExportFormat {
    std::string_view name;
    // Without the dot; the dialog's filter and the usage lines show it.
    std::string_view extension;
    ExtensionMatch match;
    // The filter's text before its pattern: "Tidewicker HEX" for "Tidewicker HEX (*.hex)".
    std::string_view filterText;
    ExportWriter write;
    // The survey formats carry the soundings with positions, placed as the options say; the
    // raw exports, one line per record, have none.
    std::optional<SurveyFormat> survey;
};

// Every export format, in the order the dialog and the usage lines give them.
std::span<const ExportFormat> ExportFormats();

// The format the name of a target asks for; a name no format claims gets the Otherwise one.
const ExportFormat& ExportFormatForName(const std::string& path);

// The survey format the name asks for, or nothing for a raw export.
std::optional<SurveyFormat> SurveyFormatForName(const std::string& path);

// The File > Export dialog's filter: every format as "Text (*.ext)", joined by ";;".
std::string ExportDialogFilter();

// What follows the last dot of the file name (the path after its last slash or backslash), as
// written; empty when that name has no dot.
std::string ExtensionOf(const std::string& path);

}  // namespace pelm
