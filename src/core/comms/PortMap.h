#pragma once

#include <optional>
#include <string>

namespace pelm {

// Port numbers 1 to 50 stay the logger's model everywhere (settings file, dialog, messages);
// which device a number opens is a fact of the machine. These overrides point a port number at
// any device, a pseudo-terminal included; they come before the platform's own layout.
constexpr int kMaxPortNumber = 50;

// Points port n at a device path; an empty path makes the port open nothing. False for a port
// number outside 1..50.
bool SetPortDevicePath(int port, const std::string& path);
// "3=/dev/pts/5", as given on the command line. False, and nothing changed, when malformed.
bool SetPortDevicePathFromOption(const std::string& option);
// The override for port n, if one was set.
std::optional<std::string> PortDevicePathOverride(int port);
void ClearPortDevicePaths();

}  // namespace pelm
