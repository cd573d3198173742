// Appending a line to the window text and dropping the oldest once 16 are kept; the end of an
// opened document that the window keeps.
#include <QTest>

#include "LastLines.h"

// Tests the text the list window keeps: appending one line at a time, and cutting an opened
// document down to its last lines and a limited number of characters.
class CLastLinesTest : public QObject {
    Q_OBJECT

  private slots:
    void AppendLine_data();
    void AppendLine();
    void KeepsLastSixteen();
    void KeptTextOfOpenedDocument_data();
    void KeptTextOfOpenedDocument();
};

void CLastLinesTest::AppendLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("linesBefore");
    QTest::addColumn<QString>("result");

    // linesBefore is the count the caller passes, not one counted from the text. The first line is
    // dropped only when that count is 16 or more, and dropping from an empty text leaves it empty.
    QTest::newRow("first line") << "" << 0 << "new\r\n";
    QTest::newRow("fifteen before: nothing dropped") << "a\r\nb\r\n" << 15 << "a\r\nb\r\nnew\r\n";
    QTest::newRow("sixteen before: first line dropped") << "a\r\nb\r\n" << 16 << "b\r\nnew\r\n";
    // With no CR in the text the dropped line is a single character: "abc" loses "a", and "new"
    // with its CR LF follows "bc" directly.
    QTest::newRow("edited text without CR: one character") << "abc" << 16 << "bcnew\r\n";
    // A CR ends the first line even with no LF after it, so all of "abc\r" is dropped.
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

namespace {

// count lines of width characters each, CR LF included: dots, then the line's number, from first
// on.
QString Lines(int first, int count, qsizetype width) {
    QString text;
    for (int n = first; n < first + count; ++n) {
        const QString number = QString::number(n);
        // width must exceed 2 plus the number's digits. For example, Lines(3, 2, 6) gives
        // "...3\r\n...4\r\n", each line six characters long.
        text += QString(width - 2 - number.size(), u'.') + number + QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace

void CLastLinesTest::KeptTextOfOpenedDocument_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");

    const QString surrogatePair = QString::fromUtf8("\U0001F30A");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("unended line") << "note"
                                  << "note";
    // KeptText keeps at most sixteen lines ended by CR LF, dropping whole lines from the front.
    QTest::newRow("sixteen lines whole") << Lines(1, 16, 10) << Lines(1, 16, 10);
    QTest::newRow("seventeen lines: the first goes") << Lines(1, 17, 10) << Lines(2, 16, 10);
    QTest::newRow("unended last line stays")
        << Lines(1, 20, 10) + "tail" << Lines(5, 16, 10) + "tail";
    // A lone LF ends no line, so "a\nb\r\n" counts as one line, and together with the fifteen that
    // follow it all is kept.
    QTest::newRow("lone LF ends no line")
        << "a\nb\r\n" + Lines(1, 15, 10) << "a\nb\r\n" + Lines(1, 15, 10);
    // The last sixteen lines fill exactly the kMaxKeptChars / 16 * 16 characters allowed, and all
    // of them are kept.
    QTest::newRow("sixteen lines exactly filling the characters")
        << Lines(1, 17, kMaxKeptChars / 16) << Lines(2, 16, kMaxKeptChars / 16);
    // Two lines of kMaxKeptChars each: only the last one fits.
    QTest::newRow("lines longer than the characters: their end")
        << Lines(1, 2, kMaxKeptChars) << Lines(2, 1, kMaxKeptChars);
    // With no line end, only the last kMaxKeptChars characters are kept. NUL characters count like
    // any other character.
    QTest::newRow("no line end: the last characters")
        << QString(7, u'x') + QString(kMaxKeptChars, u'\0') << QString(kMaxKeptChars, u'\0');
    // The text is kMaxKeptChars + 2 long, so the last kMaxKeptChars would begin at the LF of
    // "x\r\n". That LF goes as well, leaving kMaxKeptChars - 1 characters.
    QTest::newRow("cut after a CR: its LF goes too")
        << "x\r\n" + QString(kMaxKeptChars - 1, u'y') << QString(kMaxKeptChars - 1, u'y');
    // Here the last kMaxKeptChars would begin at the pair's low surrogate, so the whole pair is
    // dropped, leaving kMaxKeptChars - 1 characters.
    QTest::newRow("cut inside a surrogate pair: the pair goes")
        << "x" + surrogatePair + QString(kMaxKeptChars - 1, u'y')
        << QString(kMaxKeptChars - 1, u'y');
    // The text is kMaxKeptChars + 1 long, so the cut falls just before the high surrogate and the
    // whole pair stays.
    QTest::newRow("pair just inside the characters stays")
        << "x" + surrogatePair + QString(kMaxKeptChars - 2, u'y')
        << surrogatePair + QString(kMaxKeptChars - 2, u'y');
}

void CLastLinesTest::KeptTextOfOpenedDocument() {
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(KeptText(text), kept);
}

QTEST_APPLESS_MAIN(CLastLinesTest)
#include "LastLinesTest.moc"
