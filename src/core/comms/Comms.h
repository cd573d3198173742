#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "comms/SerialDevice.h"

namespace pelm {

class Clock;
class UserInterface;

// One serial port of the logger with its seven settings kept as indexes into the dialog's
// choice lists. The port counts as open exactly while m_port > 0.
class CComms {
public:
    CComms(UserInterface& ui, Clock& clock, std::unique_ptr<SerialDevice> device);
    ~CComms();
    CComms(const CComms&) = delete;
    CComms& operator=(const CComms&) = delete;

    bool Open();
    void Close();
    bool IsOpen() const { return m_port.load() > 0; }
    void Purge();
    std::string ReadLine();
    bool Configure();

    // "COM3:" for ports below 10, "\\.\COM12" from 10 on.
    static std::string PortName(int port);
    SerialSettings Settings() const;
    SerialDevice& Device() { return *m_device; }

    std::atomic<int> m_port{0};
    int m_timeoutIndex = 1;
    int m_baudIndex = 3;
    int m_flowIndex = 0;
    int m_parityIndex = 0;
    int m_stopIndex = 0;
    int m_dataIndex = 0;
    int m_lastPort = 0;
    std::atomic<std::uint32_t> m_lastLineTick{0};

private:
    UserInterface& m_ui;
    Clock& m_clock;
    std::unique_ptr<SerialDevice> m_device;
    bool m_deviceOpen = false;
};

}  // namespace pelm
