#include <QApplication>
#include <QMessageBox>
#include <QOperatingSystemVersion>
#include <clocale>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ExportMain.h"
#include "MainFrame.h"
#include "PelmApp.h"
#include "QtUserInterface.h"
#include "ToolbarIcons.h"
#include "dialogs/SerialDlg.h"
#include "platform/Console.h"
#include "platform/SystemClock.h"
#include "platform/UdpNetwork.h"
#include "report/DayReportPdf.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    pelm::KeepStandardStreamsOpen();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Batch export needs no window: the same bytes as File > Export.
    if (!args.empty() && args[0] == "export") {
        return pelm::ExportMain({args.begin() + 1, args.end()}, std::cout, std::cerr);
    }
    // The day report draws with Qt's PDF writer, without a window.
    if (!args.empty() && args[0] == "report") return pelm::RunReportCommand(argc, argv);
    // --help is answered without a display.
    std::ostringstream refusal;
    const pelm::ParsedOptions parsed =
        pelm::ParseLoggerOptions(args, pelm::LoggerProgram::Window, std::cout, refusal);
    if (parsed.exitCode == 0) return 0;
    if (parsed.exitCode) std::cerr << refusal.str();
    const pelm::LoggerOptions& options = parsed.options;

    QApplication app(argc, argv);
    // Sentences, datagrams and exports always use "." as the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("BRAXOLD"));
    QApplication::setApplicationName(QStringLiteral("Pelmlog"));
    QApplication::setWindowIcon(pelm::ProgramIcon());
    pelm::ChooseIconTheme();

#ifdef Q_OS_WIN
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (const auto wrong = pelm::WrongVersionMessage(os.majorVersion(), os.minorVersion())) {
        QMessageBox::information(nullptr, QStringLiteral("Depthlark"),
                                 QString::fromStdString(*wrong));
        return 1;
    }
#endif

    if (!pelm::StartSockets()) {
        QMessageBox::critical(nullptr, QStringLiteral("Depthlark"),
                              QStringLiteral("Windows sockets initialization failed."));
        return 1;
    }
    if (parsed.exitCode) {
        QMessageBox::critical(nullptr, QStringLiteral("Depthlark"),
                              QString::fromLocal8Bit(refusal.str()));
        return *parsed.exitCode;
    }

    pelm::QtUserInterface ui;
    ui.SetSerialDialog(pelm::RunSerialDlg);
    pelm::SystemClock clock;
    pelm::UdpNetwork network;
    pelm::CPelmApp pelmlog(ui, clock, network, options);
    ui.SetParent(&pelmlog.Frame());
    // A settings file named on the command line is opened in place of the new document; one
    // that does not open ends the program, after saying why. So does a log that cannot open.
    if (!options.settingsFile.empty() &&
        !pelmlog.Frame().OpenSettingsFile(QString::fromLocal8Bit(options.settingsFile))) {
        return 1;
    }
    if (!pelmlog.TakeCommandLine(options)) return 1;
    pelmlog.Frame().show();
    return QApplication::exec();
}
