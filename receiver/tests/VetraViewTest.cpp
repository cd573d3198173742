// The list window: datagrams from a real loopback socket, ticks of the 1-second timer, the last
// 16 lines, "Socket Failed", and the edit view's find and replace.
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUdpSocket>

#include "InSocket.h"
#include "VetraView.h"

namespace {

// Nine space-separated fields with the depth 5.5 + nIndex. For example, SounderLine(1) gives "1
// 6.50   0   0  0.00  0.0 100 0 0".
QString SounderLine(int nIndex) {
    return QString::asprintf("%d %5.2f %3.0f %3.0f %5.2f %4.1f %d %d %d", nIndex, 5.5 + nIndex, 0.0,
                             0.0, 0.0, 0.0, 100, 0, 0);
}

}  // namespace

// View tests. init builds a shown view on a system-chosen port, and each test sends datagrams from
// m_sender and drives the timer by calling OnTimer itself.
class CVetraViewTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void DatagramListedOnce();
    void OnlyLatestOfATickIsListed();
    void MalformedStaysPendingUntilReplaced();
    void KeepsLastSixteenLines();
    void TimerListsWithinASecond();
    void SocketFailedWhenPortTaken();
    void DefaultPortIs1600();
    void HandEditsSurviveAppends();
    void LongLinesWrap();
    void FindWrapsAndRespectsOptions_data();
    void FindWrapsAndRespectsOptions();
    void ReplaceAllIsOneUndoStep();

  private:
    // Sends text to the view's port and waits until the socket holds it.
    void Send(const QString& text);

    std::unique_ptr<CVetraView> m_pView;
    QStringList m_messages;
    QUdpSocket m_sender;
};

void CVetraViewTest::init() {
    m_messages.clear();
    // Port 0: the system picks a free port, read back through LocalPort when sending. Messages the
    // view shows are collected for checks.
    m_pView = std::make_unique<CVetraView>([this](const QString& text) { m_messages << text; }, 0);
    m_pView->resize(400, 300);
    m_pView->show();
    // Waits until the window is on screen, so key clicks and layout behave as in use.
    QVERIFY(QTest::qWaitForWindowExposed(m_pView.get()));
    m_pView->OnInitialUpdate();
    QVERIFY(m_messages.isEmpty());
    QVERIFY(m_pView->m_pSocket->m_bCreated);
}

void CVetraViewTest::cleanup() {
    m_pView.reset();
}

void CVetraViewTest::Send(const QString& text) {
    // The test lines are ASCII, so Latin-1 gives one byte per character.
    const QByteArray bytes = text.toLatin1();
    QCOMPARE(
        m_sender.writeDatagram(bytes, QHostAddress::LocalHost, m_pView->m_pSocket->LocalPort()),
        qint64(bytes.size()));
    // Waits for the event loop to deliver the datagram. m_strLast holds only the newest text
    // received.
    QTRY_COMPARE(m_pView->m_pSocket->m_strLast, text);
}

void CVetraViewTest::DatagramListedOnce() {
    Send(SounderLine(1));
    // A tick lists the pending text once. The two later ticks must not list it again.
    m_pView->OnTimer();
    QCOMPARE(m_pView->GetWindowText(), SounderLine(1) + "\r\n");
    m_pView->OnTimer();
    m_pView->OnTimer();
    QCOMPARE(m_pView->GetWindowText(), SounderLine(1) + "\r\n");
    QCOMPARE(m_pView->m_nLines, 1);
}

void CVetraViewTest::OnlyLatestOfATickIsListed() {
    Send(SounderLine(1));
    // Three datagrams before one tick: only the newest is listed, and the others are never shown.
    Send(SounderLine(2));
    Send(SounderLine(3));
    m_pView->OnTimer();
    QCOMPARE(m_pView->GetWindowText(), SounderLine(3) + "\r\n");
}

void CVetraViewTest::MalformedStaysPendingUntilReplaced() {
    // Two fields are not a sounder line, so nothing is listed. The text stays as m_strLast until a
    // later datagram replaces it.
    Send(QStringLiteral("5.5 7.25"));
    for (int i = 0; i < 3; ++i) m_pView->OnTimer();
    QCOMPARE(m_pView->GetWindowText(), QString());
    QCOMPARE(m_pView->m_pSocket->m_strLast, QStringLiteral("5.5 7.25"));

    Send(SounderLine(4));
    m_pView->OnTimer();
    QCOMPARE(m_pView->GetWindowText(), SounderLine(4) + "\r\n");
}

void CVetraViewTest::KeepsLastSixteenLines() {
    QString expected;
    for (int i = 1; i <= 21; ++i) {
        Send(SounderLine(i));
        m_pView->OnTimer();
        if (i >= 6) expected += SounderLine(i) + "\r\n";
    }
    QCOMPARE(m_pView->GetWindowText(), expected);
}

void CVetraViewTest::TimerListsWithinASecond() {
    Send(SounderLine(7));
    // The view's own 1-second timer lists the line. Five seconds gives it room on a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(m_pView->GetWindowText(), SounderLine(7) + "\r\n", 5000);
}

void CVetraViewTest::SocketFailedWhenPortTaken() {
    QUdpSocket other;
    // Binds a free port without sharing, so the second view's bind to the same port fails.
    QVERIFY(other.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));

    CVetraView second([this](const QString& text) { m_messages << text; }, other.localPort());
    second.OnInitialUpdate();
    QCOMPARE(m_messages, QStringList{QStringLiteral("Socket Failed")});
    QVERIFY(!second.m_pSocket->m_bCreated);
    // Nothing is ever listed, whatever is pending.
    second.m_pSocket->m_strLast = SounderLine(1);
    second.OnTimer();
    QCOMPARE(second.GetWindowText(), QString());
}

void CVetraViewTest::DefaultPortIs1600() {
    // Not bound here: other programs on this computer may be using the port.
    const CVetraView view(nullptr);
    QCOMPARE(view.m_nPort, 1600);
}

void CVetraViewTest::HandEditsSurviveAppends() {
    m_pView->AppendLine(SounderLine(1));
    QVERIFY(!m_pView->document()->isModified());

    m_pView->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_pView.get(), "note");
    QVERIFY(m_pView->document()->isModified());
    Send(SounderLine(2));
    m_pView->OnTimer();
    // The typed "note" has no line end, so the received line follows it directly on the same line.
    QCOMPARE(m_pView->GetWindowText(), SounderLine(1) + "\r\nnote" + SounderLine(2) + "\r\n");
    // Unsaved typing stays unsaved: closing will still ask.
    QVERIFY(m_pView->document()->isModified());
}

void CVetraViewTest::LongLinesWrap() {
    // Narrow enough that 300 digits do not fit on one visual line, so they wrap instead of
    // scrolling sideways.
    m_pView->resize(200, 300);
    m_pView->AppendLine(QString(300, u'9'));
    QVERIFY(!m_pView->horizontalScrollBar()->isVisible());
    const QTextBlock first = m_pView->document()->firstBlock();
    QVERIFY(first.layout()->lineCount() > 1);
}

void CVetraViewTest::FindWrapsAndRespectsOptions_data() {
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QList<int>>("starts");  // selection start after each Find Next; -1: none

    // Text: "depth Depth depths" on one line, then "DEPTH".
    QTest::newRow("any case, down, wraps")
        << false << false << true << "depth" << QList<int>{0, 6, 12, 19, 0};
    // Only "Depth" at 6 matches case; the second Find Next wraps and finds it again.
    QTest::newRow("match case") << true << false << true << "Depth" << QList<int>{6, 6};
    // Whole word skips "depths" at 12.
    QTest::newRow("whole word") << false << true << true << "depth" << QList<int>{0, 6, 19, 0};
    // Searching up from the end visits the matches in reverse and wraps from 0 back to 19.
    QTest::newRow("up, wraps to the end")
        << false << false << false << "depth" << QList<int>{19, 12, 6, 0, 19};
    QTest::newRow("not found") << false << false << true << "sounding" << QList<int>{-1};
}

void CVetraViewTest::FindWrapsAndRespectsOptions() {
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, down);
    QFETCH(QString, find);
    QFETCH(QList<int>, starts);

    m_pView->SetWindowText(QStringLiteral("depth Depth depths\r\nDEPTH"));
    CFindState state;
    state.strFind = find;
    state.bCase = matchCase;
    state.bWord = wholeWord;
    state.bNext = down;
    // Searching up starts from the end of the text.
    if (!down) m_pView->moveCursor(QTextCursor::End);
    for (int nStart : starts) {
        QCOMPARE(m_pView->FindText(state), nStart >= 0);
        if (nStart >= 0) {
            QCOMPARE(m_pView->textCursor().selectionStart(), nStart);
            QCOMPARE(m_pView->textCursor().selectedText().size(), find.size());
        }
    }
}

void CVetraViewTest::ReplaceAllIsOneUndoStep() {
    const QString text = QStringLiteral("1 2.00\r\n2 2.00\r\n");
    m_pView->SetWindowText(text);
    CFindState state;
    state.strFind = QStringLiteral("2.00");
    state.strReplace = QStringLiteral("2.00 m");  // holds the text it replaces
    QCOMPARE(m_pView->ReplaceAll(state), 2);
    QCOMPARE(m_pView->GetWindowText(), QStringLiteral("1 2.00 m\r\n2 2.00 m\r\n"));
    // One undo restores both replacements, so ReplaceAll is a single edit step.
    m_pView->undo();
    QCOMPARE(m_pView->GetWindowText(), text);

    // Replace changes only a selected match, then moves on to the next.
    m_pView->moveCursor(QTextCursor::Start);
    m_pView->ReplaceSel(state);  // nothing selected: finds the first
    QCOMPARE(m_pView->GetWindowText(), text);
    m_pView->ReplaceSel(state);
    QCOMPARE(m_pView->GetWindowText(), QStringLiteral("1 2.00 m\r\n2 2.00\r\n"));
    // The first line is now "1 2.00 m" (8 characters) plus one position for the line end, so the
    // second line starts at 9 and its "2.00" at 11.
    QCOMPARE(m_pView->textCursor().selectionStart(), 11);
}

QTEST_MAIN(CVetraViewTest)
#include "VetraViewTest.moc"
