#include "PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelm::sim {

bool PtyPair::Open(std::string& error) {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128];
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    m_slavePath = name;
    // A raw line, as a serial port carries bytes: nothing echoed back, nothing translated. The
    // master sets the slave's modes.
    termios t{};
    if (::tcgetattr(m_master, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
    }
    // A slave never opened shows no hang-up to the master; one opened and closed does, until
    // the next program opens it. Open and close it once so a listener can be told from none.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0) ::close(slave);
    return true;
}

PtyPair::~PtyPair() {
    if (m_master >= 0) ::close(m_master);
}

bool PtyPair::HasListener() const {
    pollfd p{m_master, 0, 0};
    return ::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0;
}

void PtyPair::DropInput() const {
    char sink[512];
    while (::read(m_master, sink, sizeof sink) > 0) {
    }
}

}  // namespace pelm::sim
