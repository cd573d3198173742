#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace pelm::test {

// A plain TCP connection to the page's server, speaking HTTP by hand so that a test can send
// what no well-behaved client would.
class Connection {
  public:
    Connection(const std::string& address, int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval wait{5, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~Connection() { ::close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Connected() const { return m_connected; }
    // Whether all of bytes went out; a server that closed on a request too large may not take
    // the rest.
    bool Send(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }
    // What comes until the server closes, a wait of 5 s passes, or stopAt has come.
    std::string Receive(std::string_view stopAt = {}) const {
        std::string got;
        char buffer[4096];
        while (stopAt.empty() || got.find(stopAt) == std::string::npos) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

  private:
    int m_fd = -1;
    bool m_connected = false;
};

// One request on a connection of its own, closed after the answer; the whole answer.
inline std::string Exchange(const std::string& address, int port, const std::string& request) {
    Connection c(address, port);
    if (!c.Connected()) return "not connected";
    c.Send(request);
    return c.Receive();
}

// "HTTP/1.1 401 Unauthorized..." gives 401; 0 when no status line came.
inline int StatusOf(const std::string& answer) {
    if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

// A header's value in an answer, "" when it has none.
inline std::string HeaderOf(const std::string& answer, const std::string& name) {
    const std::size_t end = answer.find("\r\n\r\n");
    const std::string head = "\r\n" + name + ": ";
    const std::size_t at = answer.find(head);
    if (at == std::string::npos || at > end) return {};
    const std::size_t from = at + head.size();
    return answer.substr(from, answer.find("\r\n", from) - from);
}

// A free TCP port on the address, as the system hands one out.
inline int FreePort(const std::string& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &at.sin_addr);
    socklen_t size = sizeof at;
    ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    ::close(fd);
    return ntohs(at.sin_port);
}

}  // namespace pelm::test
