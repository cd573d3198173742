#pragma once

#include <QObject>
#include <QString>
#include <QUdpSocket>

// The receiving socket: keeps the text of the latest datagram until the view's timer lists it.
class CInSocket : public QObject {
    Q_OBJECT

  public:
    explicit CInSocket(QObject* parent = nullptr);

    // Binds UDP port nPort on all local IPv4 addresses, exclusively, so a second receiver on the
    // same computer fails here instead of silently sharing the datagrams. Port 0 lets the system
    // choose (see LocalPort). Returns m_bCreated.
    bool Create(quint16 nPort);

    // The nine-value test on m_strLast. Succeeds only on a bound socket with a pending text of the
    // sounding datagram's shape, and then empties m_strLast; a failed text stays pending until
    // the next datagram replaces it.
    bool ParseLast();

    quint16 LocalPort() const { return m_socket.localPort(); }
    QString ErrorString() const { return m_socket.errorString(); }

    QString m_strLast;  // text of the last datagram received and not yet shown
    bool m_bCreated = false;

  private:
    void OnReceive();

    QUdpSocket m_socket;
};
