#pragma once

#include <QDockWidget>
#include <QLabel>

#include "shell/Readout.h"

namespace pelm {

class CPelmDoc;

// The figures the helm steers by, large enough to read at arm's length: the depth and its age,
// the way to the To waypoint and the cross-track error, the speed over ground. A figure older
// than its instrument's stale limit turns red; one not yet known is grey. The depth stands at
// 36 pt, and at no less than 24 pt in a dock made narrow.
class CReadoutDock : public QDockWidget {
    Q_OBJECT
  public:
    explicit CReadoutDock(CPelmDoc& doc, QWidget* parent = nullptr);

    const QLabel& DepthLabel() const { return *m_depth; }
    const QLabel& DepthAgeLabel() const { return *m_depthAge; }
    const QLabel& ToLabel() const { return *m_to; }
    const QLabel& WayLabel() const { return *m_way; }
    const QLabel& CrossTrackLabel() const { return *m_crossTrack; }
    const QLabel& SpeedLabel() const { return *m_speed; }
    const QLabel& FixAgeLabel() const { return *m_fixAge; }

    // The colours of the figures: current, not yet known, stale.
    static QColor InkOf(Freshness freshness);

  public slots:
    // A document hint, on the user-interface thread: a new depth or fix shows at once.
    void OnUpdate(int hint);
    // Reads the document again; a timer calls it four times a second so the ages move on.
    void Refresh();

  private:
    class Panel;

    CPelmDoc& m_doc;
    Readout m_readout;
    QLabel* m_depth = nullptr;
    QLabel* m_depthAge = nullptr;
    QLabel* m_to = nullptr;
    QLabel* m_way = nullptr;
    QLabel* m_crossTrack = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_fixAge = nullptr;
};

}  // namespace pelm
