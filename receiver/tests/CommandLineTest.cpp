// The command line: vetra [--port N] [document.tst]
#include <QTest>

#include "CommandLine.h"

// A data-driven test: each row of Parse_data gives the arguments, whether ParseCommandLine must
// succeed, and what it must produce; Parse checks one row at a time.
class CCommandLineTest : public QObject {
    Q_OBJECT

  private slots:
    void Parse_data();
    void Parse();
};

void CCommandLineTest::Parse_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");

    // With no options the port is 1600 and no document is named. Failing rows put 0 and "" in the
    // port and file columns only to fill the row, because Parse never compares them.
    QTest::newRow("defaults") << QStringList{"vetra"} << true << 1600 << ""
                              << "";
    QTest::newRow("port") << QStringList{"vetra", "--port", "1700"} << true << 1700 << ""
                          << "";
    QTest::newRow("port with =") << QStringList{"vetra", "--port=65535"} << true << 65535 << ""
                                 << "";
    QTest::newRow("document") << QStringList{"vetra", "list.tst"} << true << 1600 << "list.tst"
                              << "";
    // The document and the port option may come in either order.
    QTest::newRow("port and document")
        << QStringList{"vetra", "a.tst", "--port", "2000"} << true << 2000 << "a.tst"
        << "";
    // In failing rows the error column is a piece the message must contain, not the whole message:
    // "port missing" only needs the word "port" somewhere in it.
    QTest::newRow("port 0") << QStringList{"vetra", "--port", "0"} << false << 0 << ""
                            << "Invalid port \"0\"";
    QTest::newRow("port too large") << QStringList{"vetra", "--port", "65536"} << false << 0 << ""
                                    << "Invalid port \"65536\"";
    QTest::newRow("port not a number") << QStringList{"vetra", "--port", "16x"} << false << 0 << ""
                                       << "Invalid port \"16x\"";
    QTest::newRow("port missing") << QStringList{"vetra", "--port"} << false << 0 << ""
                                  << "port";
    QTest::newRow("two documents") << QStringList{"vetra", "a.tst", "b.tst"} << false << 0 << ""
                                   << "one document at a time";
    QTest::newRow("unknown option") << QStringList{"vetra", "--broadcast"} << false << 0 << ""
                                    << "broadcast";
}

void CCommandLineTest::Parse() {
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(int, port);
    QFETCH(QString, file);
    QFETCH(QString, error);

    CVetraOptions options;
    QString message;
    // The return value is compared in every row. The options are checked only on success and the
    // message only on failure.
    QCOMPARE(ParseCommandLine(args, options, message), ok);
    if (ok) {
        QCOMPARE(options.nPort, port);
        QCOMPARE(options.strFile, file);
    } else {
        // QVERIFY2 prints the whole message when the expected piece is not in it.
        QVERIFY2(message.contains(error), qPrintable(message));
    }
}

QTEST_APPLESS_MAIN(CCommandLineTest)
#include "CommandLineTest.moc"
