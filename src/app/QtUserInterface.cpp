/*
 * Carries out the program's user-interface calls with Qt: message boxes, notices, yes/no
 * questions, beeps, progress, file choosing and the settings dialogs, all parented to m_parent.
 * Long tasks report through a window-modal progress dialog that the task itself keeps alive by
 * calling Step. Beep requests are queued onto this object's thread, so a caller on another thread
 * never touches the sound itself. File dialogs reopen in the last folder chosen for the same
 * filter, and a save name is reconciled with the chosen type. Each dialog runner writes back to
 * the caller's values only when the dialog is accepted.
 */
#include "QtUserInterface.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "MainFrame.h"
#include "dialogs/LineDlgs.h"
#include "dialogs/PositionParseDlg.h"
#include "dialogs/SounderDlg.h"
#include "dialogs/SurveyExportDlg.h"
#include "dialogs/WaypointDlgs.h"

namespace pelm {

namespace {

const QString kTitle = QStringLiteral("Depthlark");

// Sentences and file names are 8-bit text; paths are in the system's own encoding.
QString FromLocal(const std::string& text) {
    return QString::fromLocal8Bit(text);
}

// A window-modal progress dialog: the frame takes no commands while the task runs, and the
// events processed here only repaint it and take the Cancel click.
class QtProgressWindow : public ProgressWindow {
  public:
    QtProgressWindow(QWidget* parent, const QString& text, std::uint64_t total)
        : m_dialog(text, QStringLiteral("Cancel"), 0, 1000, parent), m_total(total) {
        m_dialog.setWindowTitle(kTitle);
        m_dialog.setWindowModality(Qt::WindowModal);
        // The dialog appears only if the task is still running after half a second; with auto
        // close and auto reset off, it stays at 1000 and keeps its cancelled state until it is
        // destroyed.
        m_dialog.setMinimumDuration(500);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }
    bool Step(std::uint64_t done) override {
        // A total of zero shows as done. For example, 250 done of 1000 gives 250 permille, and a
        // count past the total is held at 1000.
        const auto permille =
            m_total == 0 ? 1000 : std::min<std::uint64_t>(1000, done * 1000 / m_total);
        m_dialog.setValue(static_cast<int>(permille));
        // Pumping events here repaints the dialog and lets a Cancel click register; from then on
        // Step returns false, and the task is expected to stop.
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

  private:
    QProgressDialog m_dialog;
    std::uint64_t m_total;
};

// Each kind of file (log, export, waypoints, settings) opens where the last of its kind was
// chosen, kept in the profile; the kind is the dialog's filter.
QString FolderKey(const FileChoice& choice) {
    // The key is the filter text's hash in hex under "Folders/", so two choices with the same
    // filter share one remembered folder.
    return QStringLiteral("Folders/") +
           QString::number(qHash(QString::fromLocal8Bit(choice.filter.c_str())), 16);
}

void StartInLastFolder(QFileDialog& dialog, const FileChoice& choice) {
    // A suggested name decides where the dialog opens, so the remembered folder is used only
    // without one.
    if (!choice.suggestedName.empty()) return;
    const QString folder = Profile().value(FolderKey(choice)).toString();
    // A remembered folder that no longer exists is ignored, and the dialog opens at its own
    // default.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
}

void RememberFolder(const FileChoice& choice, const QString& chosen) {
    Profile().setValue(FolderKey(choice), QFileInfo(chosen).absolutePath());
}

// The extension a filter such as "GeoJSON (*.geojson)" gives; empty for "All Files (*)".
QString FilterExtension(const QString& filter) {
    // For "GeoJSON (*.geojson)", the text after "(*." up to ")" gives "geojson"; without a closing
    // bracket, the rest of the string is taken.
    const qsizetype star = filter.lastIndexOf(QStringLiteral("(*."));
    if (star < 0) return {};
    const qsizetype close = filter.indexOf(QLatin1Char(')'), star);
    return filter.mid(star + 3, close < 0 ? -1 : close - star - 3);
}

}  // namespace

std::unique_ptr<ProgressWindow> QtUserInterface::BeginProgress(const std::string& text,
                                                               std::uint64_t total) {
    return std::make_unique<QtProgressWindow>(m_parent, FromLocal(text), total);
}

QtUserInterface::QtUserInterface() {
    // Connected here, on the user-interface thread: a reader's beep queues Qt's own call and
    // builds nothing for this thread to run.
    connect(
        this, &QtUserInterface::BeepWanted, this, [] { QApplication::beep(); },
        Qt::QueuedConnection);
}

void QtUserInterface::ShowMessage(const std::string& text) {
    QMessageBox::information(m_parent, kTitle, QString::fromLatin1(text));
}

void QtUserInterface::RaiseNotice(NoticeTopic topic, const std::string& text) {
    // Without a notice bar, the notice falls back to a message box, so it is still seen.
    if (m_noticeBar.isNull()) {
        ShowMessage(text);
        return;
    }
    m_noticeBar->Raise(topic, QString::fromLatin1(text));
}

void QtUserInterface::EndNotice(NoticeTopic topic, const std::string& text) {
    // Ending a notice while there is no bar does nothing.
    if (!m_noticeBar.isNull()) m_noticeBar->End(topic, QString::fromLatin1(text));
}

bool QtUserInterface::AskYesNo(const std::string& text) {
    return QMessageBox::question(m_parent, kTitle, QString::fromLatin1(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUserInterface::Beep(BeepKind kind) {
    if (kind == BeepKind::Alarm) {
        SoundAlarm();
        return;
    }
    // A survey line's call, "approaching line" or "end of line": two beeps, apart from a
    // fix's one.
    if (kind == BeepKind::Asterisk) {
        // The queued call runs on this object's thread; the second beep follows 250 ms after the
        // first.
        QMetaObject::invokeMethod(
            this,
            [] {
                QApplication::beep();
                QTimer::singleShot(250, qApp, [] { QApplication::beep(); });
            },
            Qt::QueuedConnection);
        return;
    }
    // Readers beep too; the sound is made on the user-interface thread.
    emit BeepWanted();
}

void QtUserInterface::SoundAlarm() {
    // Three quick beeps, at most once a second however often the panes repaint; on the
    // user-interface thread, where the panes paint.
    if (m_alarmMuted || (m_lastAlarm.isValid() && m_lastAlarm.elapsed() < 1000)) return;
    m_lastAlarm.start();
    for (int beep = 0; beep < 3; ++beep) {
        // The beeps fall at 0, 150 and 300 ms.
        QTimer::singleShot(beep * 150, qApp, [] { QApplication::beep(); });
    }
}

std::optional<QString> QtUserInterface::NameOfType(const QString& chosen,
                                                   const QFileDialog& dialog) {
    const QString wanted = FilterExtension(dialog.selectedNameFilter());
    const QString given = QFileInfo(chosen).suffix();
    // A type without an extension, such as "All Files (*)", or a name already ending in the type's
    // extension, keeps the name as chosen.
    if (wanted.isEmpty() || given.compare(wanted, Qt::CaseInsensitive) == 0) return chosen;
    QStringList known;
    for (const QString& filter : dialog.nameFilters()) known << FilterExtension(filter);
    // A name with no suffix, or a suffix that no filter offers, gets the type's extension added:
    // "day1" becomes "day1.geojson" and "day1.v2" becomes "day1.v2.geojson".
    if (given.isEmpty() || !known.contains(given, Qt::CaseInsensitive)) {
        return chosen + QLatin1Char('.') + wanted;
    }
    // The name and the type disagree: the surveyor says which is meant.
    QMessageBox box(QMessageBox::Question, kTitle,
                    chosen + QStringLiteral("\nThe name ends in .%1, the type chosen is .%2. "
                                            "Which is meant?")
                                 .arg(given, wanted),
                    QMessageBox::Cancel, m_parent);
    QPushButton* byName = box.addButton(QLatin1Char('.') + given, QMessageBox::AcceptRole);
    QPushButton* byType = box.addButton(QLatin1Char('.') + wanted, QMessageBox::AcceptRole);
    box.exec();
    if (box.clickedButton() == byName) return chosen;
    if (box.clickedButton() == byType) {
        // The given suffix is replaced but its dot is kept: "day1.csv" becomes "day1.geojson".
        return chosen.left(chosen.size() - given.size()) + wanted;
    }
    // Cancel or closing the box gives no name, and the save is abandoned.
    return std::nullopt;
}

std::optional<std::string> QtUserInterface::ChooseSaveFile(const FileChoice& choice) {
    QFileDialog dialog(m_parent, FromLocal(choice.title), FromLocal(choice.suggestedName),
                       FromLocal(choice.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    StartInLastFolder(dialog, choice);
    // A default suffix is set only when the extension does not come from the chosen type;
    // otherwise NameOfType settles it.
    if (!choice.extensionFromType) dialog.setDefaultSuffix(FromLocal(choice.defaultExtension));
    // An empty result means the surveyor cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString chosen = dialog.selectedFiles().front();
    if (choice.extensionFromType) {
        const std::optional<QString> typed = NameOfType(chosen, dialog);
        if (!typed) return {};
        chosen = *typed;
    }
    // When asked for, a file that does not exist yet needs confirming before its name is returned;
    // an existing file passes straight through.
    if (choice.askBeforeCreating && !QFileInfo::exists(chosen) &&
        QMessageBox::question(
            m_parent, kTitle,
            chosen + QStringLiteral("\nThis file does not exist.\nCreate the file?"),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return {};
    }
    RememberFolder(choice, chosen);
    // The path goes back in the system's own 8-bit encoding, as FromLocal expects it.
    return chosen.toLocal8Bit().toStdString();
}

std::optional<std::string> QtUserInterface::ChooseOpenFile(const FileChoice& choice) {
    QFileDialog dialog(m_parent, FromLocal(choice.title), FromLocal(choice.suggestedName),
                       FromLocal(choice.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    StartInLastFolder(dialog, choice);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Opening also records the folder, so the next file of the same kind starts there.
    RememberFolder(choice, dialog.selectedFiles().front());
    return dialog.selectedFiles().front().toLocal8Bit().toStdString();
}

bool QtUserInterface::RunParserDialog(PositionSettings& settings) {
    CPelmParseDlg dialog(settings, *this, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The settings are overwritten only on acceptance; a cancel leaves the caller's values as they
    // were.
    settings = dialog.Values();
    return true;
}

bool QtUserInterface::RunSounderDialog(SounderSettings& settings, int& socketPort) {
    CDlDataDlg dialog(settings, socketPort, *this, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    settings = dialog.Values();
    socketPort = dialog.SocketPort();
    return true;
}

bool QtUserInterface::RunSurveyExportDialog(SurveyFormat format, SurveyExportOptions& options) {
    CSurveyExportDlg dialog(format, options, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    options = dialog.Options();
    return true;
}

bool QtUserInterface::RunEnterWaypointDialog(WaypointEntry& entry) {
    CAddWPdlg dialog(*this, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    entry = dialog.Entry();
    return true;
}

bool QtUserInterface::RunSelectWaypointDialog(const std::vector<std::string>& names, int& from,
                                              int& to) {
    CSelectDlg dialog(names, from, to, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    from = dialog.From();
    to = dialog.To();
    return true;
}

bool QtUserInterface::RunBaselineLinesDialog(
    BaselineLines& request, bool geographic,
    const std::optional<std::pair<LinePoint, LinePoint>>& leg) {
    // The last accepted request seeds the dialog, and each accepted one is kept as the next
    // starting point.
    CBaselineLinesDlg dialog(m_lastBaseline, geographic, leg, *this, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    request = m_lastBaseline = dialog.Request();
    return true;
}

bool QtUserInterface::RunAreaLinesDialog(AreaLines& request, bool geographic) {
    CAreaLinesDlg dialog(m_lastArea, geographic, *this, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    request = m_lastArea = dialog.Request();
    return true;
}

bool QtUserInterface::RunChooseLineDialog(const std::vector<std::string>& names,
                                          const std::vector<bool>& done, int& index) {
    CChooseLineDlg dialog(names, done, index, m_parent);
    // Accepting with no line chosen counts as a cancel and leaves index unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen() < 0) return false;
    index = dialog.Chosen();
    return true;
}

bool QtUserInterface::RunLineLimitsDialog(LineLimits& limits) {
    CLineLimitsDlg dialog(limits, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    limits = dialog.Limits();
    return true;
}

bool QtUserInterface::RunSerialDialog(CComms& port) {
    // Without a serial dialog supplied, this returns false, as a cancel would.
    return m_serialDialog && m_serialDialog(m_parent, port);
}

}  // namespace pelm
