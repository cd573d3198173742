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
    CVetraOptions options;
    QString error;
    if (!ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "vetra: %s\n%s", qPrintable(error), qPrintable(CommandLineHelp()));
        m_nExitCode = 2;
        return false;
    }
    if (options.bHelp) {
        std::fputs(qPrintable(CommandLineHelp()), stdout);
        m_nExitCode = 0;
        return false;
    }

    m_pMainFrame = std::make_unique<CMainFrame>(options.nPort);
    CVetraDoc* pDoc = m_pMainFrame->GetDoc();
    // A document that cannot be opened has been reported; the program goes on with a new one.
    if (options.strFile.isEmpty() || !pDoc->OpenDocumentFile(options.strFile))
        pDoc->OnNewDocument();
    m_pMainFrame->show();
    m_pMainFrame->GetView()->OnInitialUpdate();
    return true;
}
