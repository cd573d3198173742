#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "support/Eventually.h"

namespace pelm::test {

// A real pseudo-terminal pair standing in for an instrument: the test writes the instrument's
// bytes on the master, the logger opens the slave through a port number mapped to its path.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        char name[128];
        if (::ptsname_r(m_master, name, sizeof name) != 0) throw std::runtime_error("no ptsname");
        m_slavePath = name;
    }
    ~PseudoTerminal() { Hangup(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }

    void Send(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t sent = ::write(m_master, bytes.data(), bytes.size());
            if (sent <= 0) throw std::runtime_error("pseudo-terminal write failed");
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
    }

    // The instrument goes away: the slave side sees a hang-up.
    void Hangup() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

    // The slave's line settings: on a pseudo-terminal the master reads those of its slave.
    termios SlaveSettings() const {
        termios t{};
        ::tcgetattr(m_master, &t);
        return t;
    }

  private:
    int m_master = -1;
    std::string m_slavePath;
};

}  // namespace pelm::test
