#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/ChartTransform.h"
#include "lines/SurveyLines.h"

namespace pelm {

// Where lines are laid out: a flat frame in metres, so that spacing is true. Grid plans are
// their own frame; geographic plans go through a projected one (export/LineFrames.h gives the
// UTM zone of a point).
class PlaneFrame {
  public:
    virtual ~PlaneFrame() = default;
    // False when the point lies outside what the frame can take.
    virtual bool ToPlane(LinePoint p, PlanePoint& out) const = 0;
    virtual bool FromPlane(PlanePoint p, LinePoint& out) const = 0;
};

// Grid metres are a plane already.
class GridFrame : public PlaneFrame {
  public:
    bool ToPlane(LinePoint p, PlanePoint& out) const override;
    bool FromPlane(PlanePoint p, LinePoint& out) const override;
};

enum class LineSide { Left, Right };

// Lines parallel to the baseline from a to b, each as long as it and running the same way:
// the first on the baseline, the next `spacing` metres further to the side (left or right as
// seen going from a to b), count in all, named L01, L02 ...
struct BaselineLines {
    LinePoint a;
    LinePoint b;
    double spacing = 0.0;
    int count = 0;
    LineSide side = LineSide::Right;
};

// Lines across an area (a rectangle or any simple polygon, corners in order) running
// `bearing` degrees from the frame's grid north, `spacing` metres apart. (A geographic plan's
// grid north is its UTM zone's, off true north by the convergence: under a degree within a
// few degrees of the zone's middle, up to 3° at its edge in the far north.) The first lies half a
// spacing in from the area's left edge (seen along the bearing), the last no nearer than half a
// spacing to its right one, so each line is the middle of a strip of the area. Each line reaches
// from edge to edge; where a concave area cuts a line in two, each piece is a line of its own.
struct AreaLines {
    std::vector<LinePoint> corners;
    double bearing = 0.0;
    double spacing = 0.0;
};

// At most this many lines are made at once; a slip of the spacing gets an error, not a
// plan of a million lines.
constexpr int kMaxGeneratedLines = 999;

// The plan, or nothing with the reason. The frame carries the positions to metres and back.
std::optional<LinePlan> GenerateFromBaseline(const BaselineLines& request, bool geographic,
                                             const PlaneFrame& frame, std::string& error);
std::optional<LinePlan> GenerateFromArea(const AreaLines& request, bool geographic,
                                         const PlaneFrame& frame, std::string& error);

}  // namespace pelm
