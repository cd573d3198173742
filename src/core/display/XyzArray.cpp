#include "display/XyzArray.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace pelm {

namespace {

// Above this count of overshoots since the last fit the box is fitted again. A waypoint far
// outside is worth a refit sooner than a track that wanders off.
constexpr int kWaypointOvershoots = 5;
constexpr int kTrackOvershoots = 10;
constexpr double kMargin = 1.1;

// Beyond the single-precision range a coordinate keeps the largest single value, so the box
// fitted around it stays finite.
double RoundToSingle(double value) {
    if (std::isnan(value)) return value;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<double>(static_cast<float>(value));
}

// A pixel coordinate for any projected value: a point far off the box saturates at the 32-bit
// range, and a coordinate that is not a number lands on the box's origin.
std::int32_t ToPixel(double value, int origin) {
    const double pixel = std::trunc(value) + origin;
    if (std::isnan(pixel)) return origin;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    if (pixel <= kMin) return kMin;
    if (pixel >= kMax) return kMax;
    return static_cast<std::int32_t>(pixel);
}

__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    const int size = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

// The smallest interval holding the finite values of one axis; the interval is left as it
// is when there are none, so a point without a position cannot blow up the box.
struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void Take(double v) {
        if (!std::isfinite(v)) return;
        if (v < low) low = v;
        if (v > high) high = v;
    }
    bool Into(double& min, double& max) const {
        if (low > high) return false;
        min = low;
        max = high;
        return true;
    }
};

}  // namespace

CxyzData::CxyzData(double x, double y, unsigned depthCode)
    : m_x(RoundToSingle(x)),
      m_y(RoundToSingle(y)),
      m_depthCode(
          static_cast<std::uint8_t>(depthCode < kMaxDepthCode ? depthCode : kMaxDepthCode)) {}

CxyzArray::CxyzArray() {
    Fit();
}

void CxyzArray::AddWaypoint(double x, double y, bool geographic) {
    m_lastX = x;
    m_lastY = y;
    m_bGeo = geographic;
    const double storeX = geographic ? x / kDegreesPerStoreUnit : x;
    const double storeY = geographic ? y / kDegreesPerStoreUnit : y;
    const int at = WaypointsHeld();
    m_data.insert(m_data.begin() + at, CxyzData(storeX, storeY, 0));
    m_nWaypoints = at + 1;
    Trim(m_nLimit);
    CountOvershoot(storeX, storeY);
    ProjectPoint(m_data[static_cast<std::size_t>(at)]);
    if (m_nOutside > kWaypointOvershoots || GetSize() == 2) Fit();
}

void CxyzArray::AddTrackPoint(const TrackFix& fix, bool geographic) {
    // Whole metres toward zero, as a byte: a depth above the transducer wraps to a large code,
    // which the point then shows as the deep end.
    const auto depthCode = static_cast<std::uint8_t>(fix.depthCentimetres / 100);
    m_lastX = fix.x;
    m_lastY = fix.y;
    m_bGeo = geographic;
    const double storeX = geographic ? fix.x / kDegreesPerStoreUnit : fix.x;
    const double storeY = geographic ? fix.y / kDegreesPerStoreUnit : fix.y;
    m_data.emplace_back(storeX, storeY, depthCode);
    Trim(m_nLimit);
    CountOvershoot(storeX, storeY);
    // When the waypoints fill the store the new track point was the one Trim dropped.
    if (GetSize() > WaypointsHeld()) ProjectPoint(m_data.back());
    if (m_nOutside > kTrackOvershoots || GetSize() == 2) Fit();
}

void CxyzArray::AddWaypointAtLastFix() {
    AddWaypoint(m_lastX, m_lastY, m_bGeo);
}

std::string CxyzArray::LastFixText() const {
    return Format("lastest position X %.8f Y %.8f", m_lastX, m_lastY);
}

std::string CxyzArray::WaypointLine(int i) const {
    if (i < 0 || i >= WaypointsHeld() || i >= static_cast<int>(m_names.size())) return {};
    const CxyzData& point = m_data[static_cast<std::size_t>(i)];
    const std::string numbers = m_bGeo ? Format("%.8f %.8f ", point.m_x * kDegreesPerStoreUnit,
                                                point.m_y * kDegreesPerStoreUnit)
                                       : Format("%.2f %.2f ", point.m_x, point.m_y);
    return numbers + m_names[static_cast<std::size_t>(i)] + "\r\n";
}

bool CxyzArray::TakeLoaded(std::deque<CxyzData> points, int waypoints, int to, int from,
                           std::vector<std::string> names) {
    m_data = std::move(points);
    m_nWaypoints = waypoints;
    m_nTo = to;
    m_nFrom = from;
    m_names = std::move(names);
    m_nOutside = 0;
    return SelectLeg();
}

// Only track points leave: with more waypoints than the limit the store grows to hold them
// all, so every waypoint keeps its name.
void CxyzArray::Trim(int limit) {
    const int waypoints = WaypointsHeld();
    while (GetSize() > limit && GetSize() > waypoints) {
        m_data.erase(m_data.begin() + waypoints);
    }
}

// The waypoint count as the array can hold it, so a count loaded from a damaged settings file
// never indexes outside the array.
int CxyzArray::WaypointsHeld() const {
    return std::clamp(m_nWaypoints, 0, GetSize());
}

void CxyzArray::CountOvershoot(double x, double y) {
    if (x > m_xMax || x < m_xMin) ++m_nOutside;
    if (y > m_yMax || y < m_yMin) ++m_nOutside;
}

void CxyzArray::ClearWaypoints() {
    m_data.erase(m_data.begin(), m_data.begin() + WaypointsHeld());
    m_names.clear();
    m_nWaypoints = 0;
    m_nFrom = -1;
    m_nTo = -1;
    SelectLeg();
}

void CxyzArray::ClearAll() {
    Trim(WaypointsHeld());
    ClearWaypoints();
    Fit();
}

bool CxyzArray::SelectLeg() {
    bool valid = true;
    if (m_nTo >= WaypointsHeld() || m_nFrom >= WaypointsHeld()) {
        // A leg runs between waypoints; an index beyond them (a damaged settings file) would
        // fit the box to a point that is not there, or be saved into a file that cannot be
        // opened again.
        m_nFrom = -1;
        m_nTo = -1;
        m_bLeg = false;
        valid = false;
    } else if (m_nTo < 0 || m_nTo == m_nFrom) {
        m_nFrom = -1;
        m_bLeg = false;
    } else if (m_nFrom < 0) {
        m_bLeg = false;
    } else {
        m_bLeg = true;
    }
    Fit();
    return valid;
}

void CxyzArray::Fit() {
    m_xMin = m_yMin = -1.0;
    m_xMax = m_yMax = 1.0;
    // With waypoints the survey area is known: the box holds them and the track may leave it.
    const int n = WaypointsHeld() != 0 ? WaypointsHeld() : GetSize();
    Span xs;
    Span ys;
    if (m_bLeg && m_nFrom >= 0 && m_nFrom < GetSize() && m_nTo >= 0 && m_nTo < GetSize()) {
        for (const int i : {m_nFrom, m_nTo}) {
            xs.Take(GetAt(i).m_x);
            ys.Take(GetAt(i).m_y);
        }
    } else {
        for (int i = 0; i < n; ++i) {
            xs.Take(GetAt(i).m_x);
            ys.Take(GetAt(i).m_y);
        }
    }
    const bool xFitted = xs.Into(m_xMin, m_xMax);
    const bool yFitted = ys.Into(m_yMin, m_yMax);

    const double plotWidth = m_plotRect.Width();
    const double plotHeight = m_plotRect.Height();
    double w = (m_xMax - m_xMin) * kMargin;
    double h = (m_yMax - m_yMin) * kMargin;
    const double neededHeight = h;
    if (w >= h) {
        h = plotHeight * w / plotWidth;
    } else {
        w = plotWidth * h / plotHeight;
    }
    // The plot is wider than high: an area about as high as wide would come out cut at top and
    // bottom, so its fitted points stay on the plot by widening the box instead.
    if (xFitted && yFitted && h < neededHeight) {
        h = neededHeight;
        w = plotWidth * h / plotHeight;
    }
    // All points at one place (a single waypoint, a boat at anchor) give a box without size and
    // an infinite scale; the box then keeps the size of the empty store's box around them, so
    // they sit in the middle of the plot and a move of a metre or so still shows.
    if (!(w > 0.0 && h > 0.0 && std::isfinite(w) && std::isfinite(h))) {
        w = 2.0 * kMargin;
        h = plotHeight * w / plotWidth;
    }
    m_nOutside = 0;
    m_xMin = (m_xMax + m_xMin) * 0.5 - w * 0.5;
    m_xMax = m_xMin + w;
    m_yMin = (m_yMax + m_yMin) * 0.5 - h * 0.5;
    m_yMax = m_yMin + h;
    Project();
}

void CxyzArray::Project() {
    m_xScale = m_plotRect.Width() / (m_xMax - m_xMin);
    m_yScale = m_plotRect.Height() / (m_yMax - m_yMin);
    for (CxyzData& point : m_data) ProjectPoint(point);
}

// North is up: Y grows downward on the plot.
void CxyzArray::ProjectPoint(CxyzData& point) const {
    point.m_pt.x = ToPixel((point.m_x - m_xMin) * m_xScale, m_plotRect.left);
    point.m_pt.y = ToPixel((m_yMax - point.m_y) * m_yScale, m_plotRect.top);
}

}  // namespace pelm
