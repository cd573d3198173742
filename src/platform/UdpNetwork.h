#pragma once

#include <cstdint>
#include <string>

#include "document/DatagramSocket.h"

namespace pelm {

// A UDP socket of the system bound to a system-chosen port; sends never block.
class UdpDatagramSocket : public DatagramSocket {
  public:
    UdpDatagramSocket() = default;
    ~UdpDatagramSocket() override;
    UdpDatagramSocket(const UdpDatagramSocket&) = delete;
    UdpDatagramSocket& operator=(const UdpDatagramSocket&) = delete;

    bool Create() override;
    bool EnableBroadcast() override;
    bool SendTo(std::string_view text, const std::string& address, int port) override;

  private:
    // The address text as an IPv4 address in network order; false when it is none. The last
    // text is kept read, so a sounding's send does not parse the same address again.
    bool ParsedAddress(const std::string& address, std::uint32_t& parsed);

    // The system's socket handle; -1 when there is none.
    std::intptr_t m_socket = -1;
    std::string m_addressText;
    std::uint32_t m_address = 0;
    bool m_addressValid = false;
};

// Readies the system's sockets once per process; false when they cannot be used, and the program
// then ends with "Windows sockets initialization failed.". Always true where sockets need no
// start-up.
bool StartSockets();

class UdpNetwork : public DatagramNetwork {
  public:
    std::unique_ptr<DatagramSocket> NewSocket() override;
};

}  // namespace pelm
