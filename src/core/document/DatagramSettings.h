#pragma once

#include <string>

namespace pelm {

constexpr int kDefaultDatagramPort = 1600;

// Where sounding datagrams go. Port 0 stops datagram output.
struct DatagramSettings {
    int m_nSocketPort = kDefaultDatagramPort;
    // The broadcast address unless the set-up aims datagrams at one host.
    std::string m_strDgramAddress = "255.255.255.255";
    bool operator==(const DatagramSettings&) const = default;
};

}  // namespace pelm
