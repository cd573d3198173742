/*
 * Turns stored positions into screen pixels in two steps. LocalPlane maps store units to a flat
 * metre grid around an origin, stretching geographic units by the earth's radius and shrinking
 * eastings by the cosine of the origin's latitude. ChartTransform then maps those metres to pixels
 * through a centre and a scale, and handles fit, zoom, pan, vessel-follow and pixel snapping.
 * MakeGrid runs the chain backwards from the viewport's corners to choose grid lines and their
 * labels, and ChooseScaleBar picks a round bar length for the current scale.
 */
#include "display/ChartTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "display/XyzArray.h"

namespace pelm {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Enough lines for any viewport at the least spacing asked for; a guard against a spacing
// of nothing, never reached in use.
constexpr int kMostGridLines = 400;
const char* const kDegreeSign = "\xC2\xB0";

std::string FormatAngle(double degrees, int minuteDecimals, char positive, char negative) {
    // Rounded first, so a line a hair south of the equator reads 0°00'N, not S.
    const double unit = std::pow(10.0, minuteDecimals);
    // Example with 12.5 degrees and one decimal: total = round(750 * 10) / 10 = 750 minutes, whole
    // = 12, minutes = 30.0 and width 4, giving 12°30.0'N. The width counts two digits, the point
    // and the decimals, so 5.0 minutes prints as 05.0.
    const double total = std::round(std::fabs(degrees) * 60.0 * unit) / unit;
    const char hemisphere = degrees < 0.0 && total > 0.0 ? negative : positive;
    // The tiny epsilon keeps a total such as 60 minutes, computed a hair low, from flooring to 0
    // degrees and 60 minutes; max() then clamps the slightly negative remainder this can leave.
    const double whole = std::floor(total / 60.0 + 1e-12);
    const double minutes = std::max(0.0, total - whole * 60.0);
    const int width = minuteDecimals > 0 ? 3 + minuteDecimals : 2;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.0f%s%0*.*f'%c", whole, kDegreeSign, width,
                  minuteDecimals, minutes, hemisphere);
    return buffer;
}

// Decimals that show a step of this size exactly: 0.5 needs one, 0.05 two.
int DecimalsFor(double step) {
    int decimals = 0;
    while (decimals < 4 && step < 0.999 * std::pow(10.0, -decimals)) ++decimals;
    return decimals;
}

// Every multiple of step from low to high.
template <typename Label, typename Pixel>
std::vector<GridLine> LinesBetween(double low, double high, double step, Label label, Pixel pixel) {
    std::vector<GridLine> lines;
    // Written as negations so that a NaN step or bound also yields no lines.
    if (!(step > 0.0) || !(high >= low)) return lines;
    const double first = std::ceil(low / step);
    const double last = std::floor(high / step);
    // The line's value comes from the whole index k, not from a running sum, so rounding never
    // piles up. Example: low 3, high 17, step 5 gives k = 1..3, which is 5, 10 and 15.
    for (double k = first; k <= last && lines.size() < kMostGridLines; k += 1.0) {
        const double value = k * step + 0.0;  // never "-0"
        lines.push_back({pixel(value), label(value)});
    }
    return lines;
}

}  // namespace

LocalPlane::LocalPlane(bool geographic, StorePoint origin)
    : m_geographic(geographic), m_origin(origin) {
    // The east factor uses the origin's latitude for the whole plane, which holds near the origin
    // only. A non-geographic plane keeps its per-unit factors as initialised.
    if (geographic) {
        const double metresPerDegree = kEarthRadiusMetres * kRadiansPerDegree;
        m_metresPerUnitY = metresPerDegree * kDegreesPerStoreUnit;
        m_metresPerUnitX =
            m_metresPerUnitY * std::cos(origin.y * kDegreesPerStoreUnit * kRadiansPerDegree);
    }
}

PlanePoint LocalPlane::ToPlane(StorePoint p) const {
    // ToStore below is its exact inverse for the same origin and factors.
    return {(p.x - m_origin.x) * m_metresPerUnitX, (p.y - m_origin.y) * m_metresPerUnitY};
}

StorePoint LocalPlane::ToStore(PlanePoint p) const {
    return {m_origin.x + p.east / m_metresPerUnitX, m_origin.y + p.north / m_metresPerUnitY};
}

void PlaneBox::Add(PlanePoint p) {
    // The first point sets all four edges, so the box never spans a default corner.
    if (!m_any) {
        m_any = true;
        m_west = m_east = p.east;
        m_south = m_north = p.north;
        return;
    }
    m_west = std::min(m_west, p.east);
    m_east = std::max(m_east, p.east);
    m_south = std::min(m_south, p.north);
    m_north = std::max(m_north, p.north);
}

PlanePoint PlaneBox::Centre() const {
    return {(m_west + m_east) * 0.5, (m_south + m_north) * 0.5};
}

void ChartTransform::SetViewport(double width, double height) {
    // A viewport of zero or negative size is treated as one pixel, so Fit never gets a zero area
    // to fit into.
    m_width = std::max(width, 1.0);
    m_height = std::max(height, 1.0);
}

void ChartTransform::SetScale(double pixelsPerMetre) {
    // Every scale change, from Fit, ZoomAbout or a direct call, goes through this clamp.
    m_scale = std::clamp(pixelsPerMetre, kMinScale, kMaxScale);
}

void ChartTransform::Fit(const PlaneBox& box, double minExtent, double bottomInset) {
    if (box.Empty()) return;
    // minExtent keeps a single point or a straight track from needing an unbounded scale.
    const double width = std::max(box.Width(), minExtent);
    const double height = std::max(box.Height(), minExtent);
    const double usable = 1.0 - 2.0 * kFitMargin;
    const double above = std::max(m_height - bottomInset, 1.0);
    SetScale(std::min(m_width * usable / width, above * usable / height));
    m_centre = box.Centre();
    // The box is fitted into the area above bottomInset and the centre is shifted to suit.
    // Example: height 600 and inset 100 give above = 500, and the box centre lands at pixel y 250,
    // the middle of 0..500.
    m_centre.north -= (m_height - above) / (2.0 * m_scale);
}

void ChartTransform::ZoomAbout(PixelPoint pixel, double factor) {
    const PlanePoint held = ToPlane(pixel);
    SetScale(m_scale * factor);
    // Both lines solve ToPixel(held) == pixel for the new scale, so the point under the cursor
    // stays put while zooming.
    m_centre.east = held.east - (pixel.x - m_width * 0.5) / m_scale;
    m_centre.north = held.north + (pixel.y - m_height * 0.5) / m_scale;
}

void ChartTransform::PanBy(double dx, double dy) {
    // Pixel y grows downward while north grows upward, hence the opposite signs.
    m_centre.east -= dx / m_scale;
    m_centre.north += dy / m_scale;
}

bool ChartTransform::InView(PlanePoint p, double margin) const {
    const PixelPoint at = ToPixel(p);
    // margin is a fraction of the view taken off each side, not a count of pixels.
    return at.x >= margin * m_width && at.x <= m_width * (1.0 - margin) &&
           at.y >= margin * m_height && at.y <= m_height * (1.0 - margin);
}

bool ChartTransform::KeepInView(PlanePoint vessel, std::optional<double> courseDegrees) {
    // The view only re-centres once the vessel has left the inner box; true means the view moved.
    if (InView(vessel, kFollowMargin)) return false;
    m_centre = vessel;
    if (courseDegrees) {
        // A quarter of the view each way at most, so the vessel lands well inside the margin
        // in a narrow view too.
        const double course = *courseDegrees * kRadiansPerDegree;
        // The centre is pushed ahead along the course. At 90° the vessel lands at a quarter of the
        // width from the left, with three quarters of the view ahead of it.
        m_centre.east += 0.25 * m_width * std::sin(course) / m_scale;
        m_centre.north += 0.25 * m_height * std::cos(course) / m_scale;
    }
    return true;
}

void ChartTransform::SnapToWholePixels() {
    // Rounds the plane origin's pixel position to whole pixels and moves the centre to match,
    // which shifts it by at most half a pixel on each axis.
    const double x = std::round(m_width * 0.5 - m_centre.east * m_scale);
    const double y = std::round(m_height * 0.5 + m_centre.north * m_scale);
    m_centre = {(m_width * 0.5 - x) / m_scale, (y - m_height * 0.5) / m_scale};
}

PixelPoint ChartTransform::ToPixel(PlanePoint p) const {
    // Pixel y runs downward, so north is subtracted.
    return {m_width * 0.5 + (p.east - m_centre.east) * m_scale,
            m_height * 0.5 - (p.north - m_centre.north) * m_scale};
}

PlanePoint ChartTransform::ToPlane(PixelPoint p) const {
    return {m_centre.east + (p.x - m_width * 0.5) / m_scale,
            m_centre.north - (p.y - m_height * 0.5) / m_scale};
}

double NiceStep(double atLeast) {
    if (!(atLeast > 0.0)) return 1.0;
    const double base = std::pow(10.0, std::floor(std::log10(atLeast)));
    for (const double m : {1.0, 2.0, 5.0}) {
        // Gives the smallest 1, 2 or 5 times a power of ten that is at least atLeast: 37 gives 50,
        // 60 gives 100, and 0.03 gives 0.05.
        if (m * base >= atLeast * (1.0 - 1e-9)) return m * base;
    }
    return 10.0 * base;
}

double NiceMinuteStep(double atLeastMinutes) {
    // Above one minute the steps follow the sexagesimal scale: 15 and 30 minutes, then 1, 2, 5 and
    // 10 degrees. Any larger request gets 10 degrees.
    static constexpr double kSteps[] = {0.001, 0.002, 0.005, 0.01,  0.02, 0.05, 0.1,
                                        0.2,   0.5,   1.0,   2.0,   5.0,  10.0, 15.0,
                                        30.0,  60.0,  120.0, 300.0, 600.0};
    for (const double step : kSteps) {
        if (step >= atLeastMinutes * (1.0 - 1e-9)) return step;
    }
    return kSteps[std::size(kSteps) - 1];
}

ScaleBar ChooseScaleBar(double pixelsPerMetre, double maxPixels) {
    ScaleBar bar;
    if (!(pixelsPerMetre > 0.0) || !(maxPixels > 0.0)) return bar;
    // Gives the longest 1, 2 or 5 times ten-to-the-n metres that fits. Example: 0.5 px/m and 150
    // px give most = 300 m and base = 100; 500 is too long, so the bar is 200 m over 100 px.
    const double most = maxPixels / pixelsPerMetre;
    const double base = std::pow(10.0, std::floor(std::log10(most)));
    bar.metres = base;
    for (const double m : {5.0, 2.0}) {
        if (m * base <= most * (1.0 + 1e-9)) {
            bar.metres = m * base;
            break;
        }
    }
    bar.pixels = bar.metres * pixelsPerMetre;
    char buffer[32];
    if (bar.metres >= 1000.0) {
        // %g drops trailing zeros, so 2000 m reads "2 km".
        std::snprintf(buffer, sizeof buffer, "%g km", bar.metres / 1000.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%g m", bar.metres);
    }
    bar.label = buffer;
    return bar;
}

std::string FormatLatitude(double degrees, int minuteDecimals) {
    return FormatAngle(degrees, minuteDecimals, 'N', 'S');
}

std::string FormatLongitude(double degrees, int minuteDecimals) {
    return FormatAngle(degrees, minuteDecimals, 'E', 'W');
}

ChartGrid MakeGrid(const ChartTransform& view, const LocalPlane& plane, double minSpacingX,
                   double minSpacingY) {
    ChartGrid grid;
    // The plane is north up with meridians straight, so each line depends on one axis only.
    const StorePoint topLeft = plane.ToStore(view.ToPlane({0.0, 0.0}));
    // The top-left corner gives the west and north edges and the bottom-right the east and south;
    // both are needed in store units to bound the lines.
    const StorePoint bottomRight = plane.ToStore(view.ToPlane({view.Width(), view.Height()}));
    auto pixelX = [&](double storeX) {
        return view.ToPixel(plane.ToPlane({storeX, plane.Origin().y})).x;
    };
    auto pixelY = [&](double storeY) {
        return view.ToPixel(plane.ToPlane({plane.Origin().x, storeY})).y;
    };
    // Store units per pixel on each axis. A minimum pixel spacing times this gives the least step
    // in store units.
    const double unitsPerPixelX = 1.0 / (view.Scale() * plane.MetresPerUnitX());
    const double unitsPerPixelY = 1.0 / (view.Scale() * plane.MetresPerUnitY());

    if (plane.Geographic()) {
        const double minutesPerUnit = kDegreesPerStoreUnit * 60.0;
        // One step serves both axes, chosen by whichever axis needs the larger step, so neither
        // set of lines comes closer than its minimum spacing.
        grid.step = NiceMinuteStep(std::max(minSpacingX * unitsPerPixelX * minutesPerUnit,
                                            minSpacingY * unitsPerPixelY * minutesPerUnit));
        const int decimals = DecimalsFor(grid.step);
        // Lines are placed in minutes. The label divides by 60 for degrees, and the pixel lambda
        // converts back to store units.
        grid.eastings = LinesBetween(
            topLeft.x * minutesPerUnit, bottomRight.x * minutesPerUnit, grid.step,
            [&](double minutes) { return FormatLongitude(minutes / 60.0, decimals); },
            [&](double minutes) { return pixelX(minutes / minutesPerUnit); });
        grid.northings = LinesBetween(
            bottomRight.y * minutesPerUnit, topLeft.y * minutesPerUnit, grid.step,
            [&](double minutes) { return FormatLatitude(minutes / 60.0, decimals); },
            [&](double minutes) { return pixelY(minutes / minutesPerUnit); });
    } else {
        // Without geography the step is in store units, labelled with the axis letter and as many
        // decimals as the step needs.
        grid.step = NiceStep(std::max(minSpacingX * unitsPerPixelX, minSpacingY * unitsPerPixelY));
        const int decimals = DecimalsFor(grid.step);
        auto label = [decimals](const char* axis, double metres) {
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, "%s %.*f", axis, decimals, metres);
            return std::string(buffer);
        };
        grid.eastings = LinesBetween(
            topLeft.x, bottomRight.x, grid.step, [&](double e) { return label("E", e); }, pixelX);
        grid.northings = LinesBetween(
            bottomRight.y, topLeft.y, grid.step, [&](double n) { return label("N", n); }, pixelY);
    }
    return grid;
}

}  // namespace pelm
