#include "DevicePort.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelm::sim {

namespace {

// The termios speed of a standard line rate; B0 for any other.
speed_t LineSpeed(int baud) {
    static constexpr struct {
        int baud;
        speed_t speed;
    } kSpeeds[] = {{300, B300},       {1200, B1200},     {2400, B2400},     {4800, B4800},
                   {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
                   {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto& s : kSpeeds) {
        if (s.baud == baud) return s.speed;
    }
    return B0;
}

}  // namespace

DevicePort::~DevicePort() {
    if (m_fd >= 0) ::close(m_fd);
}

bool DevicePort::Open(const std::string& path, int baud, std::string& error) {
    m_path = path;
    // Never create: a mistyped device name must not become a file in /dev.
    m_fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_TRUNC | O_CLOEXEC);
    if (m_fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    termios t{};
    if (::isatty(m_fd) && ::tcgetattr(m_fd, &t) == 0) {
        ::cfmakeraw(&t);
        const speed_t speed = LineSpeed(baud);
        if (speed != B0) {
            ::cfsetispeed(&t, speed);
            ::cfsetospeed(&t, speed);
        }
        ::tcsetattr(m_fd, TCSANOW, &t);
    }
    return true;
}

}  // namespace pelm::sim
