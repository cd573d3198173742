#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "comms/SerialDevice.h"

namespace pelm {

class Clock;
class UserInterface;

// How often the reader of a lost device tries to open it again.
constexpr int kReopenPeriodMs = 3000;

// A line is started only once this many bytes are queued.
constexpr int kLineStartBytes = 6;
// The longest line kept, its line feed included; longer lines are dropped whole.
constexpr std::size_t kLineBufferSize = 256;

// One serial port of the logger with its seven settings kept as indexes into the dialog's
// choice lists. The port counts as open exactly while m_port > 0.
//
// Threads: the port's reader calls WaitForLine and ReadLine (and, for the GPS port, Purge
// through the position parser); the user-interface thread calls Configure, Open and Close.
// Close may run while the reader is blocked in either wait; the reader then returns at once.
class CComms {
  public:
    CComms(UserInterface& ui, Clock& clock, std::unique_ptr<SerialDevice> device);
    ~CComms();
    CComms(const CComms&) = delete;
    CComms& operator=(const CComms&) = delete;

    // Opens the port numbered m_port; false, after telling the surveyor why, when it does not
    // open. A device that cannot be opened may be waited for: the port then counts as open,
    // its device as lost, and its reader opens it as soon as it appears.
    bool Open();
    void Close();
    bool IsOpen() const { return m_port.load() > 0; }
    void Purge();
    // Drops every whole line queued, read or not, and keeps the line still arriving: after the
    // reader was kept away from the port, what queued up meanwhile is old. For the port's
    // reader.
    void DropBacklog();
    // Lines dropped for their length since the last call. For the port's reader.
    long TakeOverlongLines() { return m_overlongLines.exchange(0); }
    // One line without its terminator, or empty: fewer than kLineStartBytes queued, a line cut
    // short by a failed read or by Close, or a line longer than kLineBufferSize (empty as soon
    // as it reaches that length, and again at its line feed). The text stays until the next
    // call, in room the port keeps, so a line costs no allocation.
    const std::string& ReadLine();
    // Sleeps until a line can be started: its line feed has come in (with kLineStartBytes
    // queued) or it has reached kLineBufferSize without one; or until the port is closed or
    // timeoutMs passes (-1: no limit). What came is taken into the port's buffer: one wake-up a
    // line, and an idle reader costs next to nothing. While the device is lost it sleeps a
    // reopening period instead and then tries the same device again.
    void WaitForLine(int timeoutMs = -1);
    // Told on the reader's thread, without any lock, when the device behind the open port is
    // lost; once until it is back.
    void SetLostListener(std::function<void()> listener) { m_lostListener = std::move(listener); }
    // The device went away and the port is waiting for it to return.
    bool Lost() const { return m_lost.load(); }
    // The instrument on the port, for the surveyor: "Echo Sounder", "GPS".
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Name() const { return m_name; }
    bool Configure();

    // "COM3:" for ports below 10, "\\.\COM12" from 10 on.
    static std::string PortName(int port);
    // The device that port n opens on this machine, for the settings dialog to show.
    std::string DevicePath(int port) const { return m_device->DevicePath(port); }
    bool CanOpen(int port) const { return m_device->CanOpen(port); }
    // The port's set-up with the number of the port open now, 0 when closed.
    PortSettings Setup() const;
    // Takes the line settings of a set-up; the port number is left to whoever opens the port.
    void TakeLineSettings(const PortSettings& setup);
    SerialDevice& Device() { return *m_device; }
    // Bytes received and not yet handed on as lines: the system's queue (as far as the device
    // shows it, see SerialDevice::BytesWaiting) and the port's own buffer together; -1 when the
    // status query fails. For the port's reader.
    int BytesQueued();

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
    // Bytes a read may bring in one go: several sentences of a burst.
    static constexpr std::size_t kReadChunk = 4096;

    // Takes what the system has queued into the buffer in one read; false when the read failed
    // or the port was closed meanwhile.
    bool ReadMore();
    // Takes bytes into the buffer until a line feed or the line's limit (the device's
    // ReadToLineEnd): the bytes taken, 0 when timeoutMs passed first, -1 when closed or lost.
    int ReadToLineEnd(int timeoutMs);
    void EmptyBuffer();
    void WaitForDeviceToReturn();
    // Asks whether to wait for the device of a port that failed to open; true once waiting.
    bool AwaitDevice(int port);

    UserInterface& m_ui;
    Clock& m_clock;
    std::unique_ptr<SerialDevice> m_device;
    // Bytes read from the device and not yet framed into lines: the reader's alone, emptied
    // when the port opens and on Purge.
    std::string m_buffer;
    // Where a read lands before its bytes join the buffer. Kept apart so that a line's read
    // touches only the bytes it brings, not a whole chunk cleared first.
    std::array<char, kReadChunk> m_chunk{};
    // The line ReadLine gave last; the reader's alone.
    std::string m_line;
    // The start of the buffer belongs to a line already too long, dropped up to its line feed.
    bool m_overlong = false;
    std::atomic<long> m_overlongLines{0};
    std::atomic<bool> m_lost{false};
    std::string m_name;
    std::function<void()> m_lostListener;
};

}  // namespace pelm
