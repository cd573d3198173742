#pragma once

#ifdef _WIN32
#include <winsock2.h>

#include "platform/UdpNetwork.h"
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <optional>
#include <string>

namespace pelm::test {

// A real UDP socket bound to 127.0.0.1 on a port the system chooses: what a listener on the
// survey network would receive.
class LoopbackReceiver {
#ifdef _WIN32
    using Socket = SOCKET;
    using AddressSize = int;
    static constexpr Socket kNone = INVALID_SOCKET;
    static void CloseSocket(Socket s) {
        ::closesocket(s);
    }
    static int Poll(pollfd* p, int waitMs) {
        return ::WSAPoll(p, 1, waitMs);
    }
#else
    static void StartSockets() {}  // POSIX sockets need no start-up
    using Socket = int;
    using AddressSize = socklen_t;
    static constexpr Socket kNone = -1;
    static void CloseSocket(Socket s) {
        ::close(s);
    }
    static int Poll(pollfd* p, int waitMs) {
        return ::poll(p, 1, waitMs);
    }
#endif

  public:
    LoopbackReceiver() {
        StartSockets();
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = Loopback(0);
        if (m_fd != kNone && ::bind(m_fd, Address(local), sizeof local) == 0) {
            AddressSize size = sizeof local;
            if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size) == 0) {
                m_port = ntohs(local.sin_port);
            }
        }
    }
    ~LoopbackReceiver() {
        if (m_fd != kNone) CloseSocket(m_fd);
    }
    LoopbackReceiver(const LoopbackReceiver&) = delete;
    LoopbackReceiver& operator=(const LoopbackReceiver&) = delete;

    int Port() const {
        return m_port;
    }

    // The next datagram's payload, or nothing when none arrives within the wait.
    std::optional<std::string> Receive(int waitMs = 2000) {
        pollfd p{m_fd, POLLIN, 0};
        if (Poll(&p, waitMs) != 1) return std::nullopt;
        char buffer[65536];
        const auto size = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (size < 0) return std::nullopt;
        return std::string(buffer, static_cast<std::size_t>(size));
    }

    // Sends a marker from another socket. Loopback keeps the order of datagrams, so when the
    // next datagram received is the marker, nothing was sent before it.
    void SendMarker(const std::string& marker = "marker") {
        const Socket fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in to = Loopback(m_port);
        ::sendto(fd, marker.data(), static_cast<int>(marker.size()), 0, Address(to), sizeof to);
        CloseSocket(fd);
    }

    // True when no datagram arrived before the marker.
    bool NothingBeforeMarker() {
        SendMarker();
        return Receive() == std::optional<std::string>("marker");
    }

  private:
    static sockaddr_in Loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        return a;
    }
    static const sockaddr* Address(const sockaddr_in& a) {
        return reinterpret_cast<const sockaddr*>(&a);
    }

    Socket m_fd = kNone;
    int m_port = 0;
};

}  // namespace pelm::test
