// The receiving socket over real UDP on the loopback interface.
#include <QTest>
#include <QUdpSocket>

#include "InSocket.h"

// Each test gets a fresh receiver, which init binds to a port the system chooses. m_sender stays
// unbound and sends to that port on the loopback address, so the tests never depend on a fixed
// port being free.
class CInSocketTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void LatestDatagramWins();
    void LongDatagramIsCut();
    void ParseLastKeepsFailuresPending();
    void ParseLastNeedsBoundSocket();
    void SecondReceiverOnPortFails();

  private:
    void Send(const QByteArray& bytes, quint16 nPort = 0);

    std::unique_ptr<CInSocket> m_pSocket;
    QUdpSocket m_sender;
};

void CInSocketTest::init() {
    m_pSocket = std::make_unique<CInSocket>();
    // Port 0 lets the system pick any free port, and Send reads it back through LocalPort. The
    // bound state is checked through m_bCreated as well as through the return value.
    QVERIFY2(m_pSocket->Create(0), qPrintable(m_pSocket->ErrorString()));
    QVERIFY(m_pSocket->m_bCreated);
}

void CInSocketTest::Send(const QByteArray& bytes, quint16 nPort) {
    // nPort 0 means the receiver's own port.
    const quint16 nTo = nPort != 0 ? nPort : m_pSocket->LocalPort();
    // writeDatagram returns the number of bytes sent, so a short or failed send stops the test
    // here.
    QCOMPARE(m_sender.writeDatagram(bytes, QHostAddress::LocalHost, nTo), qint64(bytes.size()));
}

void CInSocketTest::LatestDatagramWins() {
    Send("1 1.00 0 0 0.00 0.0 100 0 0");
    Send("2 2.00 0 0 0.00 0.0 100 0 0");
    Send("3 3.00 0 0 0.00 0.0 100 0 0");
    // QTRY_COMPARE runs the event loop until the datagrams are delivered or a timeout passes. Of
    // the three, only the last one's text remains in m_strLast.
    QTRY_COMPARE(m_pSocket->m_strLast, QStringLiteral("3 3.00 0 0 0.00 0.0 100 0 0"));
    // A datagram that fails the test still replaces an unshown good one.
    Send("junk");
    QTRY_COMPARE(m_pSocket->m_strLast, QStringLiteral("junk"));
}

void CInSocketTest::LongDatagramIsCut() {
    const QByteArray line = "1  5.50   0   0  0.00  0.0 100 0 0 ";
    const QByteArray longDatagram = line + QByteArray(200, 'x');
    Send(longDatagram);
    // The expected text is the first 80 bytes as Latin-1, the same cut that DatagramText makes.
    QTRY_COMPARE(m_pSocket->m_strLast, QString::fromLatin1(longDatagram.left(80)));
    // The rest of the long datagram does not arrive as a datagram of its own.
    Send("next");
    QTRY_COMPARE(m_pSocket->m_strLast, QStringLiteral("next"));
}

void CInSocketTest::ParseLastKeepsFailuresPending() {
    // With nothing received, ParseLast fails.
    QVERIFY(!m_pSocket->ParseLast());  // nothing received yet

    Send("5.5 7.25");
    QTRY_COMPARE(m_pSocket->m_strLast, QStringLiteral("5.5 7.25"));
    // A text that fails the test stays in m_strLast, so repeated calls fail on the same text until
    // a new datagram replaces it.
    QVERIFY(!m_pSocket->ParseLast());
    QVERIFY(!m_pSocket->ParseLast());
    QCOMPARE(m_pSocket->m_strLast, QStringLiteral("5.5 7.25"));

    Send("1  5.50   0   0  0.00  0.0 100 0 0");
    QTRY_COMPARE(m_pSocket->m_strLast, QStringLiteral("1  5.50   0   0  0.00  0.0 100 0 0"));
    // A passing text is consumed: m_strLast is emptied, so the next call fails until another
    // datagram arrives.
    QVERIFY(m_pSocket->ParseLast());
    QVERIFY(m_pSocket->m_strLast.isEmpty());
    QVERIFY(!m_pSocket->ParseLast());
}

void CInSocketTest::ParseLastNeedsBoundSocket() {
    CInSocket unbound;
    unbound.m_strLast = QStringLiteral("1 2 3 4 5 6 7 8 9");
    // Without a bound socket, ParseLast fails even on a passing text and leaves the text in place.
    QVERIFY(!unbound.ParseLast());
    QCOMPARE(unbound.m_strLast, QStringLiteral("1 2 3 4 5 6 7 8 9"));
}

void CInSocketTest::SecondReceiverOnPortFails() {
    CInSocket second;
    // Binding a second receiver to a port that is already bound fails, and m_bCreated stays false.
    QVERIFY(!second.Create(m_pSocket->LocalPort()));
    QVERIFY(!second.m_bCreated);
    // The first receiver keeps the port and its datagrams.
    Send("1 2 3 4 5 6 7 8 9");
    QTRY_COMPARE(m_pSocket->m_strLast, QStringLiteral("1 2 3 4 5 6 7 8 9"));
    QVERIFY(second.m_strLast.isEmpty());
}

QTEST_GUILESS_MAIN(CInSocketTest)
#include "InSocketTest.moc"
