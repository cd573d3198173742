#include "comms/Comms.h"

#include <cstdio>

#include "document/Archive.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm {

CComms::CComms(UserInterface& ui, Clock& clock, std::unique_ptr<SerialDevice> device)
    : m_ui(ui), m_clock(clock), m_device(std::move(device)) {}

CComms::~CComms() {
    Close();
}

std::string CComms::PortName(int port) {
    char name[32];
    if (port >= 10) {
        std::snprintf(name, sizeof name, "\\\\.\\COM%d", port);
    } else {
        std::snprintf(name, sizeof name, "COM%d:", port);
    }
    return name;
}

PortSettings CComms::Setup() const {
    return {m_port.load(), m_baudIndex, m_timeoutIndex, m_parityIndex,
            m_flowIndex,   m_stopIndex, m_dataIndex};
}

void CComms::TakeLineSettings(const PortSettings& setup) {
    m_baudIndex = setup.m_baudIndex;
    m_timeoutIndex = setup.m_timeoutIndex;
    m_parityIndex = setup.m_parityIndex;
    m_flowIndex = setup.m_flowIndex;
    m_stopIndex = setup.m_stopIndex;
    m_dataIndex = setup.m_dataIndex;
}

void PortSettings::Serialize(CArchive& ar) {
    for (int* item : {&m_port, &m_baudIndex, &m_timeoutIndex, &m_parityIndex, &m_flowIndex,
                      &m_stopIndex, &m_dataIndex}) {
        ar.Exchange(*item);
    }
}

bool CComms::Open() {
    const int port = m_port.load();
    if (port == 0) return false;
    switch (m_device->Open(Setup())) {
        case SerialOpenResult::OpenFailed:
            m_ui.MessageBox("Failed to open " + PortName(port));
            return false;
        case SerialOpenResult::SettingsRejected:
            // The device is released; m_port stays until the caller's Close or the loader resets
            // it.
            m_ui.MessageBox("Problem with " + PortName(port));
            return false;
        case SerialOpenResult::Ok:
            break;
    }
    m_lastPort = port;
    m_device->Purge();
    return true;
}

void CComms::Close() {
    if (m_port.load() > 0) m_device->Purge();
    // Marked closed before the device goes, so a reader woken by the close finds it closed.
    m_port.store(0);
    m_device->Close();
}

void CComms::Purge() {
    if (IsOpen()) m_device->Purge();
}

void CComms::WaitForLine(int timeoutMs) {
    if (IsOpen()) m_device->WaitForBytes(kLineStartBytes, timeoutMs);
}

std::string CComms::ReadLine() {
    if (!IsOpen()) return {};
    if (m_device->BytesWaiting() < kLineStartBytes) return {};

    std::string line;
    std::size_t length = 0;  // bytes of this line so far, its line feed included
    bool ended = false;
    char byte = 0;
    while (m_device->ReadByte(byte)) {
        ++length;
        if (byte == '\n') {
            ended = true;
            break;
        }
        if (length <= kLineBufferSize) line.push_back(byte);
    }
    m_lastLineTick.store(m_clock.TickCount());

    // A sentence cut short or overrun would parse to a wrong depth or fix: drop it whole.
    if (!ended || length > kLineBufferSize) return {};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool CComms::Configure() {
    if (IsOpen()) Close();
    if (m_ui.RunSerialDialog(*this) && Open()) {
        m_device->Purge();
        return true;
    }
    Close();
    return false;
}

}  // namespace pelm
