#include <QApplication>

#include "VetraApp.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    CVetraApp theApp;
    if (!theApp.InitInstance(QApplication::arguments())) return theApp.ExitCode();
    return QApplication::exec();
}
