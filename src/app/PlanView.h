#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/ChartTransform.h"
#include "display/DepthColours.h"
#include "display/LegGeometry.h"

namespace pelm {

class CPelmDoc;

// A chart of the survey to steer by, north up: the recent track as a line coloured by depth,
// the waypoints with their names, the From/To leg with the distance, bearing and cross-track
// error to the To waypoint, the vessel as a mark pointing along its course, a grid with
// coordinates and a scale bar. It keeps its own view of the store's positions, so the store's
// own fit onto its plot box never moves it. At first the view fits everything; the wheel
// zooms about the pointer, a drag pans, a double click fits everything again. Following the
// vessel keeps it in view; panning, or zooming it out of view, stops that.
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

  public slots:
    // A document hint, on the user-interface thread; hints about the point store refresh.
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
    // The store as it stood at the last hint about it, so painting never waits for a reader
    // thread that holds the document.
    struct StoreCopy {
        bool geographic = true;
        std::vector<StorePoint> track;
        std::vector<std::uint8_t> depthCodes;
        std::vector<StorePoint> waypoints;
        std::vector<QString> names;
        int from = -1;
        int to = -1;
        bool leg = false;
        std::optional<StorePoint> vessel;
        DepthColours colours{};
    };

    void TakeStore();
    // Lays the copy onto the chart's plane and measures the leg, without the lock.
    void Measure();
    // Applies fitting or following to the view after new positions or a new size.
    void Arrange();
    void ZoomAbout(QPointF pixel, double factor);
    bool HasPositions() const { return !m_trackPlane.empty() || !m_waypointPlane.empty(); }
    QPointF ToPixel(PlanePoint p) const;

    QColor DepthColour(unsigned code) const;
    void DrawTrack(QPainter& painter) const;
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
    // Above the readout: the scale bar, the key to the depth colours; the north arrow.
    void DrawScaleBarAndKey(QPainter& painter, int bottom) const;

    CPelmDoc& m_doc;
    StoreCopy m_copy;

    LocalPlane m_plane;
    bool m_hasPlane = false;
    std::vector<PlanePoint> m_trackPlane;
    std::vector<PlanePoint> m_waypointPlane;
    std::optional<PlanePoint> m_vessel;
    std::optional<double> m_course;
    std::optional<LegReadout> m_readout;
    QString m_legText;

    ChartTransform m_view;
    bool m_autoFit = true;
    bool m_follow = true;
    std::optional<QPointF> m_dragFrom;
};

}  // namespace pelm
