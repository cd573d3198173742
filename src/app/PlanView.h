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
#include <optional>
#include <span>
#include <vector>

#include "display/ChartTransform.h"
#include "display/DepthColours.h"
#include "display/DepthKey.h"
#include "display/LegGeometry.h"
#include "display/PlanTrack.h"
#include "document/DocSnapshot.h"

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
    // The depths the colours run over, and the key's numbers as drawn, shallow end first, the
    // last with its unit; none while no fix has a depth.
    const std::optional<DepthKey>& Key() const { return m_key; }
    QStringList KeyLabels() const;

  public slots:
    // A document hint, on the user-interface thread; hints about the point store take the new
    // fixes and the waypoints.
    void OnUpdate(int hint);
    void SetFollowVessel(bool on);
    // Back to fitting the track, the waypoints and the vessel, following the vessel.
    void FitAll();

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
    bool HasPositions() const { return !m_track.Empty() || !m_waypointPlane.empty(); }
    QPointF ToPixel(PlanePoint p) const;
    // The chart is moving: the track's layer follows it as a picture until it rests.
    void Moved();

    QColor DepthColour(std::int16_t depthCentimetres) const;
    // The water, the grid's lines and the track onto their layer, afresh or only the fixes
    // that came since, then the layer onto the chart.
    void DrawTrack(QPainter& painter, const ChartGrid& grid);
    // One unbroken stretch of the track onto the layer, as the layer's view places it.
    void DrawRun(QPainter& painter, std::span<const TrackVertex> run,
                 const ChartTransform& view) const;
    void DrawWaypointsAndLeg(QPainter& painter) const;
    void DrawVessel(QPainter& painter) const;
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

    LocalPlane m_plane;
    bool m_hasPlane = false;
    std::vector<PlanePoint> m_waypointPlane;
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
    };
    TrackLayer m_layer;
    QTimer m_moving;
};

}  // namespace pelm
