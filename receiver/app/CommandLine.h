#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// What the command line asks of Vetra: vetra [--port N] [document.tst]
struct CVetraOptions {
    int nPort = 1600;    // UDP port to listen on
    QString strFile;     // document to open instead of a new one
    bool bHelp = false;  // print the usage and end
};

// Reads args (program name first). On a bad command line returns false with the reason in error.
bool ParseCommandLine(const QStringList& args, CVetraOptions& options, QString& error);

// The usage text printed for --help.
QString CommandLineHelp();

// What the terminal is told instead of starting: the usage for --help (exit code 0), the reason
// and the usage for a bad command line (2); nothing when Vetra is to start. Needs no display.
std::optional<int> AnswerOnTerminal(const QStringList& args);
