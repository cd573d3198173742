#include "document/Export.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <system_error>

#include "document/ExportFile.h"
#include "document/LogFile.h"
#include "document/PelmData.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// Why the export may not put a file at path, or nothing. Only the file's status is asked:
// nothing there is opened, so a FIFO or a device cannot hold the export up.
const char* PlaceProblem(const std::string& path, const std::string& logPath) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::file_status status = fs::status(path, ignored);
    // Absent, or out of reach: creating the file tells the system's reason.
    if (!fs::exists(status)) return nullptr;
    // Renamed over, a device node, FIFO or folder would be replaced by a plain file.
    if (!fs::is_regular_file(status)) return "is not a regular file.";
    // The same file under any name (a link, a linked folder): replaced, the log would be lost,
    // and the open log would go on taking records into a file no longer there.
    if (fs::equivalent(path, logPath, ignored)) return "is the log being exported.";
    return nullptr;
}

}  // namespace

std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder's name, not the file's.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

bool IsHexExportName(const std::string& path) {
    return ExtensionOf(path).find("hex") != std::string::npos;
}

std::string ExportTargetProblem(const std::string& path, const std::string& logPath) {
    if (const char* problem = PlaceProblem(path, logPath)) {
        return LimitedMessage("Cannot export to " + path + ": it " + problem);
    }
    return {};
}

ExportResult ExportLog(CLogFile& log, CPelmData& record, const std::string& path, bool hex,
                       ProgressWindow* progressWindow, std::string& error) {
    ExportFile out;
    if (!out.Open(path, log.Path(), error)) return ExportResult::Failed;
    log.SeekToBegin();
    ExportProgress progress(progressWindow);
    std::uint64_t records = 0;
    while (out.Good() && record.ReadRecord(log)) {
        char* line = out.Reserve(kMaxAsciiLineSize);
        out.Advance(line + (hex ? record.FormatHex(line) : record.FormatAscii(line)));
        // out's destructor removes the scratch file.
        if (!progress.Step(0, ++records)) return ExportResult::Cancelled;
    }
    return out.Commit(error) ? ExportResult::Done : ExportResult::Failed;
}

}  // namespace pelm

#include "document/PelmDoc.h"
#include "export/SurveyExport.h"

namespace pelm {

namespace {

// Below this many log bytes (about 2 s of work at worst) no progress window is shown.
constexpr std::uint64_t kProgressFrom = 40ULL * 250000;

}  // namespace

void CPelmDoc::OnExport() {
    FileChoice choice;
    choice.title = "Export";
    choice.filter =
        "Tidewicker ASCII (*.s2k);;Tidewicker HEX (*.hex);;Soundings with positions, CSV (*.csv);;"
        "Soundings, track and events, GeoJSON (*.geojson);;Track and events, GPX (*.gpx)";
    choice.defaultExtension = "txt";
    const std::optional<std::string> chosen = m_ui.ChooseSaveFile(choice);
    if (!chosen) return;
    const bool hex = IsHexExportName(*chosen);
    // A .csv, .geojson or .gpx name asks for the soundings with positions, and how to place them.
    const std::optional<SurveyFormat> survey = SurveyFormatForName(*chosen);
    SurveyExportOptions surveyOptions;
    if (survey && !m_ui.RunSurveyExportDialog(*survey, surveyOptions)) return;

    // The export reads the records there now through a handle of its own, without the lock:
    // the readers go on logging while it runs, and the log's own position stays where it is.
    std::string logPath;
    std::uint64_t size = 0;
    {
        auto lock = Lock();
        if (!m_pLogFile) return;
        logPath = m_pLogFile->Path();
        size = m_pLogFile->Size();
    }
    std::string error = ExportTargetProblem(*chosen, logPath);
    CLogFile log;
    if (error.empty() && !log.OpenForReading(logPath, size)) error = log.ErrorText();
    if (!error.empty()) {
        m_ui.ShowMessage(error);
        return;
    }

    // Replay, ticked by the progress window's events, holds still until the export is done.
    struct Exporting {
        explicit Exporting(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
        ~Exporting() { m_flag = false; }
        Exporting(const Exporting&) = delete;
        Exporting& operator=(const Exporting&) = delete;
        std::atomic<bool>& m_flag;
    };
    ExportResult result = ExportResult::Done;
    {
        const Exporting exporting(m_bExporting);
        std::unique_ptr<ProgressWindow> progress;
        if (size >= kProgressFrom) progress = m_ui.BeginProgress("Exporting " + *chosen, size);
        CPelmData record;
        result = survey ? ExportSurvey(logPath, size, *chosen, *survey, surveyOptions,
                                       progress.get(), error)
                        : ExportLog(log, record, *chosen, hex, progress.get(), error);
    }
    if (result == ExportResult::Failed) m_ui.ShowMessage(error);
}

}  // namespace pelm
