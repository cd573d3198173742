// File commands of the document: real .tst files in a temporary folder, the save-changes
// question, the recent-file list and Send.
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "FakePrompts.h"
#include "LastLines.h"
#include "RecentFileList.h"
#include "TstFile.h"
#include "VetraDoc.h"
#include "VetraView.h"

namespace {

// An ASCII line in the sounder's field layout, with the index n and the depth n.50. For example,
// Line(3) gives "3 3.50   0   0  0.00  0.0 100 0 0".
QString Line(int n) {
    return QStringLiteral("%1 %2.50   0   0  0.00  0.0 100 0 0").arg(n).arg(n);
}

// A text as a .tst file holds it: each character as two bytes, low byte first.
QByteArray Utf16LeOfAscii(const QString& text) {
    // Each code unit is truncated to its low byte, so this matches the file only for characters
    // below 256.
    QByteArray bytes;
    for (QChar c : text) {
        bytes += static_cast<char>(c.unicode());
        bytes += '\0';
    }
    return bytes;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A marker instead of an empty array, so a missing file never compares equal to empty expected
    // contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

// Document tests. init rebuilds the view, recent list and document for every test function, so no
// state carries over except the files in each test's own folder.
class CVetraDocTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void SaveAfterFiveLines();
    void OpenedTextRollsOn();
    void BigDocumentOpensWithItsEnd_data();
    void BigDocumentOpensWithItsEnd();
    void NewStartsTheListAgain();
    void BadOpenKeepsTheDocument();
    void FailedSaveKeepsTheDocument();
    void SaveChangesQuestion_data();
    void SaveChangesQuestion();
    void ReceivedLinesAskNothing();
    void RecentFiles();
    void SendWithoutMailClient();
    void SendHandsCopyToMailClient();

  private:
    QString Path(const QString& name) const { return m_pDir->filePath(name); }
    void TypeNote();

    // Recreated in init, so every test writes into a fresh empty folder.
    std::unique_ptr<QTemporaryDir> m_pDir;
    CFakePrompts m_prompts;
    std::unique_ptr<CVetraView> m_pView;
    std::unique_ptr<CRecentFileList> m_pRecent;
    std::unique_ptr<CVetraDoc> m_pDoc;
};

void CVetraDocTest::initTestCase() {
    // Test mode points standard locations at test folders. Together with the organization and
    // application names, this keeps settings written here apart from a user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VetraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("VetraDocTest"));
}

void CVetraDocTest::init() {
    // The recent-file list is kept in settings (RecentFiles reads it back through a new list), so
    // it is cleared for each test to start empty.
    QSettings().clear();
    m_pDir = std::make_unique<QTemporaryDir>();
    // Clears the recorded messages, questions, dialog counts and queued answers of the previous
    // test.
    m_prompts = CFakePrompts();
    // Port 0 lets the system choose a free port, so the document tests never contend for the
    // default 1600.
    m_pView = std::make_unique<CVetraView>(m_prompts.Make().Message, 0);
    m_pRecent = std::make_unique<CRecentFileList>();
    // The document holds raw pointers to the view and the recent list, so both must outlive it.
    m_pDoc = std::make_unique<CVetraDoc>(m_pView.get(), m_pRecent.get(), m_prompts.Make());
    // Starts each test from an untitled empty document.
    m_pDoc->OnNewDocument();
}

void CVetraDocTest::cleanup() {
    // The document goes first because it points at the view.
    m_pDoc.reset();
    m_pView.reset();
}

// Typing, unlike AppendLine, counts as a change by the person, which is what makes New and Save
// ask.
void CVetraDocTest::TypeNote() {
    m_pView->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_pView.get(), "note");
    QVERIFY(m_pDoc->IsModified());
}

void CVetraDocTest::SaveAfterFiveLines() {
    QString text;
    // The expected file contents: every appended line ends with CR LF.
    for (int i = 1; i <= 5; ++i) {
        m_pView->AppendLine(Line(i));
        text += Line(i) + "\r\n";
    }
    m_prompts.savePath = Path("five.tst");
    // One save dialog, because the untitled document has no path yet.
    QVERIFY(m_pDoc->OnFileSave());  // untitled: asks for a name
    QCOMPARE(m_prompts.nSaveDialogs, 1);
    QCOMPARE(ReadAll(Path("five.tst")), Utf16LeOfAscii(text));
    QCOMPARE(m_pDoc->GetTitle(), QStringLiteral("five.tst"));

    // Saving again writes the same file without asking.
    m_pView->AppendLine(Line(6));
    QVERIFY(m_pDoc->OnFileSave());
    // Still one dialog: the document now has a path and title, so the save goes straight to the
    // file.
    QCOMPARE(m_prompts.nSaveDialogs, 1);
    QCOMPARE(ReadAll(Path("five.tst")), Utf16LeOfAscii(text + Line(6) + "\r\n"));
    QVERIFY(m_prompts.messages.isEmpty());
}

void CVetraDocTest::OpenedTextRollsOn() {
    QString text;
    // Sixteen lines exactly fill the list, so the next append must drop one.
    for (int i = 1; i <= 16; ++i) text += QStringLiteral("L%1\r\n").arg(i);
    WriteAll(Path("full.tst"), Utf16LeOfAscii(text));

    m_prompts.openPath = Path("full.tst");
    m_pDoc->OnFileOpen();
    QCOMPARE(m_pView->GetWindowText(), text);
    QCOMPARE(m_pDoc->GetTitle(), QStringLiteral("full.tst"));
    QVERIFY(!m_pDoc->IsModified());

    // A full list drops its oldest line for each new one.
    m_pView->AppendLine(Line(1));
    QVERIFY(m_pView->GetWindowText().startsWith(QStringLiteral("L2\r\n")));
    // L1 leaves and Line(1) arrives at the end, so the count of line ends stays at 16.
    QCOMPARE(m_pView->GetWindowText().count(u"\r\n"), 16);
}

// Three files, each larger than what the view keeps, so each open must show only an end and report
// it once.
void CVetraDocTest::BigDocumentOpensWithItsEnd_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");

    // Only zero characters, up to the largest document; they end no line.
    QTest::newRow("16 MiB of zero bytes")
        << QByteArray(kMaxTstFileBytes, '\0') << QString(kMaxKeptChars, u'\0') << 0;

    // One line of 4 MiB: the digits 0 to 9 over and over, then CR LF. The kept end starts at
    // character 2^21 - 2 - (16384 - 2) = 2,080,768 of the line, whose digit is 8.
    constexpr qsizetype kOneLineChars = 2 * 1024 * 1024;
    // 2^21 - 2 digits plus CR LF make 2^21 characters, which is 4 MiB as UTF-16.
    QString line;
    for (qsizetype i = 0; i < kOneLineChars - 2; ++i)
        line += QChar(static_cast<char16_t>(u'0' + i % 10));
    QString lineEnd;
    // Kept digit i is character 2,080,768 + i of the line, and that position is ≡ 8 (mod 10), so
    // its digit is (8 + i) % 10. The last two kept characters are the CR LF.
    for (qsizetype i = 0; i < kMaxKeptChars - 2; ++i)
        lineEnd += QChar(static_cast<char16_t>(u'0' + (8 + i) % 10));
    QTest::newRow("4 MiB in one line") << Utf16LeOfAscii(line + "\r\n") << lineEnd + "\r\n" << 1;

    // 4 MiB of short lines: the last 16 of them.
    QString lines;
    int nLine = 0;
    while (lines.size() < kOneLineChars) lines += Line(++nLine) + "\r\n";
    QString lastSixteen;
    // Lines nLine - 15 through nLine, which are the 16 a full list keeps.
    for (int i = nLine - 15; i <= nLine; ++i) lastSixteen += Line(i) + "\r\n";
    QTest::newRow("4 MiB of lines") << Utf16LeOfAscii(lines) << lastSixteen << 16;
}

void CVetraDocTest::BigDocumentOpensWithItsEnd() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(int, lines);
    WriteAll(Path("big.tst"), bytes);

    m_pView->show();
    QVERIFY(m_pDoc->OpenDocumentFile(Path("big.tst")));
    QCOMPARE(m_pView->GetWindowText(), shown);
    QCOMPARE(m_pView->m_nLines, lines);
    QVERIFY(!m_pDoc->IsModified());
    // Exactly one message: the notice that only the end was opened, and no error.
    QCOMPARE(m_prompts.messages.size(), 1);
    QVERIFY2(m_prompts.messages.first().startsWith("Only the end of"),
             qPrintable(m_prompts.messages.first()));
    // Shown and laid out, as the window does on its next paint.
    m_pView->viewport()->repaint();
}

void CVetraDocTest::NewStartsTheListAgain() {
    // Twenty lines, more than the list holds, so the list is full before New.
    for (int i = 1; i <= 20; ++i) m_pView->AppendLine(Line(i));
    m_pDoc->OnFileNew();
    QCOMPARE(m_pView->GetWindowText(), QString());
    QCOMPARE(m_pDoc->GetTitle(), QStringLiteral("Untitled"));

    // The new list fills up to 16 lines again rather than showing only the newest.
    QString expected;
    // After New, 17 appends overflow the fresh list by one. Only Line(1) is dropped, which proves
    // the count started again from zero.
    for (int i = 1; i <= 17; ++i) {
        m_pView->AppendLine(Line(i));
        if (i >= 2) expected += Line(i) + "\r\n";
    }
    QCOMPARE(m_pView->GetWindowText(), expected);
}

void CVetraDocTest::BadOpenKeepsTheDocument() {
    m_pView->AppendLine(Line(1));
    // Three bytes, "1", NUL and "2", make an odd length. The explicit length keeps the NUL in the
    // array.
    WriteAll(Path("odd.tst"), QByteArray("1\0"
                                         "2",
                                         3));
    m_prompts.openPath = Path("odd.tst");
    m_pDoc->OnFileOpen();
    QCOMPARE(m_prompts.messages.size(), 1);
    QVERIFY2(m_prompts.messages.first().contains(QStringLiteral("odd number of bytes")),
             qPrintable(m_prompts.messages.first()));
    // A refused open keeps the earlier text and title, and adds nothing to the recent list.
    QCOMPARE(m_pView->GetWindowText(), Line(1) + "\r\n");
    QCOMPARE(m_pDoc->GetTitle(), QStringLiteral("Untitled"));
    QVERIFY(m_pRecent->Files().isEmpty());
}

void CVetraDocTest::FailedSaveKeepsTheDocument() {
    TypeNote();
    // The folder does not exist, so writing fails.
    m_prompts.savePath = Path("missing-folder/list.tst");
    QVERIFY(!m_pDoc->OnFileSaveAs());
    QCOMPARE(m_prompts.messages.size(), 1);
    QVERIFY2(m_prompts.messages.first().startsWith(QStringLiteral("Cannot save")),
             qPrintable(m_prompts.messages.first()));
    // The failed save leaves the document modified and untitled.
    QVERIFY(m_pDoc->IsModified());
    QCOMPARE(m_pDoc->GetTitle(), QStringLiteral("Untitled"));
    QVERIFY(m_pRecent->Files().isEmpty());
}

void CVetraDocTest::SaveChangesQuestion_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("saved");

    QTest::newRow("cancel keeps the text") << QMessageBox::Cancel << "note" << false;
    QTest::newRow("no drops the text") << QMessageBox::No << "" << false;
    QTest::newRow("yes saves, then starts anew") << QMessageBox::Yes << "" << true;
}

void CVetraDocTest::SaveChangesQuestion() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, textAfter);
    QFETCH(bool, saved);

    TypeNote();
    // A single queued answer for the single question New should ask.
    m_prompts.answers = {answer};
    m_prompts.savePath = Path("kept.tst");
    m_pDoc->OnFileNew();
    // The question names the document by its title.
    QCOMPARE(m_prompts.questions, QStringList{QStringLiteral("Save changes to Untitled?")});
    QCOMPARE(m_pView->GetWindowText(), textAfter);
    QCOMPARE(QFile::exists(Path("kept.tst")), saved);
    // Yes on an untitled document saves through the save dialog's path. "note" was typed into an
    // empty view, so the file holds exactly those four characters with no CR LF.
    if (saved) QCOMPARE(ReadAll(Path("kept.tst")), Utf16LeOfAscii(QStringLiteral("note")));
}

void CVetraDocTest::ReceivedLinesAskNothing() {
    // Lines that only arrived are no change of the person's.
    m_pView->AppendLine(Line(1));
    m_pDoc->OnFileNew();
    QVERIFY(m_prompts.questions.isEmpty());
    QCOMPARE(m_pView->GetWindowText(), QString());
}

void CVetraDocTest::RecentFiles() {
    // Five Save As calls; the list keeps only the four newest, newest first, so a.tst falls off.
    for (const char* name : {"a.tst", "b.tst", "c.tst", "d.tst", "e.tst"}) {
        m_prompts.savePath = Path(QString::fromLatin1(name));
        QVERIFY(m_pDoc->OnFileSaveAs());
    }
    QCOMPARE(m_pRecent->Files(),
             (QStringList{Path("e.tst"), Path("d.tst"), Path("c.tst"), Path("b.tst")}));
    // Opening a listed file moves it to the front and keeps the order of the others.
    QVERIFY(m_pDoc->OpenDocumentFile(Path("c.tst")));
    const QStringList expected{Path("c.tst"), Path("e.tst"), Path("d.tst"), Path("b.tst")};
    QCOMPARE(m_pRecent->Files(), expected);
    // Kept for the next start.
    QCOMPARE(CRecentFileList().Files(), expected);

    // A file gone from the disk is reported and leaves the list.
    QVERIFY(QFile::remove(Path("d.tst")));
    // Index 2 of c, e, d, b (counting from 0) is d.tst, which was just deleted.
    m_pDoc->OnOpenRecentFile(2);
    QCOMPARE(m_prompts.messages.size(), 1);
    QVERIFY2(m_prompts.messages.first().contains(QStringLiteral("d.tst")),
             qPrintable(m_prompts.messages.first()));
    QCOMPARE(m_pRecent->Files(), (QStringList{Path("c.tst"), Path("e.tst"), Path("b.tst")}));
    // The failed recent open leaves the current document, c.tst, in place.
    QCOMPARE(m_pDoc->GetTitle(), QStringLiteral("c.tst"));
}

void CVetraDocTest::SendWithoutMailClient() {
    // PATH names only the temporary folder, which holds no mail client. The old value is restored
    // before any check, because a failing check returns early and would leave PATH changed.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", m_pDir->path().toLocal8Bit());
    m_pDoc->OnFileSendMail();
    qputenv("PATH", path);
    QCOMPARE(m_prompts.messages.size(), 1);
    QVERIFY2(m_prompts.messages.first().startsWith(QStringLiteral("No mail client is configured")),
             qPrintable(m_prompts.messages.first()));
}

void CVetraDocTest::SendHandsCopyToMailClient() {
    // A stand-in mail client that notes what it was asked to send.
    const QString client = Path("xdg-email");
    const QString argsFile = Path("mail-args.txt");
    WriteAll(
        client,
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(argsFile).toLocal8Bit());
    // Only an executable file is found and run from PATH.
    QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    m_pView->AppendLine(Line(1));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", m_pDir->path().toLocal8Bit());
    m_pDoc->OnFileSendMail();
    qputenv("PATH", path);
    QVERIFY2(m_prompts.messages.isEmpty(), qPrintable(m_prompts.messages.join('\n')));

    // The client may run after OnFileSendMail returns, so the test waits until the argument file
    // has content.
    QTRY_VERIFY(QFile::exists(argsFile) && QFileInfo(argsFile).size() > 0);
    const QStringList args = QString::fromLocal8Bit(ReadAll(argsFile)).split('\n');
    // Subject, then the title, then the attach switch, then the attachment's path as the fourth
    // argument.
    QCOMPARE(args.mid(0, 3), (QStringList{"--subject", "Untitled", "--attach"}));
    const QString attachment = args.value(3);
    QVERIFY2(attachment.endsWith(QStringLiteral("/Untitled.tst")), qPrintable(attachment));
    // The attachment is a UTF-16LE copy of the view's text, written under the title's name. The
    // test removes the copy and its folder afterwards.
    QCOMPARE(ReadAll(attachment), Utf16LeOfAscii(Line(1) + "\r\n"));
    QFile::remove(attachment);
    QDir().rmdir(QFileInfo(attachment).path());
}

QTEST_MAIN(CVetraDocTest)
#include "VetraDocTest.moc"
