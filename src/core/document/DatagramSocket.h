#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace pelm {

// One UDP socket for the sounding datagram: bound to a local port the system chooses,
// broadcast allowed, sends never wait for the network.
class DatagramSocket {
  public:
    virtual ~DatagramSocket() = default;
    virtual bool Create() = 0;
    virtual bool EnableBroadcast() = 0;
    // Sends the text's bytes, without terminator; false when the system refused the send.
    virtual bool SendTo(std::string_view text, const std::string& address, int port) = 0;
};

class DatagramNetwork {
  public:
    virtual ~DatagramNetwork() = default;
    virtual std::unique_ptr<DatagramSocket> NewSocket() = 0;
};

}  // namespace pelm
