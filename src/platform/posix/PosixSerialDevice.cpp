#include "posix/PosixSerialDevice.h"

namespace pelm {

namespace {

// Serial ports are not reached yet: every port fails to open, as an absent one does.
class UnreachableSerialDevice : public SerialDevice {
public:
    SerialOpenResult Open(int, const SerialSettings&) override {
        return SerialOpenResult::OpenFailed;
    }
    int BytesWaiting() override { return -1; }
    int WaitForBytes(int, int) override { return -1; }
    bool ReadByte(char&) override { return false; }
    void Purge() override {}
    void Close() override {}
    std::string DevicePath(int) const override { return {}; }
};

}  // namespace

std::unique_ptr<SerialDevice> MakePosixSerialDevice() {
    return std::make_unique<UnreachableSerialDevice>();
}

}  // namespace pelm
