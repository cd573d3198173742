#include <memory>

#include "document/PelmDoc.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm {

// Every producer (depth, fix, event) hands its filled record to the log file here and counts
// it only when the file took it, so the counts pane never shows records the log does not hold.
bool CPelmDoc::AppendRecordToLog() {
    if (!m_pLogFile || !m_pRecord->AppendRecord(*m_pLogFile)) {
        StopLoggingAfterFailure();
        return false;
    }
    m_logUnsynced = true;
    // The frame tick syncs too, but it stops while a replay that reached the end waits: then
    // the reader syncs, once its line is handled and the lock released.
    if (m_clock.TickCount() - m_logSyncTick >= 1000) m_logSyncDue = true;
    return true;
}

void CPelmDoc::SyncLog() {
    std::unique_ptr<CLogFile::DeviceSync> sync;
    std::string path;
    {
        auto lock = Lock();
        m_logSyncDue = false;
        if (!m_logUnsynced || !m_pLogFile) return;
        m_logUnsynced = false;
        m_logSyncTick = m_clock.TickCount();
        sync = m_pLogFile->BeginDeviceSync();
        path = m_pLogFile->Path();
    }
    // The device may take its time: the readers go on meanwhile.
    std::string error;
    if (!sync || sync->Run(error)) return;
    auto lock = Lock();
    // A log closed or replaced meanwhile has had its own last sync.
    if (m_pLogFile && m_pLogFile->Path() == path) StopLoggingAfterFailure(error);
}

void CPelmDoc::StopLoggingAfterFailure(const std::string& reason) {
    m_bLogging = false;
    if (!m_strLogFailure.empty()) return;
    const std::string why = !reason.empty() ? reason
                            : m_pLogFile    ? m_pLogFile->ErrorText()
                                            : m_strLogFile;
    m_strLogFailure = why + "\nLogging has been switched off.";
}

void CPelmDoc::ShowLogFailure() {
    std::string text;
    {
        auto lock = Lock();
        text.swap(m_strLogFailure);
    }
    if (text.empty()) return;
    m_ui.RaiseNotice(NoticeTopic::Log, text);
    m_noticeShown[static_cast<std::size_t>(NoticeTopic::Log)] = true;
}

void CPelmDoc::OnLogFilename() {
    FileChoice choice;
    choice.title = "LogFilename";
    choice.filter = "Depthlark Log file (*.dlo)";
    choice.defaultExtension = "dlo";
    choice.askBeforeCreating = true;
    const std::optional<std::string> chosen = m_ui.ChooseSaveFile(choice);
    if (!chosen) return;
    // The previous log is closed even when the new one is refused.
    CloseLog();
    if (!m_ui.AskYesNo(*chosen)) return;
    OpenLog(*chosen);
}

bool CPelmDoc::OpenLog(const std::string& path) {
    std::string failure;
    {
        auto lock = Lock();
        std::unique_ptr<CLogFile> file =
            m_makeLogFile ? m_makeLogFile() : std::make_unique<CLogFile>();
        if (file->Open(path)) {
            m_pLogFile = std::move(file);
            m_strLogFile = path;
            m_logUnsynced = false;
            m_logSyncTick = m_clock.TickCount();
            return true;
        }
        failure = file->ErrorText();
    }
    m_ui.ShowMessage(failure);
    CloseLog();
    return false;
}

void CPelmDoc::OnLogging() {
    bool switchedOff = false;
    {
        auto lock = Lock();
        m_bLogging = !m_bLogging;
        switchedOff = !m_bLogging;
    }
    // What was logged is on the device when the surveyor switches logging off.
    if (switchedOff) SyncLog();
    // Logging again ends the notice of the failure that stopped it.
    bool& failureShown = m_noticeShown[static_cast<std::size_t>(NoticeTopic::Log)];
    if (!switchedOff && failureShown) {
        failureShown = false;
        m_ui.EndNotice(NoticeTopic::Log, "Logging is on again.");
    }
}

void CPelmDoc::CloseLog() {
    auto lock = Lock();
    CloseLogLocked();
}

void CPelmDoc::CloseLogLocked() {
    if (m_pLogFile) {
        m_pLogFile->Flush();
        m_pLogFile->Close();
        m_pLogFile.reset();
    }
    m_bLogging = false;
    m_bReplayRunning = false;
    m_strLogFile.clear();
}

}  // namespace pelm
