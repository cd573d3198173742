// The waypoint file reader on any bytes. Each complete line (bytes 32 to 127, ended by any
// other byte) gives a waypoint exactly when the C library's "%lf%lf%99s" reads its two numbers
// and they place a point (finite; degrees on the globe when the first byte is odd, else grid
// values within 1e9), with the numbers and the name that reads; the unfinished last line gives
// nothing. The file read in two pieces, cut where the first byte says, gives the same
// waypoints as in one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "document/WaypointFile.h"

namespace {

using pelm::fuzz::Check;

bool SameReal(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameWaypoints(const std::vector<pelm::FileWaypoint>& a,
                   const std::vector<pelm::FileWaypoint>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameReal(a[i].x, b[i].x) || !SameReal(a[i].y, b[i].y) || a[i].name != b[i].name) {
            return false;
        }
    }
    return true;
}

bool OnTheMap(double x, double y, bool geographic) {
    const double xLimit = geographic ? 180.0 : 1e9;
    const double yLimit = geographic ? 90.0 : 1e9;
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= xLimit && std::fabs(y) <= yLimit;
}

// The waypoints the library reads from the file's complete lines.
std::vector<pelm::FileWaypoint> LibraryWaypoints(std::string_view bytes, bool geographic) {
    std::vector<pelm::FileWaypoint> waypoints;
    std::string line;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 32 && code <= 127) {
            line.push_back(byte);
            continue;
        }
        pelm::FileWaypoint waypoint;
        char name[100] = {};
        if (std::sscanf(line.c_str(), "%lf%lf%99s", &waypoint.x, &waypoint.y, name) >= 2 &&
            OnTheMap(waypoint.x, waypoint.y, geographic)) {
            waypoint.name = name;
            waypoints.push_back(waypoint);
        }
        line.clear();
    }
    return waypoints;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const bool geographic = (data[0] & 1) != 0;
    std::vector<pelm::FileWaypoint> whole;
    std::string line;
    pelm::ParseWaypointBytes(bytes, geographic, line, whole);
    Check(SameWaypoints(whole, LibraryWaypoints(bytes, geographic)),
          "waypoints as %lf%lf%99s reads them, on the map");
    for (const pelm::FileWaypoint& waypoint : whole) {
        Check(waypoint.name.size() <= 99, "names of at most 99 characters");
    }

    const std::size_t cut = bytes.size() * data[0] / 256;
    std::vector<pelm::FileWaypoint> pieces;
    std::string carried;
    pelm::ParseWaypointBytes(bytes.substr(0, cut), geographic, carried, pieces);
    pelm::ParseWaypointBytes(bytes.substr(cut), geographic, carried, pieces);
    Check(SameWaypoints(whole, pieces), "a file read in pieces reads as in one");
    Check(carried == line, "the same unfinished line");
    return 0;
}
