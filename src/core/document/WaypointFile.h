#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelm {

// One line of a waypoint file as read, before it enters the store.
struct FileWaypoint {
    double x = 0.0;
    double y = 0.0;
    std::string name;
};

// Whether X and Y can be a waypoint: finite numbers and, in degrees (geographic), a longitude
// within ±180 and a latitude within ±90; grid values within ±1e9, a hundred times the largest
// projected coordinate (a UTM northing stays below 1e7 m), which still keeps the plan's box,
// the leg's arithmetic and the store's single precision sane.
bool IsWaypointPosition(double x, double y, bool geographic);

// Reads the complete lines of a piece of a waypoint file, each as "%lf%lf%s": X, Y and the first
// word after them (at most 99 characters), a line without two numbers, or whose numbers are no
// waypoint's position, giving nothing. A byte of 32 to 127 goes on the line; any other byte ends
// it. line carries the unfinished line from one piece to the next; whatever it holds after the
// last piece is not used.
void ParseWaypointBytes(std::string_view bytes, bool geographic, std::string& line,
                        std::vector<FileWaypoint>& waypoints);

}  // namespace pelm
