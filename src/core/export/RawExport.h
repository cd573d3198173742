#pragma once

#include <string>

#include "export/ExportFile.h"

namespace pelm {

class CLogFile;
class CPelmData;
class ProgressWindow;

// Writes every record of the log, from its start, as one export line each into path, reading
// through record: the Tidewicker HEX dump when hex, else the Tidewicker ASCII list. The lines go
// to a scratch file beside path that replaces path only when all of it is written, so a
// cancelled or failed export leaves no partial file behind. A path that ExportTargetProblem
// refuses is left alone and gives Failed. The log is left where reading stopped. On Failed,
// error names the file and the system's reason.
ExportResult ExportLog(CLogFile& log, CPelmData& record, const std::string& path, bool hex,
                       ProgressWindow* progress, std::string& error);

}  // namespace pelm
