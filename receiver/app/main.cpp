#include <QApplication>

#include "CommandLine.h"
#include "VetraApp.h"

int main(int argc, char* argv[]) {
    // --help and a bad command line are answered on the terminal, with or without a display.
    QStringList args;
    for (int i = 0; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<int> answered = AnswerOnTerminal(args)) return *answered;
    QApplication app(argc, argv);
    CVetraApp theApp;
    if (!theApp.InitInstance(QApplication::arguments())) return theApp.ExitCode();
    return QApplication::exec();
}
