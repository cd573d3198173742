// Appending a line to the window text and dropping the oldest once 16 are kept.
#include <QTest>

#include "LastLines.h"

class CLastLinesTest : public QObject {
    Q_OBJECT

  private slots:
    void AppendLine_data();
    void AppendLine();
    void KeepsLastSixteen();
};

void CLastLinesTest::AppendLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("linesBefore");
    QTest::addColumn<QString>("result");

    QTest::newRow("first line") << "" << 0 << "new\r\n";
    QTest::newRow("fifteen before: nothing dropped") << "a\r\nb\r\n" << 15 << "a\r\nb\r\nnew\r\n";
    QTest::newRow("sixteen before: first line dropped") << "a\r\nb\r\n" << 16 << "b\r\nnew\r\n";
    QTest::newRow("edited text without CR: one character") << "abc" << 16 << "bcnew\r\n";
    QTest::newRow("CR as last character") << "abc\r" << 16 << "new\r\n";
    QTest::newRow("emptied by hand") << "" << 30 << "new\r\n";
}

void CLastLinesTest::AppendLine() {
    QFETCH(QString, text);
    QFETCH(int, linesBefore);
    QFETCH(QString, result);
    QCOMPARE(AppendLineToText(text, QStringLiteral("new"), linesBefore), result);
}

void CLastLinesTest::KeepsLastSixteen() {
    QString text;
    for (int i = 1; i <= 21; ++i) text = AppendLineToText(text, QString::number(i), i - 1);
    QString expected;
    for (int i = 6; i <= 21; ++i) expected += QString::number(i) + QStringLiteral("\r\n");
    QCOMPARE(text, expected);
    QCOMPARE(CountLines(text), kKeptLines);
}

QTEST_APPLESS_MAIN(CLastLinesTest)
#include "LastLinesTest.moc"
