#include "ExportMain.h"

#include "document/Export.h"
#include "document/LogFile.h"
#include "document/PelmData.h"

namespace pelm {

namespace {

constexpr const char* kExportUsage =
    "usage: pelmlog export LOG.dlo OUT.s2k|OUT.hex\n"
    "  writes every record of LOG.dlo as the Export command does: a Tidewicker HEX dump when\n"
    "  the extension of OUT contains \"hex\", else a Tidewicker ASCII sounding list\n";

}  // namespace

int ExportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kExportUsage;
        return 0;
    }
    if (args.size() != 2) {
        err << "pelmlog export: needs a log file and an output file\n" << kExportUsage;
        return 2;
    }
    const std::string& logPath = args[0];
    const std::string& outPath = args[1];
    CLogFile log;
    if (!log.OpenForReading(logPath)) {
        err << "pelmlog export: " << log.ErrorText() << "\n";
        return 1;
    }
    // Anything that cannot be read as bytes (a folder, say) is refused before any output.
    std::uint8_t probe[1];
    if (log.Size() > 0 && log.Read(probe) != 1) {
        err << "pelmlog export: cannot read " << logPath << "\n";
        return 1;
    }
    CPelmData record;
    std::string error;
    if (ExportLog(log, record, outPath, IsHexExportName(outPath), nullptr, error) !=
        ExportResult::Done) {
        err << "pelmlog export: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace pelm
