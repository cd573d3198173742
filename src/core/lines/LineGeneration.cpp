/*
 * Lays out survey lines in a flat metre frame so spacing is true, then carries them back into the
 * plan's coordinates. Both generators check their input, convert each given point with
 * PlaneFrame::ToPlane, build line ends in the plane, and hand them to Finish, which converts back
 * with FromPlane, validates and names them. GenerateFromBaseline offsets copies of one baseline
 * sideways; GenerateFromArea cuts a polygon into strips along a bearing and runs a line down the
 * middle of each strip. Any point the frame or IsLinePosition rejects fails the whole plan with a
 * reason.
 */
#include "lines/LineGeneration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelm {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Steps from a along b by scale metres; with a unit b, scale is the distance.
PlanePoint Add(PlanePoint a, PlanePoint b, double scale) {
    return {a.east + b.east * scale, a.north + b.north * scale};
}

// The lines in plane metres, carried back into the plan's coordinates and named.
std::optional<LinePlan> Finish(const std::vector<std::pair<PlanePoint, PlanePoint>>& lines,
                               bool geographic, const PlaneFrame& frame, std::string& error) {
    // One bad end fails the whole plan, so no partial plan is ever returned; names number from 1
    // and are given the total count.
    LinePlan plan;
    plan.geographic = geographic;
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count; ++i) {
        SurveyLine line;
        line.name = LineName(i + 1, count);
        if (!frame.FromPlane(lines[static_cast<std::size_t>(i)].first, line.start) ||
            !frame.FromPlane(lines[static_cast<std::size_t>(i)].second, line.end) ||
            !IsLinePosition(line.start, geographic) || !IsLinePosition(line.end, geographic)) {
            error = "Line " + line.name + " would lie outside the coordinates the plan can hold.";
            return std::nullopt;
        }
        plan.lines.push_back(std::move(line));
    }
    return plan;
}

bool CheckSpacing(double spacing, std::string& error) {
    // Rejects NaN, infinities, zero and negatives.
    if (std::isfinite(spacing) && spacing > 0.0) return true;
    error = "The spacing of the lines is a distance above 0 m.";
    return false;
}

}  // namespace

// Grid coordinates are already metres, so the conversion is the identity and never fails.
bool GridFrame::ToPlane(LinePoint p, PlanePoint& out) const {
    out = {p.x, p.y};
    return true;
}

bool GridFrame::FromPlane(PlanePoint p, LinePoint& out) const {
    out = {p.east, p.north};
    return true;
}

std::optional<LinePlan> GenerateFromBaseline(const BaselineLines& request, bool geographic,
                                             const PlaneFrame& frame, std::string& error) {
    if (!CheckSpacing(request.spacing, error)) return std::nullopt;
    if (request.count < 1 || request.count > kMaxGeneratedLines) {
        error = "The number of lines is from 1 to " + std::to_string(kMaxGeneratedLines) + ".";
        return std::nullopt;
    }
    PlanePoint a;
    PlanePoint b;
    if (!IsLinePosition(request.a, geographic) || !IsLinePosition(request.b, geographic) ||
        !frame.ToPlane(request.a, a) || !frame.ToPlane(request.b, b)) {
        error = "The baseline's ends are no positions the plan can hold.";
        return std::nullopt;
    }
    const double east = b.east - a.east;
    const double north = b.north - a.north;
    const double length = std::hypot(east, north);
    // Under 1 cm there is no reliable direction to divide by.
    if (length < 0.01) {
        error = "The baseline's two ends are at one place.";
        return std::nullopt;
    }
    // The unit normal to the right of a to b; left is its opposite.
    const double sign = request.side == LineSide::Right ? 1.0 : -1.0;
    // Example: a to b due east (east 1, north 0) gives the right normal (0, -1), due south.
    const PlanePoint normal{sign * north / length, sign * -east / length};
    std::vector<std::pair<PlanePoint, PlanePoint>> lines;
    for (int i = 0; i < request.count; ++i) {
        // The first line lies on the baseline: spacing 10, count 3 gives offsets 0, 10 and 20 m.
        const double offset = request.spacing * i;
        lines.emplace_back(Add(a, normal, offset), Add(b, normal, offset));
    }
    return Finish(lines, geographic, frame, error);
}

std::optional<LinePlan> GenerateFromArea(const AreaLines& request, bool geographic,
                                         const PlaneFrame& frame, std::string& error) {
    if (!CheckSpacing(request.spacing, error)) return std::nullopt;
    if (request.corners.size() < 3) {
        error = "An area has at least 3 corners.";
        return std::nullopt;
    }
    if (!std::isfinite(request.bearing)) {
        error = "The lines' direction is a bearing in degrees.";
        return std::nullopt;
    }
    std::vector<PlanePoint> corners;
    for (const LinePoint& corner : request.corners) {
        PlanePoint p;
        if (!IsLinePosition(corner, geographic) || !frame.ToPlane(corner, p)) {
            error = "The area's corners are no positions the plan can hold.";
            return std::nullopt;
        }
        corners.push_back(p);
    }
    // Along: the unit vector of the bearing; across: to its right. Each corner gets its
    // distance across, and the lines are laid at offsets across from the leftmost corner.
    const double radians = request.bearing * kRadiansPerDegree;
    // Bearings run clockwise from grid north: 0 gives along (0, 1), 90 gives (1, 0); across is
    // then east for bearing 0.
    const PlanePoint along{std::sin(radians), std::cos(radians)};
    const PlanePoint across{along.north, -along.east};
    const auto acrossOf = [&](PlanePoint p) {
        return p.east * across.east + p.north * across.north;
    };
    const auto alongOf = [&](PlanePoint p) { return p.east * along.east + p.north * along.north; };
    double left = acrossOf(corners[0]);
    double right = left;
    for (const PlanePoint& p : corners) {
        left = std::min(left, acrossOf(p));
        right = std::max(right, acrossOf(p));
    }
    const double width = right - left;
    if (width < request.spacing) {
        error = "The area is narrower across the lines than their spacing.";
        return std::nullopt;
    }
    // Strips of the spacing's width that fit whole; one strip more when the rest is over half.
    const long strips = std::lround(std::floor(width / request.spacing + 0.5));
    if (strips > kMaxGeneratedLines) {
        error = "The spacing would make over " + std::to_string(kMaxGeneratedLines) +
                " lines across the area.";
        return std::nullopt;
    }
    std::vector<std::pair<PlanePoint, PlanePoint>> lines;
    for (long k = 0; k < strips; ++k) {
        // The middle of strip k: with left 0 and spacing 10, offsets 5, 15, 25 ...
        const double offset = left + request.spacing * (static_cast<double>(k) + 0.5);
        // Where the line crosses the edges, as distances along it.
        std::vector<double> crossings;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const PlanePoint p = corners[i];
            const PlanePoint q = corners[(i + 1) % corners.size()];
            const double cp = acrossOf(p) - offset;
            const double cq = acrossOf(q) - offset;
            // Half-open on each edge, so a line through a corner is counted once.
            if ((cp < 0.0) == (cq < 0.0)) continue;
            // cp and cq lie on different sides, so cp - cq is never zero and t lies in 0 to 1.
            const double t = cp / (cp - cq);
            crossings.push_back(alongOf(p) + t * (alongOf(q) - alongOf(p)));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair up as enter and leave; a concave area cut twice gives four
        // crossings and two lines.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pieces shorter than 1 cm are dropped.
            if (crossings[i + 1] - crossings[i] < 0.01) continue;
            // along and across are orthonormal, so base plus along times the along distance
            // rebuilds the plane point.
            const PlanePoint base{across.east * offset, across.north * offset};
            lines.emplace_back(Add(base, along, crossings[i]), Add(base, along, crossings[i + 1]));
        }
    }
    if (lines.empty()) {
        error = "No line crosses the area.";
        return std::nullopt;
    }
    // One strip can give several pieces, so the total is checked again beyond the strip count.
    if (lines.size() > static_cast<std::size_t>(kMaxGeneratedLines)) {
        error = "The spacing would make over " + std::to_string(kMaxGeneratedLines) + " lines.";
        return std::nullopt;
    }
    return Finish(lines, geographic, frame, error);
}

}  // namespace pelm
