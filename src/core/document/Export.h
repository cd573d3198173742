#pragma once

#include <string>

namespace pelm {

class CLogFile;
class CPelmData;
class ProgressWindow;

enum class ExportResult { Done, Cancelled, Failed };

// What follows the last dot of the file name (the path after its last slash or backslash), as
// written; empty when that name has no dot.
std::string ExtensionOf(const std::string& path);

// True when the chosen name asks for the HEX dump: its extension (after the last dot of the
// file name) contains "hex", in lower case only; everything else gets the ASCII list.
bool IsHexExportName(const std::string& path);

// Why an export of the log at logPath may not be written to path, or empty. Refused: the log
// itself under any name (a link, a linked folder) and anything there that is not a regular file
// (a device, a FIFO, a folder). Nothing is opened.
std::string ExportTargetProblem(const std::string& path, const std::string& logPath);

// Writes every record of the log, from its start, as one export line each into path, reading
// through record. The lines go to a scratch file beside path that replaces path only when all
// of it is written, so a cancelled or failed export leaves no partial file behind. A path that
// ExportTargetProblem refuses is left alone and gives Failed. The log is left where reading
// stopped. On Failed, error names the file and the system's reason.
ExportResult ExportLog(CLogFile& log, CPelmData& record, const std::string& path, bool hex,
                       ProgressWindow* progress, std::string& error);

}  // namespace pelm
