#include "display/XyzArray.h"

namespace pelm {

void CxyzArray::ClearAll() {
    m_points.clear();
    m_names.clear();
    m_nWaypoints = 0;
    m_fromIndex = -1;
    m_toIndex = -1;
}

void CxyzArray::ClearWaypoints() {
    m_points.erase(m_points.begin(), m_points.begin() + m_nWaypoints);
    m_names.clear();
    m_nWaypoints = 0;
    m_fromIndex = -1;
    m_toIndex = -1;
}

void CxyzArray::AddTrackPoint(double x, double y, double z) { m_points.push_back({x, y, z}); }

}  // namespace pelm
