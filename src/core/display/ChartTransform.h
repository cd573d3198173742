#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelm {

// A place on the chart's plane: metres east and north of the plane's origin.
struct PlanePoint {
    double east = 0.0;
    double north = 0.0;
};

// A place in the point store's units (see kDegreesPerStoreUnit).
struct StorePoint {
    double x = 0.0;
    double y = 0.0;
};

// Mean earth radius in metres: the sphere geographic positions are measured on.
constexpr double kEarthRadiusMetres = 6371008.8;

// Takes the store's coordinates onto a flat plane of metres about an origin. Grid units are
// metres already. Geographic units are degrees on a sphere of kEarthRadiusMetres, laid flat
// equirectangularly about the origin's latitude: north = R * dlat, east = R * cos(lat0) * dlon.
// Over the few kilometres of a survey that stays within a part in a thousand of the true
// distance, and lines of latitude and longitude stay straight, so the chart can be north up
// with a square grid.
class LocalPlane {
  public:
    LocalPlane() = default;
    LocalPlane(bool geographic, StorePoint origin);

    PlanePoint ToPlane(StorePoint p) const;
    StorePoint ToStore(PlanePoint p) const;
    bool Geographic() const { return m_geographic; }
    StorePoint Origin() const { return m_origin; }
    // Metres on the plane per store unit along X and along Y.
    double MetresPerUnitX() const { return m_metresPerUnitX; }
    double MetresPerUnitY() const { return m_metresPerUnitY; }

  private:
    bool m_geographic = false;
    StorePoint m_origin;
    double m_metresPerUnitX = 1.0;
    double m_metresPerUnitY = 1.0;
};

// The smallest box on the plane holding every point added.
struct PlaneBox {
    void Add(PlanePoint p);
    bool Empty() const { return !m_any; }
    PlanePoint Centre() const;
    double Width() const { return m_east - m_west; }
    double Height() const { return m_north - m_south; }

    bool m_any = false;
    double m_west = 0.0;
    double m_south = 0.0;
    double m_east = 0.0;
    double m_north = 0.0;
};

struct PixelPoint {
    double x = 0.0;
    double y = 0.0;
};

// The plan view's own view of the plane: north up, the same scale east and north, a centre
// and a scale in pixels per metre over a viewport of the widget's size. Pixel y grows down.
class ChartTransform {
  public:
    // Closest and farthest views: 5 mm a pixel, 10 km a pixel.
    static constexpr double kMaxScale = 200.0;
    static constexpr double kMinScale = 1e-4;
    // The room a fit leaves around what it fits, as a share of the viewport on each side.
    static constexpr double kFitMargin = 0.08;
    // Following brings the vessel back once it comes this close to an edge, as a share of the
    // viewport.
    static constexpr double kFollowMargin = 0.2;

    void SetViewport(double width, double height);
    double Width() const { return m_width; }
    double Height() const { return m_height; }

    // Centres the box and scales it to fill the viewport less the margin and less
    // bottomInset pixels kept free along the bottom; a box narrower than minExtent metres each
    // way is shown minExtent across, so one point is not a pin-prick.
    void Fit(const PlaneBox& box, double minExtent, double bottomInset = 0.0);
    // Scales by factor (above 1 zooms in) keeping the place under the pixel where it is.
    void ZoomAbout(PixelPoint pixel, double factor);
    // Moves the chart with the pointer: what was under one pixel goes dx, dy pixels further.
    void PanBy(double dx, double dy);
    // While the vessel stays clear of the edges nothing moves; once it comes within
    // kFollowMargin of one, the chart is recentred with the vessel up to a quarter of the view
    // behind the centre along its course, so most of the view lies ahead. True when it moved.
    bool KeepInView(PlanePoint vessel, std::optional<double> courseDegrees);
    bool InView(PlanePoint p, double margin = 0.0) const;

    PixelPoint ToPixel(PlanePoint p) const;
    PlanePoint ToPlane(PixelPoint p) const;
    PlanePoint Centre() const { return m_centre; }
    double Scale() const { return m_scale; }
    void SetCentre(PlanePoint centre) { m_centre = centre; }
    // Moves the centre by less than half a pixel so that the plane's origin falls on a whole
    // pixel: pictures drawn at this scale from the origin then meet the chart exactly.
    void SnapToWholePixels();
    void SetScale(double pixelsPerMetre);

  private:
    double m_width = 1.0;
    double m_height = 1.0;
    PlanePoint m_centre;
    double m_scale = 1.0;
};

// The smallest of 1, 2 and 5 times a power of ten that is at least atLeast (positive).
double NiceStep(double atLeast);
// The smallest step in minutes of arc, from thousandths of a minute to ten degrees in the
// steps charts use (1, 2, 5 and 10, 15, 30 minutes), that is at least atLeastMinutes.
double NiceMinuteStep(double atLeastMinutes);

// A scale bar of a round length: the longest of 1, 2 and 5 times a power of ten metres that
// is no longer than maxPixels, with its label ("50 m", "2 km", "0.5 m").
struct ScaleBar {
    double metres = 0.0;
    double pixels = 0.0;
    std::string label;
};
ScaleBar ChooseScaleBar(double pixelsPerMetre, double maxPixels);

// The grid: lines of constant easting (or longitude) at pixel x, and of constant northing
// (or latitude) at pixel y, one step apart on both axes, each with its label: degrees and
// minutes for geographic ("50°01.20'N", UTF-8), metres for grid ("E 512300").
struct GridLine {
    double pixel = 0.0;
    std::string label;
};
struct ChartGrid {
    double step = 0.0;  // minutes of arc when geographic, else metres
    std::vector<GridLine> eastings;
    std::vector<GridLine> northings;
};
// Lines at least minSpacingX pixels apart across and minSpacingY pixels apart down, so their
// labels never meet.
ChartGrid MakeGrid(const ChartTransform& view, const LocalPlane& plane, double minSpacingX,
                   double minSpacingY);

std::string FormatLatitude(double degrees, int minuteDecimals);
std::string FormatLongitude(double degrees, int minuteDecimals);

}  // namespace pelm
