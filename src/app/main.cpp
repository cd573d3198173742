#include <QApplication>
#include <QMessageBox>
#include <QOperatingSystemVersion>
#include <clocale>
#include <iostream>
#include <string_view>

#include "ExportMain.h"
#include "MainFrame.h"
#include "PelmApp.h"
#include "QtUserInterface.h"
#include "ToolbarIcons.h"
#include "dialogs/SerialDlg.h"
#include "posix/SystemClock.h"
#include "posix/UdpDatagramSocket.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    // Batch export needs no window: the same bytes as File > Export.
    if (argc > 1 && std::string_view(argv[1]) == "export") {
        return pelm::ExportMain({argv + 2, argv + argc}, std::cout, std::cerr);
    }
    QApplication app(argc, argv);
    // Sentences, datagrams and exports always use "." as the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("BRAXOLD"));
    QApplication::setApplicationName(QStringLiteral("Pelmlog"));
    QApplication::setWindowIcon(pelm::ProgramIcon());

#ifdef Q_OS_WIN
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (const auto wrong = pelm::WrongVersionMessage(os.majorVersion(), os.minorVersion())) {
        QMessageBox::information(nullptr, QStringLiteral("Depthlark"),
                                 QString::fromStdString(*wrong));
        return 1;
    }
#endif

    pelm::AppOptions options;
    QString error;
    if (!pelm::ParseAppOptions(QApplication::arguments(), options, error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Depthlark"), error);
        return 2;
    }

    pelm::QtUserInterface ui;
    ui.SetSerialDialog(pelm::RunSerialDlg);
    pelm::SystemClock clock;
    pelm::UdpNetwork network;
    pelm::CPelmApp pelmlog(ui, clock, network, options);
    ui.SetParent(&pelmlog.Frame());
    // A settings file named on the command line is opened in place of the new document; one
    // that does not open ends the program, after saying why.
    if (!options.settingsFile.isEmpty() &&
        !pelmlog.Frame().OpenSettingsFile(options.settingsFile)) {
        return 1;
    }
    pelmlog.Frame().show();
    return QApplication::exec();
}
