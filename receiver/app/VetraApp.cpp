#include "VetraApp.h"

#include <QApplication>
#include <cstdio>

#include "CommandLine.h"
#include "MainFrame.h"
#include "VetraDoc.h"

CVetraApp::CVetraApp() {
    // The recent-file list lives under the same settings key on every installation.
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Vetra"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vetra"));
    QGuiApplication::setDesktopFileName(QStringLiteral("Vetra.AppID.NoVersion"));
}

CVetraApp::~CVetraApp() = default;

bool CVetraApp::InitInstance(const QStringList& args) {
    if (const std::optional<int> answered = AnswerOnTerminal(args)) {
        m_nExitCode = *answered;
        return false;
    }
    CVetraOptions options;
    QString error;
    ParseCommandLine(args, options, error);

    m_pMainFrame = std::make_unique<CMainFrame>(options.nPort);
    CVetraDoc* pDoc = m_pMainFrame->GetDoc();
    // A document that cannot be opened has been reported; the program goes on with a new one.
    if (options.strFile.isEmpty() || !pDoc->OpenDocumentFile(options.strFile))
        pDoc->OnNewDocument();
    m_pMainFrame->show();
    m_pMainFrame->GetView()->OnInitialUpdate();
    return true;
}
