// The text taken from a datagram and the nine-value test that decides whether it is listed.
#include <QTest>
#include <bit>
#include <clocale>
#include <cmath>
#include <cwchar>
#include <string>

#include "DatagramText.h"

namespace {

// The C library's verdict, the yardstick of the nine-value test: whether the wide scan reads all
// nine values.
bool LibraryReadsNine(const QString& text) {
    const std::wstring wide = text.toStdWString();
    long integer = 0;
    double real = 0;
    return std::swscanf(wide.c_str(), L"%ld%lf%lf%lf%lf%lf%ld%ld%ld", &integer, &real, &real, &real,
                        &real, &real, &integer, &integer, &integer) == 9;
}

}  // namespace

class CDatagramTextTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void TextOfBytes_data();
    void TextOfBytes();
    void NineValueTest_data();
    void NineValueTest();
    void SenderLinesPass();
    void RealsAsTheLibraryReadsThem_data();
    void RealsAsTheLibraryReadsThem();
};

void CDatagramTextTest::initTestCase() {
    // The library's reading in the "C" locale is what the scanner follows in every locale.
    QVERIFY(std::setlocale(LC_ALL, "C") != nullptr);
}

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
    // Reals the library reads beyond plain decimals.
    QTest::newRow("hexadecimal real") << "1 0x1p3 0X.8P-1 0 0 0 1 2 3" << true;
    QTest::newRow("0x without digits") << "1 0x 2 3 4 5 6 7 8" << false;
    QTest::newRow("bare exponent letter read") << "1 1e 2E+ 3 4 5 6 7 8" << true;
    QTest::newRow("nan payload left unread") << "1 nan(x) 2 3 4 5 6 7 8" << false;
    QTest::newRow("infin is no real") << "1 infin 2 3 4 5 6 7 8" << false;
}

void CDatagramTextTest::NineValueTest() {
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QCOMPARE(LibraryReadsNine(text), passes);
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

void CDatagramTextTest::RealsAsTheLibraryReadsThem_data() {
    QTest::addColumn<QString>("text");

    const char* const texts[] = {
        // Decimal reals, white space, signs, points.
        "5.50", "  \t-12.25x", "+.5", "5.", "1.e3", ".5e-1", "-0", "007", "1..2", ".", ".e1", "+",
        "- 1", "", " ", "x1",
        // Exponents, with and without digits after the letter.
        "1e5", "1E-2", "1e", "2.5e", "1e+", "1E-x", "1e1e1", "1ex",
        // Hexadecimal reals.
        "0x1p3", "0X1P-2", "-0x1.8p1", "0x.8", "0x1", "0xAbC.dEp-3x", "0x1e3", "0x1p", "0x1p+",
        "0x.", "0x.p1", "0x", "-0x", "0xg", "0xp1", "00x1", "0x1.fffffffffffff8p0",
        // Words, and what follows them.
        "nan", "NaN", "-nan", "nan(x)", "nan(chars)", "nan()", "nan(", "nan(1_a)y", "nana", "na",
        "inf", "-Inf", "infinity", "INFINITYx", "infx", "infin", "infinit", "in",
        // Out of a double's range, subnormal, correctly rounded.
        "1e99999", "-1e400", "1e-400", "4e-324", "2e-324", "1.7976931348623159e308", "0.1e-322",
        "0x1p-1075", "0x1p1024", "0x1p-1074", "123456789012345678901234567890e-10",
        "0.30000000000000004", "2.2250738585072011e-308"};
    for (const char* text : texts) QTest::addRow("[%s]", text) << QString::fromLatin1(text);
}

// The library's wide "%lf" is the reference: the same characters read and the same value, bit for
// bit (any NaN of the same sign); a text it does not read leaves the value untouched.
void CDatagramTextTest::RealsAsTheLibraryReadsThem() {
    QFETCH(QString, text);
    constexpr double kUntouched = -12345.0;
    const std::wstring wide = text.toStdWString();
    double expected = kUntouched;
    int nExpected = 0;
    const bool bLibraryReads = std::swscanf(wide.c_str(), L"%lf%n", &expected, &nExpected) == 1;

    double value = kUntouched;
    const qsizetype nRead = ScanReal(text, value);
    QCOMPARE(nRead, bLibraryReads ? qsizetype(nExpected) : 0);
    if (std::isnan(expected)) {
        QVERIFY(std::isnan(value));
        QCOMPARE(std::signbit(value), std::signbit(expected));
    } else {
        QCOMPARE(std::bit_cast<quint64>(value), std::bit_cast<quint64>(expected));
    }
}

QTEST_APPLESS_MAIN(CDatagramTextTest)
#include "DatagramTextTest.moc"
