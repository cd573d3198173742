#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "display/ChartTransform.h"

namespace pelm {

// A place of the plan's track as drawn: metres on the chart's plane in single precision (a
// millimetre at 10 km from its origin), the depth in centimetres as the record holds it (0 for
// none), and whether the line comes to it from the place before.
struct TrackVertex {
    float east = 0.0F;
    float north = 0.0F;
    std::int16_t depthCentimetres = 0;
    bool joined = false;
};

// The session's whole track for the plan, held at levels of detail so that drawing it costs
// what the view shows rather than what the day has logged. Level 0 holds every fix; level k
// keeps a fix once it lies at least its cell, kFinestCell * 2^(k-1) metres, from the fix it
// kept before, so the line through its places strays from the track by less than a cell.
// Every level ends at the newest fix, so the line reaches the vessel. Fixes further apart in
// time than the largest gap, or going back in time, are not joined: the track breaks there as
// the export breaks its tracks.
class PlanTrack {
  public:
    static constexpr int kLevels = 18;
    static constexpr double kFinestCell = 0.25;
    // Places a box covers when drawing looks for what is in view.
    static constexpr std::size_t kChunk = 256;

    explicit PlanTrack(std::int64_t maxGapMs) : m_maxGapMs(maxGapMs) { Clear(); }

    void Clear();
    // A fix at a place on the plane, taken at ms (milliseconds since 1970 UTC).
    void Add(PlanePoint at, std::int64_t ms, std::int16_t depthCentimetres);
    // The next fix starts a new piece: fixes before it went missing.
    void Break() { m_break = true; }
    // Lays every place onto another plane, as the chart does when the survey moves far.
    void Relay(const LocalPlane& from, const LocalPlane& to);

    std::size_t Fixes() const { return m_levels[0].vertices.size(); }
    bool Empty() const { return Fixes() == 0; }
    // Every fix of level 0, oldest first.
    const std::vector<TrackVertex>& Finest() const { return m_levels[0].vertices; }
    const PlaneBox& Box() const { return m_box; }
    // The shallowest and the deepest depth of the fixes that have one, in metres.
    std::optional<std::pair<double, double>> DepthRange() const;
    std::optional<PlanePoint> Newest() const;
    // Up to count of the newest places of the piece the newest fix is in, oldest first.
    std::vector<PlanePoint> Recent(std::size_t count) const;
    // Changes whenever places already held change: the track cleared or laid anew.
    std::uint64_t Generation() const { return m_generation; }

    // The coarsest level whose cell is no larger than metresPerPixel.
    static int LevelFor(double metresPerPixel);
    static double CellOf(int level);
    std::size_t Size(int level) const {
        return m_levels[static_cast<std::size_t>(level)].vertices.size();
    }

    // Calls draw(run) with each unbroken stretch of the level that may show in box, oldest
    // first: the line starts at run's first place and goes through the others in turn. A run
    // of one place is a fix standing alone.
    template <typename Draw>
    void ForEachRun(int level, const PlaneBox& box, Draw draw) const;

  private:
    struct Level {
        double cell = 0.0;
        std::vector<TrackVertex> vertices;
        // The box of each kChunk places and of the place the first is joined from.
        std::vector<PlaneBox> chunks;
        // The last place is the newest fix, held until a fix lies a cell away from the one
        // before it.
        bool provisional = false;
    };
    void Push(Level& level, const TrackVertex& v);
    void Pop(Level& level);
    static void Cover(PlaneBox& box, const TrackVertex& v);
    static bool Meets(const PlaneBox& a, const PlaneBox& b);

    std::int64_t m_maxGapMs;
    std::array<Level, kLevels> m_levels;
    PlaneBox m_box;
    std::optional<std::int64_t> m_lastMs;
    bool m_break = false;
    int m_shallowest = 0;
    int m_deepest = 0;
    bool m_anyDepth = false;
    std::uint64_t m_generation = 0;
};

template <typename Draw>
void PlanTrack::ForEachRun(int level, const PlaneBox& box, Draw draw) const {
    const Level& l = m_levels[static_cast<std::size_t>(level)];
    const std::size_t size = l.vertices.size();
    std::size_t chunk = 0;
    while (chunk < l.chunks.size()) {
        if (!Meets(l.chunks[chunk], box)) {
            ++chunk;
            continue;
        }
        // A stretch of chunks in view, drawn from the place the first one is joined from.
        std::size_t end = chunk + 1;
        while (end < l.chunks.size() && Meets(l.chunks[end], box)) ++end;
        std::size_t first = chunk * kChunk;
        if (first > 0 && l.vertices[first].joined) --first;
        const std::size_t last = std::min(end * kChunk, size);
        std::size_t start = first;
        for (std::size_t i = first + 1; i <= last; ++i) {
            if (i == last || !l.vertices[i].joined) {
                draw(std::span<const TrackVertex>(l.vertices.data() + start, i - start));
                start = i;
            }
        }
        chunk = end;
    }
}

}  // namespace pelm
