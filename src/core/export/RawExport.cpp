/*
 * Copies a log record by record into a text export, formatting each straight into space reserved
 * in the ExportFile and ticking progress once per record, and commits only after the last record.
 */
#include "export/RawExport.h"

#include <cstdint>

#include "document/LogFile.h"
#include "document/PelmData.h"

namespace pelm {

ExportResult ExportLog(CLogFile& log, CPelmData& record, const std::string& path, bool hex,
                       ProgressWindow* progressWindow, std::string& error) {
    ExportFile out;
    if (!out.Open(path, log.Path(), error)) return ExportResult::Failed;
    log.SeekToBegin();
    ExportProgress progress(progressWindow);
    std::uint64_t records = 0;
    while (out.Good() && record.ReadRecord(log)) {
        char* line = out.Reserve(kMaxAsciiLineSize);
        // The formatter returns the count of bytes it wrote, so the file's end moves just past the
        // line.
        out.Advance(line + (hex ? record.FormatHex(line) : record.FormatAscii(line)));
        // out's destructor removes the scratch file.
        if (!progress.Step(0, ++records)) return ExportResult::Cancelled;
    }
    return out.Commit(error) ? ExportResult::Done : ExportResult::Failed;
}

}  // namespace pelm
