// The text taken from a datagram and the nine-value test that decides whether it is listed.
#include <QTest>

#include "DatagramText.h"

class CDatagramTextTest : public QObject {
    Q_OBJECT

  private slots:
    void TextOfBytes_data();
    void TextOfBytes();
    void NineValueTest_data();
    void NineValueTest();
    void SenderLinesPass();
};

void CDatagramTextTest::TextOfBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QByteArray line = "1  5.50   0   0  0.00  0.0 100 0 0";
    QTest::newRow("sounding line unchanged") << line << QString::fromLatin1(line);
    QTest::newRow("empty datagram") << QByteArray() << QString();
    QTest::newRow("81 bytes cut to 80") << QByteArray(79, '7') + "89" << QString(79, u'7') + u'8';
    QTest::newRow("exactly 80 bytes kept") << QByteArray(80, '1') << QString(80, u'1');
    QTest::newRow("zero byte ends the text") << QByteArray("1 2 3\0garbage", 13) << "1 2 3";
    QTest::newRow("sender's CR LF dropped") << QByteArray("1 2 3\r\n") << "1 2 3";
    QTest::newRow("second line dropped") << QByteArray("1 2 3\n4 5 6") << "1 2 3";
    QTest::newRow("8-bit bytes as Latin-1")
        << QByteArray("T\xe9st \xb0") << QString::fromUtf8("T\u00e9st \u00b0");
}

void CDatagramTextTest::TextOfBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DatagramText(bytes), text);
}

void CDatagramTextTest::NineValueTest_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    // Expectations as the C library's "%ld%lf%lf%lf%lf%lf%ld%ld%ld" reads these texts.
    QTest::newRow("default sender line") << "1  5.50   0   0  0.00  0.0 100 0 0" << true;
    QTest::newRow("negative values") << "-3 -12.34 -5 10 -0.25 99.9 0 255 4294967" << true;
    QTest::newRow("explicit signs") << "+1 +2 -3 +4 5 6 +7 -8 +9" << true;
    QTest::newRow("text after ninth value") << "1 2 3 4 5 6 7 8 9 trailing" << true;
    QTest::newRow("tabs and leading space") << "\t 1\t2 3 4 5 6 7 8 9" << true;
    QTest::newRow("exponents") << "1 1e2 1E-2 0 0 0 1 2 3" << true;
    QTest::newRow("nan and inf reals") << "1 nan -inf 0 0 0 100 0 0" << true;
    QTest::newRow("bare points") << "1 .5 5. 3 4 5 6 7 8" << true;
    // An integer stops at the point; the fraction is read as the next value.
    QTest::newRow("fraction becomes next value") << "5.5 1 2 3 4 5 6 7 8" << true;
    QTest::newRow("ninth read before its fraction") << "1 2 3 4 5 6 7 8 9.5" << true;
    QTest::newRow("two numbers") << "5.5 7.25" << false;
    QTest::newRow("eight numbers") << "1 2 3 4 5 6 7 8" << false;
    QTest::newRow("fraction left for the ninth") << "1 2 3 4 5 6 7 8.5" << false;
    QTest::newRow("decimal comma") << "1 5,50 0 0 0,00 0,0 100 0 0" << false;
    QTest::newRow("letter first") << "a 1 2 3 4 5 6 7 8 9" << false;
    QTest::newRow("letter before ninth") << "1 2 3 4 5 6 7 8 x9" << false;
    QTest::newRow("lone sign") << "- 1 2 3 4 5 6 7 8 9" << false;
    QTest::newRow("lone point") << "1 . 2 3 4 5 6 7 8 9" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("white space only") << "   " << false;
}

void CDatagramTextTest::NineValueTest() {
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QCOMPARE(IsSoundingDatagram(text), passes);
}

void CDatagramTextTest::SenderLinesPass() {
    // Lines as the logger formats them, over the range of its values.
    struct CValues {
        int nIndex;
        double depth, pitch, roll, heave, aux;
        int nQa, nStatus;
        unsigned nLatency;
    };
    const CValues values[] = {
        {0, 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 0},
        {1, 5.5, 0.0, 0.0, 0.0, 0.0, 100, 0, 0},
        {-7, 123.456, -12.0, 8.0, -0.75, -3.5, -1, 65535, 4294967295u},
        {2147483647, 99999.99, 359.0, -359.0, 99.99, 999.9, 2147483647, -2147483647 - 1, 1u},
    };
    for (const CValues& v : values) {
        const QString line =
            QString::asprintf("%d %5.2f %3.0f %3.0f %5.2f %4.1f %d %d %u", v.nIndex, v.depth,
                              v.pitch, v.roll, v.heave, v.aux, v.nQa, v.nStatus, v.nLatency);
        QVERIFY2(IsSoundingDatagram(line), qPrintable(line));
        QVERIFY2(DatagramText(line.toLatin1()) == line, qPrintable(line));
    }
}

QTEST_APPLESS_MAIN(CDatagramTextTest)
#include "DatagramTextTest.moc"
