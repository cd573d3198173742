// Vetra documents on disk: UTF-16LE code units, no byte-order mark, CR LF line ends.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TstFile.h"

// Tests of WriteTstFile and ReadTstFile against real files. All test functions share one temporary
// folder that is not emptied between them, so each test uses its own file names.
class CTstFileTest : public QObject {
    Q_OBJECT

  private slots:
    void WritesRawUtf16Le();
    void RoundTripKeepsEveryCodeUnit();
    void BadFilesAreRefused_data();
    void BadFilesAreRefused();
    void FailedSaveLeavesNoFile();

  private:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

void CTstFileTest::WritesRawUtf16Le() {
    QString error;
    QVERIFY(WriteTstFile(Path("two.tst"), QStringLiteral("1 2\r\n\u00e9\r\n"), error));
    QFile file(Path("two.tst"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Eight code units ("1", space, "2", CR, LF, the accented letter, CR, LF), each written low
    // byte first, with no byte-order mark ahead of them. The explicit length of 16 is needed
    // because the literal holds NUL bytes, and the array would otherwise end at the first one.
    const QByteArray expected(
        "1\0 \0"
        "2\0\r\0\n\0"
        "\xe9\0\r\0\n\0",
        16);
    QCOMPARE(file.readAll(), expected);
}

void CTstFileTest::RoundTripKeepsEveryCodeUnit() {
    // No-break space, a character beyond 16 bits (a surrogate pair), a lone LF and no final CR LF.
    const QString text = QString::fromUtf8("a\u00a0b\r\n\U0001F30A deep\nlast");
    QString error;
    QVERIFY(WriteTstFile(Path("round.tst"), text, error));
    // The preset value differs from text, so a read that reports success without filling the
    // string fails the compare below.
    QString back = QStringLiteral("unchanged");
    QVERIFY2(ReadTstFile(Path("round.tst"), back, error), qPrintable(error));
    QCOMPARE(back, text);
    // Two bytes per UTF-16 code unit. The surrogate pair counts as two units in text.size(), so
    // the file is exactly twice that long.
    QCOMPARE(QFileInfo(Path("round.tst")).size(), text.size() * 2);
}

namespace {

// What stands at the path a bad file is read from.
enum class EMade { Nothing, File, NamedPipe, Folder };

}  // namespace

void CTstFileTest::BadFilesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<EMade>("made");
    QTest::addColumn<qint64>("size");  // of a file
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "missing.tst" << EMade::Nothing << qint64(0) << "Cannot open";
    QTest::newRow("odd length") << "odd.tst" << EMade::File << qint64(5)
                                << "odd number of bytes (5)";
    // Two more than the limit keeps the size even, so the size rule is what refuses the file, not
    // the odd-length rule. The reason names the size in decimal.
    QTest::newRow("too large") << "large.tst" << EMade::File << kMaxTstFileBytes + 2
                               << QString::number(kMaxTstFileBytes + 2) + " bytes";
    // Refused without waiting for a writer.
    QTest::newRow("named pipe") << "pipe.tst" << EMade::NamedPipe << qint64(0)
                                << "it is a named pipe (FIFO)";
    QTest::newRow("folder") << "folder.tst" << EMade::Folder << qint64(0) << "it is a folder";
    // Refused without reading: it never ends.
    QTest::newRow("device") << "/dev/zero" << EMade::Nothing << qint64(0) << "it is a device";
}

void CTstFileTest::BadFilesAreRefused() {
    QFETCH(QString, name);
    QFETCH(EMade, made);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    const QString path = QDir(m_dir.path()).filePath(name);  // an absolute name stays as it is
    if (made == EMade::File) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing an empty new file fills it with zero bytes up to the requested size.
        QVERIFY(file.resize(size));
    } else if (made == EMade::NamedPipe) {
        // Returns 0 on success; mode 0600 makes the pipe readable and writable by the owner only.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (made == EMade::Folder) {
        QVERIFY(QDir().mkdir(path));
    }
    QString text = QStringLiteral("unchanged");
    QString error;
    QVERIFY(!ReadTstFile(path, text, error));
    // A refused read must leave the caller's text untouched.
    QCOMPARE(text, QStringLiteral("unchanged"));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The message must name the path it was given, including an absolute one such as the device.
    QVERIFY2(error.contains(name), qPrintable(error));
}

void CTstFileTest::FailedSaveLeavesNoFile() {
    const QString path = Path("no-such-folder/list.tst");
    QString error;
    QVERIFY(!WriteTstFile(path, QStringLiteral("1\r\n"), error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save")), qPrintable(error));
    // A failed save must not leave a partial file behind.
    QVERIFY(!QFile::exists(path));
}

// No application object is created, because these tests use no widgets or event loop.
QTEST_APPLESS_MAIN(CTstFileTest)
#include "TstFileTest.moc"
