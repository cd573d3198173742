#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "display/ChartTransform.h"
#include "display/DepthColours.h"
#include "display/DepthKey.h"
#include "display/LegGeometry.h"
#include "display/PlanTrack.h"
#include "document/DocSnapshot.h"
#include "lines/LineLogger.h"

namespace pelm {

class CPelmDoc;

// A chart of the survey to steer by, north up: the session's whole track as a line coloured
// by depth over the depths seen, with a key, broken where the fixes stop for longer than the
// export joins; the waypoints with their names, the From/To leg with the distance, bearing
// and cross-track error to the To waypoint, the vessel as a mark pointing along its course, a
// grid with coordinates and a scale bar. It keeps the track itself, taking only the new fixes
// from the document at each hint, and draws it at the detail the scale shows, so a paint
// costs about the same late in the day as early. At first the view fits everything; the
// wheel zooms about the pointer, a drag pans, a double click fits everything again.
// Following the vessel keeps it in view; panning, or zooming it out of view, stops that.
class CPlanView : public QWidget {
    Q_OBJECT
  public:
    CPlanView(CPelmDoc& doc, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {320, 400}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

    const ChartTransform& Transform() const { return m_view; }
    bool FollowingVessel() const { return m_follow; }
    bool FittingAll() const { return m_autoFit; }
    // Where a position in store units is drawn in the widget.
    QPointF PixelOf(StorePoint p) const;
    // The To waypoint's name and the readout, empty without a To waypoint and a vessel.
    const QString& LegText() const { return m_legText; }
    // The fixes of the session's track held.
    std::size_t TrackFixes() const { return m_track.Fixes(); }
    // The points of the track a settings file brought, as drawn.
    std::size_t FileTrackPoints() const { return m_fileTrackPlane.size(); }
    // The depths the colours run over, and the key's numbers as drawn, shallow end first, the
    // last with its unit; none while no fix has a depth.
    const std::optional<DepthKey>& Key() const { return m_key; }
    QStringList KeyLabels() const;
    // The depths the colours run over when the surveyor set them; none runs them over the
    // depths seen.
    const std::optional<std::pair<double, double>>& SetDepthRange() const { return m_setRange; }
    // The shallowest and deepest depths of the track's fixes.
    std::optional<std::pair<double, double>> DepthsSeen() const { return m_track.DepthRange(); }
    // The survey lines as drawn: the plan, the active line, those run; and their colours.
    const LineChart& Lines() const { return m_lines; }
    static const QColor kPlannedLine;
    static const QColor kActiveLine;
    static const QColor kRunLine;
    // The track's tiles: a tile's side in pixels, and the tiles held.
    static constexpr int kTilePixels = 128;
    std::size_t TilesHeld() const { return m_tiles.tiles.size(); }
    // The tiles in view that the last paint left to the paints after it, which it showed as
    // the chart was before; none once the chart is drawn whole.
    std::size_t TilesToDraw() const { return m_layer.missing.size(); }

  public slots:
    // A document hint, on the user-interface thread; hints about the point store take the new
    // fixes and the waypoints.
    void OnUpdate(int hint);
    void SetFollowVessel(bool on);
    // Back to fitting the track, the waypoints and the vessel, following the vessel.
    void FitAll();
    // Colours over the range given, or over the depths seen when none.
    void SetDepthRange(std::optional<std::pair<double, double>> range);
    // The chart rests from a zoom or a drag: the next paint draws what is in view afresh
    // instead of moving the last picture.
    void Rest();

  signals:
    void LegTextChanged(const QString& text);
    void FollowVesselChanged(bool on);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The fixes the document took since the last hint, onto the track; a new session starts
    // the track anew.
    void TakeFixes();
    // Lays the chart's plane about where the survey is, moving the track onto a new plane
    // when the survey has gone far from the old one.
    void LayPlane(bool geographic, StorePoint anchor);
    // Lays the waypoints and the vessel onto the plane and measures the leg, without the lock.
    void Measure();
    // Applies fitting or following to the view after new positions or a new size.
    void Arrange();
    void ZoomAbout(QPointF pixel, double factor);
    bool HasPositions() const {
        return !m_track.Empty() || !m_waypointPlane.empty() || !m_fileTrackPlane.empty() ||
               !m_linePlane.empty();
    }
    QPointF ToPixel(PlanePoint p) const;
    // The chart is moving: the track's layer follows it as a picture until it rests.
    void Moved();

    QColor DepthColour(std::int16_t depthCentimetres) const;
    // The water, the grid's lines and the track onto their layer, afresh or only the fixes
    // that came since, then the layer onto the chart.
    void DrawTrack(QPainter& painter, const ChartGrid& grid);
    // What of one unbroken stretch of the track passes over box, as view places it. Returns
    // the places drawn.
    std::size_t DrawRun(QPainter& painter, std::span<const TrackVertex> run,
                        const ChartTransform& view, const PlaneBox& box) const;
    // One new stretch, from the fix before (when joined) to fix i, on top of what is drawn.
    void DrawNewFix(QPainter& painter, std::size_t i, const ChartTransform& view) const;
    // The layer afresh at the chart's view: the tiles held put together, those missing listed
    // for DrawMissingTiles, the chart as it was shown under them meanwhile.
    void LayLayer(QSize pixels, qreal ratio, const QColor& water);
    // Draws missing tiles onto the layer, nearest the middle first, until the paint's share of
    // work is spent.
    void DrawMissingTiles();
    // A tile afresh as view places it: the water, the grid and what of the track passes over
    // the box. Returns the work it took, as a paint's share counts it.
    std::size_t DrawTile(QImage& image, const ChartTransform& view, const PlaneBox& over) const;
    // One square of tile (x, y) at a scale afresh, the squares counted row by row.
    std::size_t DrawSquare(QImage& image, double scale, std::int64_t x, std::int64_t y,
                           int square) const;
    // The fixes that came since onto the tiles held; every tile goes when the track was laid
    // anew, its colours changed or the grid's spacing did.
    void UpdateTiles(const QColor& water, double gridSpacingX, double gridSpacingY);
    void DrawWaypointsAndLeg(QPainter& painter) const;
    // The track a settings file brought, thin, dashed and purple under the session's.
    void DrawFileTrack(QPainter& painter) const;
    void DrawVessel(QPainter& painter) const;
    // The planned lines over the track each paint: few, and cheap to draw. Each name by its
    // start, where another name does not cover it.
    void DrawLines(QPainter& painter) const;
    // The readout along the bottom: the way to the To waypoint, the cross-track error below.
    struct Readout {
        QString way;
        QString off;
        QFont small;
        QFont large;
        QRectF wayRect;
        QRectF offRect;
        QRectF box;  // a line of no height at the bottom without a readout
    };
    Readout LayOutReadout(const QFont& base) const;
    double ReadoutTop(const QFont& base) const;
    // The chart's text: small enough to stay out of the way, large enough to read on deck.
    QFont PaintFont() const;
    // Draws the readout; returns its top.
    int DrawReadout(QPainter& painter) const;
    // The key to the depth colours: a bar shallow to deep with its numbers below, at the
    // bottom right above the readout.
    struct KeyLayout {
        QRectF bar;
        QRectF box;
        std::vector<std::pair<double, QString>> labels;  // the centre of each, and its text
    };
    KeyLayout LayOutKey(const QFontMetricsF& metrics, int bottom) const;
    // Above the readout: the scale bar, the key to the depth colours; the north arrow.
    void DrawScaleBarAndKey(QPainter& painter, int bottom) const;

    CPelmDoc& m_doc;
    DepthColours m_colours{};
    WaypointList m_waypoints;

    // The session's track as the feed gave it.
    std::uint32_t m_session = 0;
    std::uint64_t m_serial = 0;
    PlanTrack m_track;
    std::optional<StorePoint> m_newest;  // the newest fix as taken, at full precision
    std::optional<DepthKey> m_key;
    std::optional<std::pair<double, double>> m_setRange;

    LocalPlane m_plane;
    bool m_hasPlane = false;
    std::vector<PlanePoint> m_waypointPlane;
    FileTrack m_fileTrack;
    std::vector<PlanePoint> m_fileTrackPlane;
    LineChart m_lines;
    std::vector<std::pair<PlanePoint, PlanePoint>> m_linePlane;
    std::optional<PlanePoint> m_vessel;
    std::optional<double> m_course;
    std::optional<LegReadout> m_readout;
    QString m_legText;

    ChartTransform m_view;
    bool m_autoFit = true;
    // The fit the view holds, made for this viewport and this room kept for the readout; the
    // view is fitted again only when what it must hold leaves it or it has grown too loose.
    struct FitMade {
        double width = 0.0;
        double height = 0.0;
        double inset = 0.0;
    };
    std::optional<FitMade> m_fitted;
    bool m_follow = true;
    std::optional<QPointF> m_dragFrom;

    // The chart under its labels as drawn at one view, kept between paints: a paint adds the
    // fixes that came since, and only another view, key, plane or palette draws it all again.
    // While the surveyor zooms or drags,
    // the layer is moved and scaled with the chart as a picture, and drawn again once the
    // chart has rested for kRestMs, so moving the chart costs the same late in the day.
    struct TrackLayer {
        QImage image;
        ChartTransform view;
        std::optional<DepthKey> key;
        std::uint64_t generation = 0;
        std::size_t drawn = 0;
        QColor water;
        double gridStep = 0.0;
        // The chart pixel of the layer's corner among the tiles' pixels, and the tiles in view
        // still to draw, the farthest from the middle first.
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::vector<std::pair<std::int64_t, std::int64_t>> missing;
        // The picture before the last, its room reused for the next.
        QImage aside;
    };
    TrackLayer m_layer;
    QTimer m_moving;
    // Brings the next paint while tiles in view are still to draw, once the events waiting have
    // had their turn.
    QTimer m_drawMissing;

    // The track drawn onto square tiles of the chart at the scales it was shown at, at the
    // detail a pixel shows, kept while the track, its colours and the water stay, and brought
    // up to date fix by fix. A paint at a new view puts the tiles in view together, drawing
    // only those not held yet, and of those only a share: the paints after it draw the rest,
    // the old picture standing in for them meanwhile. Zooming back and forth and panning over
    // a day's survey costs what the screen shows, and no paint costs more however often the
    // day's lines cross the area. Every tile holds the water and the grid too, so a paint
    // costs the same over open water as over a day's lines.
    // A zoom in and out again may leave the scale a hair off what it was: tiles are kept by
    // the scale to a part in a billion, far below a pixel anywhere on the plane.
    static std::int64_t ScaleKey(double scale);
    struct TileKey {
        std::int64_t scale = 0;
        std::int64_t x = 0;
        std::int64_t y = 0;
        auto operator<=>(const TileKey&) const = default;
    };
    static constexpr int kSquaresATile = 16;
    struct Tile {
        double scale = 0.0;  // the scale drawn at
        QImage image;
        std::uint64_t used = 0;
        int squares = 0;  // drawn so far, row by row; the tile is whole at kSquaresATile
    };
    struct TileCache {
        std::map<TileKey, Tile> tiles;
        std::optional<DepthKey> key;
        std::uint64_t generation = 0;
        std::size_t drawn = 0;
        QColor water;
        std::uint64_t paints = 0;
        // The grid's least spacing across and down, in pixels: a tile holds the water and
        // the grid's lines under its track, as the chart has them at its scale.
        double gridSpacingX = 0.0;
        double gridSpacingY = 0.0;
    };
    TileCache m_tiles;
    // A tile's picture before its track: the water and the grid's lines.
    void DrawBlank(QPainter& painter, const ChartTransform& view) const;
    // About the work a tile at view takes to draw what of the track passes over box: the
    // stretches and places it looks at.
    std::size_t PlacesOver(const ChartTransform& view, const PlaneBox& box) const;
    // The plane under a square of a tile's pixels and the casing's reach about it.
    static PlaneBox Around(const ChartTransform& view, int left, int top, int side);
    // Where tile (x, y) at a scale lays the plane onto its pixels.
    static ChartTransform TileView(double scale, std::int64_t x, std::int64_t y);
};

}  // namespace pelm
