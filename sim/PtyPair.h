#pragma once

#include <string>

namespace pelm::sim {

// A pseudo-terminal pair standing in for an instrument's serial line: the simulator writes on
// the master, a logger opens the slave by its path as it would a serial port.
class PtyPair {
  public:
    // False, with the reason in `error`, when the system has no pseudo-terminal to give.
    bool Open(std::string& error);
    ~PtyPair();
    PtyPair() = default;
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int Master() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }

    // Whether a program holds the slave open: while none does, the instrument talks to an
    // unplugged cable.
    bool HasListener() const;
    // Reads and drops what the listener sent: the instruments take no commands.
    void DropInput() const;

  private:
    int m_master = -1;
    std::string m_slavePath;
};

}  // namespace pelm::sim
