/*
 * Keeps the plan's track at several levels of single-precision vertices. Level 0 holds every
 * finite fix; each coarser level keeps fixes at least a cell apart, besides where a piece begins,
 * with the newest always present provisionally. Each level groups its vertices in runs of kChunk
 * with a box per run, so whole runs can be tested against a box with Meets. Clear and Relay bump
 * m_generation.
 */
#include "display/PlanTrack.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace pelm {

namespace {

// A place in single precision; one beyond its range (a grid position out of all reason) keeps
// the largest single value, as the point store does.
float ToSingle(double metres) {
    return static_cast<float>(
        std::clamp(metres, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

}  // namespace

void PlanTrack::Clear() {
    for (int k = 0; k < kLevels; ++k) {
        Level& level = m_levels[static_cast<std::size_t>(k)];
        level = Level{};
        level.cell = CellOf(k);
    }
    m_box = PlaneBox{};
    m_lastMs.reset();
    m_break = false;
    m_anyDepth = false;
    ++m_generation;
}

double PlanTrack::CellOf(int level) {
    // Level 0 has no cell and keeps every fix; above it the cell doubles per level, kFinestCell at
    // level 1 and four times that at level 3.
    return level == 0 ? 0.0 : std::ldexp(kFinestCell, level - 1);
}

int PlanTrack::LevelFor(double metresPerPixel) {
    int level = 0;
    while (level + 1 < kLevels && CellOf(level + 1) <= metresPerPixel) ++level;
    return level;
}

void PlanTrack::Cover(PlaneBox& box, const TrackVertex& v) {
    box.Add({v.east, v.north});
}

bool PlanTrack::Meets(const PlaneBox& a, const PlaneBox& b) {
    return a.m_any && b.m_any && a.m_west <= b.m_east && b.m_west <= a.m_east &&
           a.m_south <= b.m_north && b.m_south <= a.m_north;
}

void PlanTrack::Push(Level& level, const TrackVertex& v) {
    const std::size_t at = level.vertices.size();
    level.vertices.push_back(v);
    if (at % kChunk == 0) {
        level.chunks.emplace_back();
        // The line into the chunk's first place belongs to the chunk's box.
        if (v.joined && at > 0) Cover(level.chunks.back(), level.vertices[at - 1]);
    }
    Cover(level.chunks.back(), v);
}

void PlanTrack::Pop(Level& level) {
    level.vertices.pop_back();
    // A box only ever grows: one a place has left still covers what it held.
    if (level.vertices.size() % kChunk == 0) level.chunks.pop_back();
}

void PlanTrack::Add(PlanePoint at, std::int64_t ms, std::int16_t depthCentimetres) {
    // Nothing can be drawn to or from a place that is not a number.
    if (!std::isfinite(at.east) || !std::isfinite(at.north)) return;
    // A fix joins the line only after an earlier one, with no break, no step back in time and a
    // gap of at most m_maxGapMs.
    const bool joined = !m_break && m_lastMs && ms >= *m_lastMs && ms - *m_lastMs <= m_maxGapMs;
    m_break = false;
    m_lastMs = ms;
    const TrackVertex v{ToSingle(at.east), ToSingle(at.north), depthCentimetres, joined};
    m_box.Add({v.east, v.north});
    // Zero depth counts as no sounding and stays out of the range.
    if (depthCentimetres != 0) {
        m_shallowest =
            m_anyDepth ? std::min<int>(m_shallowest, depthCentimetres) : depthCentimetres;
        m_deepest = m_anyDepth ? std::max<int>(m_deepest, depthCentimetres) : depthCentimetres;
        m_anyDepth = true;
    }
    Push(m_levels[0], v);
    for (int k = 1; k < kLevels; ++k) {
        Level& level = m_levels[static_cast<std::size_t>(k)];
        if (!joined) {
            // The piece before ends where its last fix was, held or not.
            level.provisional = false;
            Push(level, v);
            continue;
        }
        // With a 4 m cell and the last kept vertex at 0, fixes 1 and 2 m east are held
        // provisionally, each replaced by the next, and 5 m east, at least 4 m away, is kept.
        if (level.provisional) Pop(level);
        const TrackVertex& kept = level.vertices.back();
        const double east = v.east - kept.east;
        const double north = v.north - kept.north;
        level.provisional = east * east + north * north < level.cell * level.cell;
        Push(level, v);
    }
}

void PlanTrack::Relay(const LocalPlane& from, const LocalPlane& to) {
    m_box = PlaneBox{};
    for (Level& level : m_levels) {
        level.chunks.clear();
        std::vector<TrackVertex> vertices;
        vertices.swap(level.vertices);
        vertices.reserve(vertices.size());
        for (TrackVertex v : vertices) {
            const PlanePoint p = to.ToPlane(from.ToStore({v.east, v.north}));
            v.east = ToSingle(p.east);
            v.north = ToSingle(p.north);
            Push(level, v);
            // Level 0 holds every fix, so its vertices alone rebuild the bounding box.
            if (&level == &m_levels[0]) m_box.Add({v.east, v.north});
        }
    }
    ++m_generation;
}

std::optional<std::pair<double, double>> PlanTrack::DepthRange() const {
    if (!m_anyDepth) return std::nullopt;
    return std::pair{m_shallowest / 100.0, m_deepest / 100.0};
}

std::optional<PlanePoint> PlanTrack::Newest() const {
    if (Empty()) return std::nullopt;
    const TrackVertex& v = Finest().back();
    return PlanePoint{v.east, v.north};
}

std::vector<PlanePoint> PlanTrack::Recent(std::size_t count) const {
    const std::vector<TrackVertex>& all = Finest();
    std::size_t first = all.size();
    while (first > 0 && all.size() - first < count) {
        // Steps back up to count fixes but stops at the first that starts a piece, keeping it, so
        // the points never span a gap.
        --first;
        if (!all[first].joined) break;
    }
    std::vector<PlanePoint> recent;
    for (std::size_t i = first; i < all.size(); ++i) recent.push_back({all[i].east, all[i].north});
    return recent;
}

}  // namespace pelm
