#pragma once

#include <QDockWidget>
#include <QLabel>
#include <optional>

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
    // The steering readout of the active survey line, shown in place of the leg's.
    const QLabel& LineNameLabel() const { return *m_lineName; }
    const QLabel& LineStateLabel() const { return *m_lineState; }
    const QLabel& LineCrossTrackLabel() const { return *m_lineXte; }
    const QLabel& LineToEndLabel() const { return *m_lineEnd; }
    const QLabel& LineHeadingLabel() const { return *m_lineHeading; }
    const QWidget& SteerBar() const;
    // The bar's figures: the cross-track error in metres (none before a fix) and its half
    // width in metres.
    std::optional<double> SteerOffset() const { return m_figures.crossTrackMetres; }
    double SteerScale() const { return m_figures.fullScale; }

    // The colours of the figures: current, not yet known, stale.
    static QColor InkOf(Freshness freshness);

  public slots:
    // A document hint, on the user-interface thread: a new depth or fix shows at once.
    void OnUpdate(int hint);
    // Reads the document again; a timer calls it four times a second so the ages move on.
    void Refresh();

  private:
    class Panel;
    class Bar;
    void ShowLine(const LineFigures& line);

    CPelmDoc& m_doc;
    Readout m_readout;
    QLabel* m_depth = nullptr;
    QLabel* m_depthAge = nullptr;
    QLabel* m_to = nullptr;
    QLabel* m_way = nullptr;
    QLabel* m_crossTrack = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_fixAge = nullptr;
    QLabel* m_lineName = nullptr;
    QLabel* m_lineState = nullptr;
    QLabel* m_lineXte = nullptr;
    Bar* m_steerBar = nullptr;
    QLabel* m_lineEnd = nullptr;
    QLabel* m_lineHeading = nullptr;
    LineFigures m_figures;
    int m_flash = 0;
};

}  // namespace pelm
