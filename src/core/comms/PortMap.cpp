/*
 * Keeps one process-wide table that maps port numbers to device paths, filled from command-line
 * options or direct calls and read back per port when a port opens or is probed. The table is
 * indexed by port number and guarded by one mutex, so any thread may set, query or clear it at any
 * time. An unset slot and a set one are told apart by the optional, not by the path's text.
 */
#include "comms/PortMap.h"

#include <array>
#include <climits>
#include <mutex>
#include <optional>
#include <string_view>

#include "parse/WholeNumber.h"

namespace pelm {

namespace {

// The machine's port layout is set once at start-up and read whenever a port opens or the
// settings dialog probes the ports, from any thread.
struct PortOverrides {
    std::mutex mutex;
    // Indexed by the port number itself, so slot 0 is never set: ValidPort rejects 0.
    std::array<std::optional<std::string>, kMaxPortNumber + 1> paths;
};

PortOverrides& Overrides() {
    // A function-local static, built on first use; C++ makes that first construction thread-safe.
    static PortOverrides overrides;
    return overrides;
}

bool ValidPort(int port) {
    return port >= 1 && port <= kMaxPortNumber;
}

}  // namespace

bool SetPortDevicePath(int port, const std::string& path) {
    if (!ValidPort(port)) return false;
    PortOverrides& o = Overrides();
    std::lock_guard lock(o.mutex);
    o.paths[static_cast<size_t>(port)] = path;
    return true;
}

bool SetPortDevicePathFromOption(const std::string& option) {
    const auto equals = option.find('=');
    // Both a missing '=' and an empty port number ("=/dev/pts/5") are malformed.
    if (equals == std::string::npos || equals == 0) return false;
    const std::optional<int> port =
        NumberIn(std::string_view(option).substr(0, equals), INT_MIN, INT_MAX);
    // The number is read over the whole int range and only then checked against 1..50, so
    // "99=/dev/x" or "x=/dev/x" changes nothing and gives false.
    return port && SetPortDevicePath(*port, option.substr(equals + 1));
}

std::optional<std::string> PortDevicePathOverride(int port) {
    if (!ValidPort(port)) return std::nullopt;
    PortOverrides& o = Overrides();
    std::lock_guard lock(o.mutex);
    // Returned by value, so the caller gets a copy made under the lock and keeps no reference into
    // the table.
    return o.paths[static_cast<size_t>(port)];
}

void ClearPortDevicePaths() {
    PortOverrides& o = Overrides();
    std::lock_guard lock(o.mutex);
    for (auto& path : o.paths) path.reset();
}

}  // namespace pelm
