#pragma once

#include "document/DatagramSocket.h"

namespace pelm {

// A BSD UDP socket bound to a system-chosen port; sends never block.
class UdpDatagramSocket : public DatagramSocket {
  public:
    UdpDatagramSocket() = default;
    ~UdpDatagramSocket() override;
    UdpDatagramSocket(const UdpDatagramSocket&) = delete;
    UdpDatagramSocket& operator=(const UdpDatagramSocket&) = delete;

    bool Create() override;
    bool EnableBroadcast() override;
    bool SendTo(const std::string& text, const std::string& address, int port) override;

  private:
    int m_fd = -1;
};

class UdpNetwork : public DatagramNetwork {
  public:
    std::unique_ptr<DatagramSocket> NewSocket() override;
};

}  // namespace pelm
