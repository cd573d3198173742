/*
 * Implements the UDP socket and network types on Winsock. Winsock is started once per process, and
 * the result is kept. Create then opens a non-blocking IPv4 datagram socket, turns off the
 * connection-reset report and binds it to any local address on a port the system picks. SendTo
 * sends one text as one datagram to a dotted IPv4 address. The last address text and its parsed
 * value are cached, so repeated sends to the same host skip parsing. A negative m_socket marks a
 * socket that was never created.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/UdpNetwork.h"

// Without it Windows fails the next call on a UDP socket after a datagram met no listener.
#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace pelm {

namespace {

SOCKET Handle(std::intptr_t socket) {
    return static_cast<SOCKET>(socket);
}

}  // namespace

bool StartSockets() {
    // A function-local static runs the lambda once, with thread-safe initialisation, so a failed
    // start is never retried and every later Create fails too.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

UdpDatagramSocket::~UdpDatagramSocket() {
    if (m_socket >= 0) closesocket(Handle(m_socket));
}

bool UdpDatagramSocket::Create() {
    if (!StartSockets()) return false;
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    m_socket = static_cast<std::intptr_t>(s);
    u_long nonBlocking = 1;
    // Non-blocking, so sendto never stalls the caller. A send that would block fails instead. The
    // return value is ignored.
    ioctlsocket(s, FIONBIO, &nonBlocking);
    BOOL reportReset = FALSE;
    DWORD returned = 0;
    // Failure here is ignored, and the socket is still bound and used.
    WSAIoctl(s, SIO_UDP_CONNRESET, &reportReset, sizeof reportReset, nullptr, 0, &returned, nullptr,
             nullptr);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    // m_socket is already set, so a socket whose bind failed is still closed by the destructor.
    return bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

bool UdpDatagramSocket::EnableBroadcast() {
    const BOOL on = TRUE;
    return m_socket >= 0 && setsockopt(Handle(m_socket), SOL_SOCKET, SO_BROADCAST,
                                       reinterpret_cast<const char*>(&on), sizeof on) == 0;
}

bool UdpDatagramSocket::ParsedAddress(const std::string& address, std::uint32_t& parsed) {
    // Parses again only when the text changes. A failed parse is cached as well, so the same bad
    // address keeps failing without being parsed again.
    if (address != m_addressText) {
        in_addr read{};
        m_addressValid = inet_pton(AF_INET, address.c_str(), &read) == 1;
        m_address = read.s_addr;
        m_addressText = address;
    }
    parsed = m_address;
    return m_addressValid;
}

bool UdpDatagramSocket::SendTo(std::string_view text, const std::string& address, int port) {
    // Ports outside 1 to 65535 are refused before the address is looked at.
    if (m_socket < 0 || port <= 0 || port > 65535) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    std::uint32_t parsed = 0;
    if (!ParsedAddress(address, parsed)) return false;
    to.sin_addr.s_addr = parsed;
    const int sent = sendto(Handle(m_socket), text.data(), static_cast<int>(text.size()), 0,
                            reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // A short send counts as failure, and so does SOCKET_ERROR, which is -1.
    return sent == static_cast<int>(text.size());
}

std::unique_ptr<DatagramSocket> UdpNetwork::NewSocket() {
    return std::make_unique<UdpDatagramSocket>();
}

}  // namespace pelm
