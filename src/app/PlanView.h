#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace pelm {

class CPelmDoc;

// A plan of the survey from the point store: the recent track coloured by depth, the waypoints
// with their names, the From/To leg and the last fix. It shows the store's own projection onto
// its 640 by 480 plot box, scaled to the widget; it never changes the store.
class CPlanView : public QWidget {
    Q_OBJECT
  public:
    CPlanView(CPelmDoc& doc, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {640, 480}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

  public slots:
    // A document hint, on the user-interface thread; hints about the point store refresh.
    void OnUpdate(int hint);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct TrackMark {
        QPoint pt;
        QColor colour;
    };
    struct WaypointMark {
        QPoint pt;
        QString name;
    };

    void TakeStore();

    CPelmDoc& m_doc;
    // The store as it stood at the last hint about it, so painting never waits for a reader
    // thread that holds the document.
    QRect m_plotBox{0, 0, 640, 480};
    QColor m_water;
    std::vector<TrackMark> m_track;
    std::vector<WaypointMark> m_waypoints;
    std::optional<std::pair<QPoint, QPoint>> m_leg;
    std::optional<QPoint> m_lastFix;
};

}  // namespace pelm
