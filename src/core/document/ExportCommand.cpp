#include <atomic>
#include <memory>

#include "document/PelmDoc.h"
#include "export/ExportFormats.h"
#include "export/SurveyExport.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// Below this many log bytes (about 2 s of work at worst) no progress window is shown.
constexpr std::uint64_t kProgressFrom = 40ULL * 250000;

// Replay, ticked by the progress window's events, holds still while the flag is up.
class ExportingFlag {
  public:
    explicit ExportingFlag(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~ExportingFlag() { m_flag = false; }
    ExportingFlag(const ExportingFlag&) = delete;
    ExportingFlag& operator=(const ExportingFlag&) = delete;

  private:
    std::atomic<bool>& m_flag;
};

FileChoice ExportChoice() {
    FileChoice choice;
    choice.title = "Export";
    choice.filter = ExportDialogFilter();
    choice.defaultExtension = "txt";
    choice.extensionFromType = true;
    return choice;
}

// Why the job cannot start, or empty: told before any progress window shows.
std::string StartProblem(const ExportJob& job) {
    std::string problem = ExportTargetProblem(job.path, job.logPath);
    CLogFile log;
    if (problem.empty() && !log.OpenForReading(job.logPath, job.logSize)) {
        problem = log.ErrorText();
    }
    return problem;
}

}  // namespace

void CPelmDoc::OnExport() {
    const std::optional<std::string> chosen = m_ui.ChooseSaveFile(ExportChoice());
    if (!chosen) return;
    const ExportFormat& format = ExportFormatForName(*chosen);
    ExportJob job;
    job.path = *chosen;
    // A survey format asks how to place the soundings, showing the zone of the log's own
    // first fix.
    if (format.survey) {
        std::string logPath;
        std::uint64_t logSize = 0;
        {
            auto lock = Lock();
            if (m_pLogFile) {
                logPath = m_pLogFile->Path();
                logSize = m_pLogFile->Size();
            }
        }
        if (!logPath.empty()) {
            if (const auto zone = FirstFixZone(logPath, logSize)) {
                job.options.firstFixZone = zone->first;
                job.options.firstFixSouth = zone->second;
            }
        }
        if (!m_ui.RunSurveyExportDialog(*format.survey, job.options)) return;
    }

    // The export reads the records there now through a handle of its own, without the lock:
    // the readers go on logging while it runs, and the log's own position stays where it is.
    {
        auto lock = Lock();
        if (!m_pLogFile) return;
        job.logPath = m_pLogFile->Path();
        job.logSize = m_pLogFile->Size();
    }
    std::string error = StartProblem(job);
    if (!error.empty()) {
        m_ui.ShowMessage(error);
        return;
    }
    ExportResult result = ExportResult::Done;
    SurveySummary summary;
    {
        const ExportingFlag exporting(m_bExporting);
        std::unique_ptr<ProgressWindow> progress;
        // A surface's gridding may take long over a short log: its window always shows.
        if (job.logSize >= kProgressFrom || format.survey == SurveyFormat::Surface) {
            progress = m_ui.BeginProgress("Exporting " + job.path, job.logSize);
        }
        job.progress = progress.get();
        result = format.write(job, error, &summary);
    }
    if (result == ExportResult::Failed) m_ui.ShowMessage(error);
    // What a surface holds (how many cells have a depth, the contours) is not seen in the file
    // dialog: it is told.
    if (result == ExportResult::Done && !summary.surface.empty()) {
        m_ui.ShowMessage(job.path + ": " + summary.surface);
    }
}

}  // namespace pelm
