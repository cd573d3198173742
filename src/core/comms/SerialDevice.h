#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pelm {

// One port's set-up as the settings file, the settings dialog and the headless logger exchange
// it: the port number (0 for none) and the line settings as indexes into the dialog's lists.
struct PortSettings {
    int m_port = 0;
    int m_baudIndex = 3;
    int m_timeoutIndex = 1;
    int m_parityIndex = 0;
    int m_flowIndex = 0;
    int m_stopIndex = 0;
    int m_dataIndex = 0;
    bool operator==(const PortSettings&) const = default;
};

// Baud rate of a baud index; 0 for an index outside the list, which keeps the port's own rate.
// The dialog offers 1200 to 38400; the faster ones come from settings files.
constexpr int BaudRateForIndex(int index) {
    constexpr int kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 128000, 256000};
    return index >= 0 && index < 10 ? kRates[index] : 0;
}

enum class SerialOpenResult { Ok, OpenFailed, SettingsRejected };

// One serial device of the operating system. Close may be called from another thread while
// a reader is blocked in Read, WaitForBytes or ReadToLineEnd; they then return at once, and the
// device is released only after they have. Every call is safe on a closed device.
class SerialDevice {
  public:
    virtual ~SerialDevice() = default;
    // Opens exclusively: a device already open here or elsewhere fails with OpenFailed. A
    // device that refuses the settings is released again and gives SettingsRejected.
    virtual SerialOpenResult Open(const PortSettings& setup) = 0;
    // Bytes queued for reading, or -1 when the status query fails. Once the reader has slept
    // in ReadToLineEnd, a device whose system holds a line back until its line feed (a POSIX
    // tty) counts only the bytes of whole lines, until the next WaitForBytes.
    virtual int BytesWaiting() = 0;
    // Sleeps until at least minimum bytes are queued, the device is closed or lost, or
    // timeoutMs passes (-1 waits without limit); returns the bytes now waiting, -1 when closed
    // or failed. On a device already lost it sleeps the whole time and returns -1.
    virtual int WaitForBytes(int minimum, int timeoutMs) = 0;
    // Blocks until a byte is queued, then takes what is queued, up to size bytes, in one read;
    // 0 when the read failed or the device was closed meanwhile. Where the system holds lines
    // back (see BytesWaiting), what is queued is a whole line.
    virtual int Read(char* into, int size) = 0;
    // The reader's wait for a line: sleeps until a line feed has come in or limit bytes have
    // (the most the line may still grow), taking them into `into` (up to size bytes), so a line
    // costs one wake-up. Where the system holds a line's bytes back until its line feed, the
    // device looks at them once limit bytes could have come at the line's rate, and after a
    // second without a line feed, so a line that never ends is still cut at the limit.
    // Returns the bytes taken, which may end without a line feed when timeoutMs passes (-1
    // waits without limit); -1 when the device is closed or lost.
    virtual int ReadToLineEnd(char* into, int size, int limit, int timeoutMs) = 0;
    // Discards both the input and the output queue.
    virtual void Purge() = 0;
    virtual void Close() = 0;
    // The operating system's name of the device behind a port number, empty when unmapped.
    virtual std::string DevicePath(int port) const = 0;
    // Whether port n could be opened now (present, not held by anyone), without changing its
    // settings; for the settings dialog's list of ports.
    virtual bool CanOpen(int port) const = 0;
    // Why the last Open failed, for the surveyor: the device and the system's reason, such as
    // "/dev/ttyS2: Permission denied"; empty when it did not fail or nothing more is known.
    virtual std::string LastError() const { return {}; }
    // The device behind the open port went away (an adapter pulled, a read error): it stays
    // silent, a wait on it sleeps its whole time, until it is closed or reopened.
    virtual bool Lost() const { return false; }
    // For the reader of a lost device: opens the same device again with the settings it was
    // opened with. True once it is back; false while it is still missing or when the port is
    // being closed.
    virtual bool Reopen() { return false; }
    // After an Open that failed: holds the port as a lost device with these settings, so that
    // Reopen opens it once it appears. False where it cannot wait (an unmapped port).
    virtual bool AwaitDevice(const PortSettings& /*setup*/) { return false; }
};

using SerialDeviceFactory = std::function<std::unique_ptr<SerialDevice>()>;

}  // namespace pelm
