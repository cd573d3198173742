#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pelm {

// The line settings of one port, as indexes into the fixed choice lists of the settings dialog.
struct SerialSettings {
    int baudIndex = 3;
    int flowIndex = 0;
    int parityIndex = 0;
    int stopIndex = 0;
    int dataIndex = 0;
};

enum class SerialOpenResult { Ok, OpenFailed, SettingsRejected };

// One serial device of the operating system. Close may be called from another thread while
// a reader is blocked in ReadByte or WaitForBytes; both then return at once.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    virtual SerialOpenResult Open(int port, const SerialSettings& settings) = 0;
    // Bytes queued for reading, or -1 when the status query fails.
    virtual int BytesWaiting() = 0;
    // Blocks until enough bytes are queued, the port is closed or timeoutMs passes
    // (-1 waits without limit); returns the bytes now waiting, -1 when closed or failed.
    virtual int WaitForBytes(int minimum, int timeoutMs) = 0;
    // Blocks for one byte; false when the read failed or the port was closed meanwhile.
    virtual bool ReadByte(char& byte) = 0;
    virtual void Purge() = 0;
    virtual void Close() = 0;
    // The operating system's name of the device behind a port number, empty when unmapped.
    virtual std::string DevicePath(int port) const = 0;
};

using SerialDeviceFactory = std::function<std::unique_ptr<SerialDevice>()>;

}  // namespace pelm
