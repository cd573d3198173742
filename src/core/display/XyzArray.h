#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace pelm {

// Where a point lands on the plot box, in pixels.
struct PlotPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct PlotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// One store unit is this many degrees (about a metre), so geographic and grid points share
// one scale on the plot.
constexpr double kDegreesPerStoreUnit = 9e-6;
// Depth codes are whole metres, the deep end shown as one.
constexpr unsigned kMaxDepthCode = 20;

// A fix as the plan takes it: its position, its depth in centimetres as the record holds it,
// and the record's time in milliseconds since 1970 UTC.
struct TrackFix {
    double x = 0.0;
    double y = 0.0;
    std::int16_t depthCentimetres = 0;
    std::int64_t ms = 0;
};

// One plotted point: a waypoint or a track point, in store units.
class CxyzData {
  public:
    CxyzData() = default;
    // The store keeps single precision: x and y are rounded to the nearest float on creation.
    CxyzData(double x, double y, unsigned depthCode);

    double m_x = 0.0;
    double m_y = 0.0;
    std::uint8_t m_depthCode = 0;  // whole metres, at most kMaxDepthCode; 0 for waypoints
    std::uint8_t m_flag = 0;
    PlotPoint m_pt;  // projection onto the plot box
};

// The plotted point store: the waypoints in the order added, then the most recent track points,
// oldest first, with the waypoint names, the From/To leg and a fit of all of it onto a fixed
// 640 by 480 plot box. The store has no lock of its own; the document lock covers it.
class CxyzArray {
  public:
    CxyzArray();

    void AddWaypoint(double x, double y, bool geographic);
    // A track point at the fix's position, coded with its depth.
    void AddTrackPoint(const TrackFix& fix, bool geographic);
    // The caller appends the waypoint's name to m_names.
    void AddWaypointAtLastFix();
    std::string LastFixText() const;
    // Waypoint i as a line of the waypoint file; empty for an index without a named waypoint.
    std::string WaypointLine(int i) const;
    void ClearWaypoints();
    void ClearAll();
    // Takes up the leg m_nFrom to m_nTo and refits. False, with the leg and both indices
    // dropped, when an index names no waypoint.
    bool SelectLeg();
    void Fit();
    // Takes a store read from a settings file in place of this one's points, waypoint count,
    // leg and names, then takes up the loaded leg: false, as SelectLeg, when it names no
    // waypoint.
    bool TakeLoaded(std::deque<CxyzData> points, int waypoints, int to, int from,
                    std::vector<std::string> names);

    int GetSize() const { return static_cast<int>(m_data.size()); }
    // Element i, 0 <= i < GetSize().
    const CxyzData& GetAt(int i) const { return m_data[static_cast<std::size_t>(i)]; }
    int WaypointCount() const { return m_nWaypoints; }
    bool HasToWaypoint() const { return m_nTo >= 0; }

    int m_nLimit = 500;
    int m_nWaypoints = 0;
    int m_nOutside = 0;
    double m_xMin = -1.0;
    double m_xMax = 1.0;
    double m_yMin = -1.0;
    double m_yMax = 1.0;
    double m_xScale = 1.0;
    double m_yScale = 1.0;
    double m_lastX = 0.0;
    double m_lastY = 0.0;
    PlotRect m_plotRect{0, 0, 640, 480};
    bool m_bGeo = true;
    int m_nTo = -1;
    int m_nFrom = -1;
    bool m_bLeg = false;
    std::vector<std::string> m_names;

  private:
    void Trim(int limit);
    void Project();
    void ProjectPoint(CxyzData& point) const;
    void CountOvershoot(double x, double y);
    int WaypointsHeld() const;

    // Track points leave from the front of the track and waypoints enter before it; both ends
    // of a deque move cheaply.
    std::deque<CxyzData> m_data;
};

}  // namespace pelm
