#pragma once

#include <memory>

#include "document/LogFile.h"

namespace pelm {

// The log file on POSIX: opened exclusively (a second logger, or a second open in this one,
// is refused while the first holds it), torn appends cut back, and flushed to the device.
class PosixLogFile : public CLogFile {
  public:
    bool Open(const std::string& path) override;
    bool Flush() override;
    std::unique_ptr<DeviceSync> BeginDeviceSync() override;

  protected:
    bool Truncate(std::uint64_t size) override;
};

}  // namespace pelm
