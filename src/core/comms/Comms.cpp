#include "comms/Comms.h"

#include <algorithm>
#include <cstdio>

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

bool CComms::Open() {
    const int port = m_port.load();
    if (port == 0) return false;
    // The first line names the port as the surveyor knows it, the second the device and why.
    const auto withReason = [this](std::string text) {
        const std::string reason = m_device->LastError();
        return reason.empty() ? text : text + "\n" + reason;
    };
    switch (m_device->Open(Setup())) {
        case SerialOpenResult::OpenFailed:
            m_ui.ShowMessage(withReason("Failed to open " + PortName(port)));
            if (!AwaitDevice(port)) return false;
            break;
        case SerialOpenResult::SettingsRejected:
            // The device is released; m_port stays until the caller's Close or the loader resets
            // it.
            m_ui.ShowMessage(withReason("Problem with " + PortName(port)));
            return false;
        case SerialOpenResult::Ok:
            break;
    }
    m_lastPort = port;
    m_device->Purge();
    EmptyBuffer();
    return true;
}

bool CComms::AwaitDevice(int port) {
    if (DevicePath(port).empty()) return false;
    const std::string question =
        "Wait for the device and open " + PortName(port) + " as soon as it appears?";
    if (!m_ui.AskToWaitForDevice(question) || !m_device->AwaitDevice(Setup())) return false;
    // The surveyor knows: no notice of a device gone follows.
    m_lost.store(true);
    return true;
}

void CComms::Close() {
    if (m_port.load() > 0) m_device->Purge();
    // Marked closed before the device goes, so a reader woken by the close finds it closed.
    m_port.store(0);
    m_device->Close();
    m_lost.store(false);
}

void CComms::Purge() {
    if (!IsOpen()) return;
    m_device->Purge();
    EmptyBuffer();
}

void CComms::DropBacklog() {
    if (!IsOpen()) return;
    // Everything queued is taken in: its whole lines are old, while a line still arriving is
    // the current one and stays.
    while (m_device->BytesWaiting() > 0 && ReadMore()) {
    }
    const std::size_t lastFeed = m_buffer.rfind('\n');
    if (lastFeed == std::string::npos) return;
    m_buffer.erase(0, lastFeed + 1);
    m_overlong = false;
}

void CComms::EmptyBuffer() {
    m_buffer.clear();
    m_overlong = false;
}

int CComms::BytesQueued() {
    const int queued = m_device->BytesWaiting();
    return queued < 0 ? queued : queued + static_cast<int>(m_buffer.size());
}

void CComms::WaitForLine(int timeoutMs) {
    if (!IsOpen()) return;
    if (m_device->Lost()) {
        WaitForDeviceToReturn();
        return;
    }
    if (m_buffer.find('\n') == std::string::npos && m_buffer.size() < kLineBufferSize &&
        ReadToLineEnd(timeoutMs) <= 0) {
        return;
    }
    // A line shorter than six bytes is started by the first bytes of the next, whatever they are.
    const int buffered = static_cast<int>(m_buffer.size());
    if (buffered < kLineStartBytes && m_buffer.find('\n') != std::string::npos) {
        m_device->WaitForBytes(kLineStartBytes - buffered, timeoutMs);
    }
}

void CComms::WaitForDeviceToReturn() {
    if (!m_lost.exchange(true) && m_lostListener) m_lostListener();
    // A lost device sleeps through the whole wait; closing the port ends it at once.
    m_device->WaitForBytes(1, kReopenPeriodMs);
    if (!IsOpen() || !m_device->Reopen()) return;
    // Whatever was buffered belongs to a line the old device never finished.
    EmptyBuffer();
    m_lost.store(false);
}

int CComms::ReadToLineEnd(int timeoutMs) {
    const std::size_t had = m_buffer.size();
    const int limit = static_cast<int>(kLineBufferSize - std::min(had, kLineBufferSize - 1));
    const int got =
        m_device->ReadToLineEnd(m_chunk.data(), static_cast<int>(m_chunk.size()), limit, timeoutMs);
    if (got > 0) m_buffer.append(m_chunk.data(), static_cast<std::size_t>(got));
    return got;
}

bool CComms::ReadMore() {
    const int got = m_device->Read(m_chunk.data(), static_cast<int>(m_chunk.size()));
    if (got > 0) m_buffer.append(m_chunk.data(), static_cast<std::size_t>(got));
    return got > 0;
}

const std::string& CComms::ReadLine() {
    m_line.clear();
    if (!IsOpen()) return m_line;
    if (m_buffer.size() < kLineStartBytes && BytesQueued() < kLineStartBytes) return m_line;

    std::size_t end = 0;
    while ((end = m_buffer.find('\n')) == std::string::npos) {
        // Without its line feed within the buffer's length the line is too long already: its
        // bytes go, and the rest of it up to the line feed follows them. It is counted now, so
        // the surveyor learns of a line that never ends (a port set up for a format without
        // line feeds) rather than waiting on it.
        if (m_buffer.size() >= kLineBufferSize) {
            if (!m_overlong) ++m_overlongLines;
            m_buffer.clear();
            m_overlong = true;
            return m_line;
        }
        if (ReadToLineEnd(-1) <= 0) {
            // A sentence cut short would parse to a wrong depth or fix: drop it whole.
            m_lastLineTick.store(m_clock.TickCount());
            EmptyBuffer();
            return m_line;
        }
    }
    m_lastLineTick.store(m_clock.TickCount());

    const bool tooLong = end + 1 > kLineBufferSize;
    if (tooLong && !m_overlong) ++m_overlongLines;
    const bool keep = !m_overlong && !tooLong;
    if (keep) m_line.assign(m_buffer, 0, end);
    m_buffer.erase(0, end + 1);
    m_overlong = false;
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
    return m_line;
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
