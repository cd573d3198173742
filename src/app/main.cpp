#include <QApplication>
#include <clocale>
#include <QMessageBox>

#include "MainFrame.h"
#include "PelmApp.h"
#include "QtUserInterface.h"
#include "ToolbarIcons.h"
#include "posix/SystemClock.h"
#include "posix/UdpDatagramSocket.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Sentences, datagrams and exports always use "." as the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("BRAXOLD"));
    QApplication::setApplicationName(QStringLiteral("Pelmlog"));
    QApplication::setWindowIcon(pelm::ProgramIcon());

    pelm::AppOptions options;
    QString error;
    if (!pelm::ParseAppOptions(QApplication::arguments(), options, error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Depthlark"), error);
        return 2;
    }

    pelm::QtUserInterface ui;
    pelm::SystemClock clock;
    pelm::UdpNetwork network;
    pelm::CPelmApp pelmlog(ui, clock, network, options);
    ui.SetParent(&pelmlog.Frame());
    pelmlog.Frame().show();
    return QApplication::exec();
}
