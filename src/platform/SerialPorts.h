#pragma once

#include <memory>
#include <string>

#include "comms/SerialDevice.h"

namespace pelm {

// Serial ports of this machine: exclusive, raw, cancellable from another thread.
std::unique_ptr<SerialDevice> MakeSerialDevice();

// The device port n opens: an override (SetPortDevicePath, e.g. from the command line), else the
// environment variable PELMLOG_PORT_<n>, else DefaultSerialDevicePath. Empty: the port opens
// nothing.
std::string SerialDevicePath(int port);

// The device a port number means on this system when nothing overrides it.
std::string DefaultSerialDevicePath(int port);

}  // namespace pelm
