#pragma once

#include <cstdint>

namespace pelm {

class CPelmDoc;

// The display settings one depth pane keeps for itself, and the pane commands that change them.
// The sample period is the document's and shared by both panes.
struct CDepthViewState {
    double m_topDepth = 0.0;
    double m_bottomDepth = 5.0;
    double m_rangeFactor = 1.0;
    double m_span = 5.0;
    double m_minAlarm = -10.0;
    double m_maxAlarm = 200.0;
    std::uint8_t m_nClickMode = 0;
    std::uint8_t m_nMarker = 0;
    bool m_bRedrawAll = true;

    void OnSlower(CPelmDoc& doc);
    void OnFaster(CPelmDoc& doc);
    void OnMoveDown();
    void OnMoveUp();
    void OnDeeper();
    void OnShallower();
    void OnZoomOut();
    void OnZoomIn();
    void OnMinDepth() { m_nClickMode = 1; }
    void OnMaxDepth() { m_nClickMode = 2; }
    void OnClearLimits();

    bool CanSetMinDepth() const { return !(m_minAlarm > 0); }
    bool CanSetMaxDepth() const { return !(m_maxAlarm < 100); }
    bool CanClearLimits() const { return m_maxAlarm < 100 || m_minAlarm > 0; }
};

}  // namespace pelm
