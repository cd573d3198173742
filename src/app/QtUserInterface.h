#pragma once

#include <QElapsedTimer>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "NoticeBar.h"
#include "lines/LineGeneration.h"
#include "system/UserInterface.h"

namespace pelm {

// The surveyor's side of the core: message boxes, questions, file dialogs and beeps in Qt.
// Message boxes carry the window title; the texts are the logger's own. Made on the
// user-interface thread.
class QtUserInterface : public QObject, public UserInterface {
    Q_OBJECT
  public:
    QtUserInterface();

    void SetParent(QWidget* parent) { m_parent = parent; }
    // Where notices go: the window's banner. Without one they are message boxes.
    void SetNoticeBar(NoticeBar* bar) { m_noticeBar = bar; }
    // The serial settings dialog lives with the serial port code; it is plugged in here.
    void SetSerialDialog(std::function<bool(QWidget*, CComms&)> dialog) {
        m_serialDialog = std::move(dialog);
    }

    // Silences the depth alarm's sound; the alarm is still shown.
    void SetAlarmMuted(bool muted) { m_alarmMuted = muted; }
    bool AlarmMuted() const { return m_alarmMuted; }

    void ShowMessage(const std::string& text) override;
    void RaiseNotice(NoticeTopic topic, const std::string& text) override;
    void EndNotice(NoticeTopic topic, const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void Beep(BeepKind kind) override;
    std::optional<std::string> ChooseSaveFile(const FileChoice& choice) override;
    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;
    bool RunSerialDialog(CComms& port) override;
    bool RunEnterWaypointDialog(WaypointEntry& entry) override;
    bool RunSelectWaypointDialog(const std::vector<std::string>& names, int& from,
                                 int& to) override;
    bool RunParserDialog(PositionSettings& settings) override;
    bool RunSounderDialog(SounderSettings& settings, int& socketPort) override;
    bool RunSurveyExportDialog(SurveyFormat format, SurveyExportOptions& options) override;
    bool RunBaselineLinesDialog(BaselineLines& request, bool geographic,
                                const std::optional<std::pair<LinePoint, LinePoint>>& leg) override;
    bool RunAreaLinesDialog(AreaLines& request, bool geographic) override;
    bool RunChooseLineDialog(const std::vector<std::string>& names, const std::vector<bool>& done,
                             int& index) override;
    bool RunLineLimitsDialog(LineLimits& limits) override;
    std::unique_ptr<ProgressWindow> BeginProgress(const std::string& text,
                                                  std::uint64_t total) override;

  signals:
    // A beep asked for on any thread; sounded on the user-interface thread.
    void BeepWanted();

  private:
    void SoundAlarm();
    // The chosen name with the extension of the type chosen in the dialog's filter, asking
    // when the two disagree; nothing when the surveyor cancels.
    std::optional<QString> NameOfType(const QString& chosen, const QFileDialog& dialog);

    QPointer<QWidget> m_parent;
    QPointer<NoticeBar> m_noticeBar;
    bool m_alarmMuted = false;
    QElapsedTimer m_lastAlarm;
    std::function<bool(QWidget*, CComms&)> m_serialDialog;
    // The last lines asked for, offered again in the next dialog.
    BaselineLines m_lastBaseline;
    AreaLines m_lastArea;
};

}  // namespace pelm
