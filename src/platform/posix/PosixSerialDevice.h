#pragma once

#include "comms/SerialDevice.h"

namespace pelm {

std::unique_ptr<SerialDevice> MakePosixSerialDevice();

}  // namespace pelm
