/*
 * Reads Vetra's command line with a QCommandLineParser that Describe sets up, so parsing and the
 * printed help always list the same options. ParseCommandLine fills CVetraOptions or returns a
 * reason. AnswerOnTerminal uses it to decide whether to print the usage and end before any window
 * or display exists.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <cstdio>

namespace {

const QString kPortOption = QStringLiteral("port");

void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Vetra lists the sounding datagrams it receives, the last 16 lines."));
    parser.addHelpOption();
    parser.addOption({kPortOption, QStringLiteral("UDP port to listen on (default 1600)."),
                      QStringLiteral("port")});
    parser.addPositionalArgument(QStringLiteral("document"),
                                 QStringLiteral("A Vetra document (.tst) to open."),
                                 QStringLiteral("[document]"));
}

}  // namespace

bool ParseCommandLine(const QStringList& args, CVetraOptions& options, QString& error) {
    QCommandLineParser parser;
    Describe(parser);
    // parse rather than process, so an unknown option or a port option without a value comes back
    // as errorText instead of ending the program.
    if (!parser.parse(args)) {
        error = parser.errorText();
        return false;
    }
    // Help is answered before the port and file checks, so --help with a bad port or two documents
    // still prints the usage and succeeds.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        options.bHelp = true;
        return true;
    }
    if (parser.isSet(kPortOption)) {
        const QString value = parser.value(kPortOption);
        bool bOk = false;
        const int nPort = value.toInt(&bOk);
        // toInt refuses text that is not a whole number, and the range test refuses 0 or 70000. In
        // either case options.nPort keeps the value it had.
        if (!bOk || nPort < 1 || nPort > 65535) {
            error =
                QStringLiteral("Invalid port \"%1\": give a UDP port from 1 to 65535.").arg(value);
            return false;
        }
        options.nPort = nPort;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        error = QStringLiteral("Vetra opens one document at a time, not %1.").arg(files.size());
        return false;
    }
    if (!files.isEmpty()) options.strFile = files.constFirst();
    return true;
}

std::optional<int> AnswerOnTerminal(const QStringList& args) {
    CVetraOptions options;
    QString error;
    if (!ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "vetra: %s\n%s", qPrintable(error), qPrintable(CommandLineHelp()));
        return 2;
    }
    if (options.bHelp) {
        std::fputs(qPrintable(CommandLineHelp()), stdout);
        return 0;
    }
    return std::nullopt;
}

QString CommandLineHelp() {
    QCommandLineParser parser;
    Describe(parser);
    // Before the application exists the parser knows no program name.
    return parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("vetra"));
}
