/*
 * Each readyRead overwrites m_strLast with the text of the newest datagram. The view's timer takes
 * that text through ParseLast, which clears it only when it is listed.
 */
#include "InSocket.h"

#include "DatagramText.h"

CInSocket::CInSocket(QObject* parent) : QObject(parent) {
    connect(&m_socket, &QUdpSocket::readyRead, this, &CInSocket::OnReceive);
}

bool CInSocket::Create(quint16 nPort) {
    m_bCreated = m_socket.bind(QHostAddress::AnyIPv4, nPort, QAbstractSocket::DontShareAddress);
    return m_bCreated;
}

bool CInSocket::ParseLast() {
    if (!m_bCreated || m_strLast.isEmpty()) return false;
    if (!IsSoundingDatagram(m_strLast)) return false;
    m_strLast.clear();
    return true;
}

void CInSocket::OnReceive() {
    // Each datagram replaces the one before, shown or not: the list follows the latest sounding.
    while (m_socket.hasPendingDatagrams()) {
        // A datagram longer than the buffer is cut; readDatagram discards the rest.
        QByteArray buffer(kDatagramBufferSize, '\0');
        const qint64 nRead = m_socket.readDatagram(buffer.data(), buffer.size());
        if (nRead < 0) {
            // A failed read drops the pending text, so nothing stale is listed.
            m_strLast.clear();
            break;
        }
        m_strLast = DatagramText(buffer.first(nRead));
    }
}
