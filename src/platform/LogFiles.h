#pragma once

#include <memory>

#include "document/LogFile.h"

namespace pelm {

// The log file of this system: opened exclusively (a second logger, or a second open in this
// one, is refused while the first holds it), torn appends cut back, and flushed to the device.
std::unique_ptr<CLogFile> MakeLogFile();

}  // namespace pelm
