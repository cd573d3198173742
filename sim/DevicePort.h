#pragma once

#include <string>

namespace pelm::sim {

// A device named on the command line, written instead of a pseudo-terminal: a serial port
// (set raw, at the simulated line rate), a FIFO, or a plain file that keeps a capture.
class DevicePort {
  public:
    DevicePort() = default;
    ~DevicePort();
    DevicePort(const DevicePort&) = delete;
    DevicePort& operator=(const DevicePort&) = delete;

    // False, with the reason in `error`, when the path cannot be written. The path must
    // exist; a plain file is emptied first.
    bool Open(const std::string& path, int baud, std::string& error);
    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }

  private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace pelm::sim
