#pragma once

#include <string>

#include "comms/SerialDevice.h"

namespace pelm {

// Serial ports on a POSIX tty: exclusive, raw, cancellable from another thread.
std::unique_ptr<SerialDevice> MakePosixSerialDevice();

// The device port n opens: an override (SetPortDevicePath, e.g. from the command line), else the
// environment variable PELMLOG_PORT_<n>, else DefaultPosixDevicePath. Empty: the port opens
// nothing.
std::string PosixDevicePath(int port);

// A fixed layout, so a port number in a settings file means the same device every day:
// COM1-COM10 are /dev/ttyS0-9 (built-in and PCI ports), COM11-COM30 /dev/ttyUSB0-19 (USB
// serial adapters), COM31-COM50 /dev/ttyACM0-19 (USB modems, as many GNSS receivers appear).
std::string DefaultPosixDevicePath(int port);

}  // namespace pelm
