#pragma once

#include <string>
#include <vector>

namespace pelm {

// One plotted point: a waypoint or a track point of the survey.
struct CxyzData {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The plotted point store: waypoints first, then the most recent track points.
class CxyzArray {
public:
    void ClearAll();
    void ClearWaypoints();
    void AddTrackPoint(double x, double y, double z);

    int GetSize() const { return static_cast<int>(m_points.size()); }
    int WaypointCount() const { return m_nWaypoints; }
    bool HasToWaypoint() const { return m_toIndex >= 0; }

    std::vector<CxyzData> m_points;
    std::vector<std::string> m_names;
    int m_nWaypoints = 0;
    int m_fromIndex = -1;
    int m_toIndex = -1;
};

}  // namespace pelm
