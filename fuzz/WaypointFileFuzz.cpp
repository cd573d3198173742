// The waypoint file reader on any bytes. Each complete line (bytes 32 to 127, ended by any
// other byte) gives a waypoint exactly when the C library's "%lf%lf%99s" reads its two numbers,
// with the numbers and the name that reads; the unfinished last line gives nothing. The file
// read in two pieces, cut where the first byte says, gives the same waypoints as in one.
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

// The waypoints the library reads from the file's complete lines.
std::vector<pelm::FileWaypoint> LibraryWaypoints(std::string_view bytes) {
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
        if (std::sscanf(line.c_str(), "%lf%lf%99s", &waypoint.x, &waypoint.y, name) >= 2) {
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

    std::vector<pelm::FileWaypoint> whole;
    std::string line;
    pelm::ParseWaypointBytes(bytes, line, whole);
    Check(SameWaypoints(whole, LibraryWaypoints(bytes)), "waypoints as %lf%lf%99s reads them");
    for (const pelm::FileWaypoint& waypoint : whole) {
        Check(waypoint.name.size() <= 99, "names of at most 99 characters");
    }

    const std::size_t cut = bytes.size() * data[0] / 256;
    std::vector<pelm::FileWaypoint> pieces;
    std::string carried;
    pelm::ParseWaypointBytes(bytes.substr(0, cut), carried, pieces);
    pelm::ParseWaypointBytes(bytes.substr(cut), carried, pieces);
    Check(SameWaypoints(whole, pieces), "a file read in pieces reads as in one");
    Check(carried == line, "the same unfinished line");
    return 0;
}
