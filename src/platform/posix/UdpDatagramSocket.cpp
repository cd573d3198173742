/*
 * Sends text as IPv4 UDP datagrams without blocking. NewSocket hands out an object with no
 * descriptor yet. Create must succeed before EnableBroadcast or SendTo, which both return false
 * while no descriptor is held. SendTo keeps the last destination text and its parsed form, so
 * repeated sends to one address skip inet_pton.
 */
#include "platform/UdpNetwork.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelm {

// Sockets need no start-up step on this platform, so this always succeeds.
bool StartSockets() {
    return true;
}

UdpDatagramSocket::~UdpDatagramSocket() {
    if (m_socket >= 0) ::close(static_cast<int>(m_socket));
}

bool UdpDatagramSocket::Create() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The descriptor is kept before bind, so the destructor closes it even when the bind fails.
    m_socket = fd;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system pick a free local port.
    local.sin_port = 0;
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

bool UdpDatagramSocket::EnableBroadcast() {
    const int on = 1;
    return m_socket >= 0 &&
           ::setsockopt(static_cast<int>(m_socket), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool UdpDatagramSocket::ParsedAddress(const std::string& address, std::uint32_t& parsed) {
    // Parsing runs only when the text differs from the last one. An unparsable address keeps its
    // false result, so repeated sends to it fail without parsing again.
    if (address != m_addressText) {
        in_addr read{};
        m_addressValid = ::inet_pton(AF_INET, address.c_str(), &read) == 1;
        m_address = read.s_addr;
        m_addressText = address;
    }
    parsed = m_address;
    return m_addressValid;
}

bool UdpDatagramSocket::SendTo(std::string_view text, const std::string& address, int port) {
    if (m_socket < 0 || port <= 0 || port > 65535) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    std::uint32_t parsed = 0;
    if (!ParsedAddress(address, parsed)) return false;
    to.sin_addr.s_addr = parsed;
    const ssize_t sent = ::sendto(static_cast<int>(m_socket), text.data(), text.size(),
                                  MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // Only a whole datagram counts as sent. A full send buffer makes sendto return -1 under
    // MSG_DONTWAIT, and that is a failure too.
    return sent == static_cast<ssize_t>(text.size());
}

std::unique_ptr<DatagramSocket> UdpNetwork::NewSocket() {
    return std::make_unique<UdpDatagramSocket>();
}

}  // namespace pelm
