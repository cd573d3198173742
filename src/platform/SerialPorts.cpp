/*
 * Resolves the device a serial port number opens: an override first, then the environment variable
 * for ports in range, then the system's default layout.
 */
#include "platform/SerialPorts.h"

#include <cstdlib>

#include "comms/PortMap.h"

namespace pelm {

std::string SerialDevicePath(int port) {
    if (auto path = PortDevicePathOverride(port)) return *path;
    if (port >= 1 && port <= kMaxPortNumber) {
        const std::string name = "PELMLOG_PORT_" + std::to_string(port);
        if (const char* path = std::getenv(name.c_str())) return path;
    }
    return DefaultSerialDevicePath(port);
}

}  // namespace pelm
