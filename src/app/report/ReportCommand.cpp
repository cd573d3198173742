#include "report/ReportCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QThread>

#include "MainFrame.h"
#include "document/PelmDoc.h"
#include "report/DayReportPdf.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

const QString kLastLog = QStringLiteral("Report/Last Log");

QString FromLocal(const std::string& text) {
    return QString::fromLocal8Bit(text);
}

}  // namespace

void StartDayReport(QMainWindow& frame, CPelmDoc& doc, UserInterface& ui) {
    // The log the document has (the snapshot copies its name, nothing is held), else the
    // last one reported.
    std::string log = doc.Snapshot().logFile;
    if (log.empty()) log = Profile().value(kLastLog).toString().toLocal8Bit().toStdString();
    FileChoice logChoice;
    logChoice.title = "Report: the Day's Log";
    logChoice.filter = "Depthlark Log file (*.dlo);;All Files (*)";
    logChoice.defaultExtension = "dlo";
    logChoice.suggestedName = log;
    const std::optional<std::string> chosenLog = ui.ChooseOpenFile(logChoice);
    if (!chosenLog) return;

    const QFileInfo logInfo(FromLocal(*chosenLog));
    FileChoice pdfChoice;
    pdfChoice.title = "Report: Save the PDF";
    pdfChoice.filter = "PDF (*.pdf)";
    pdfChoice.defaultExtension = "pdf";
    pdfChoice.suggestedName =
        logInfo.dir()
            .filePath(logInfo.completeBaseName() + QStringLiteral("-report.pdf"))
            .toLocal8Bit()
            .toStdString();
    const std::optional<std::string> chosenPdf = ui.ChooseSaveFile(pdfChoice);
    if (!chosenPdf) return;

    // Reading a long day and drawing it take a while: off the window's thread, through a
    // handle of the report's own on the log, never under the document's lock.
    frame.statusBar()->showMessage(
        QStringLiteral("Writing the day report to %1 ...").arg(FromLocal(*chosenPdf)));
    QPointer<QMainWindow> window(&frame);
    UserInterface* asker = &ui;
    const std::string logPath = *chosenLog;
    const std::string pdfPath = *chosenPdf;
    const QString logShown = logInfo.absoluteFilePath();
    QThread* worker = QThread::create([window, asker, logPath, pdfPath, logShown] {
        std::string error;
        const bool written = MakeDayReport(logPath, pdfPath, {}, error);
        // Told on the window's thread, if the window is still there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, asker, written, error, pdfPath, logShown] {
                if (!window) return;
                if (written) {
                    Profile().setValue(kLastLog, logShown);
                    window->statusBar()->showMessage(
                        QStringLiteral("Day report written to %1").arg(FromLocal(pdfPath)), 10000);
                } else {
                    window->statusBar()->clearMessage();
                    asker->ShowMessage(error);
                }
            },
            Qt::QueuedConnection);
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

}  // namespace pelm
