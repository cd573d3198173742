/*
 * Keeps one depth pane's range, alarm limits and recent columns, and maps depths to pane rows. The
 * commands change only the top depth, range factor, alarms or click mode, and set m_bRedrawAll.
 * The bottom depth, span and alarm rows follow only when StartRebuild runs, so row mapping sees a
 * new range only after that rebuild.
 */
#include "display/DepthViewState.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace pelm {

int CDepthViewState::RowOf(double v, int height) const {
    if (v <= m_topDepth) return 0;
    if (v >= m_bottomDepth) return height;
    // Rounded toward zero: top 0, span 5 and height 100 put 2.5 m on row 50.
    return static_cast<int>(std::trunc(height * (v - m_topDepth) / m_span));
}

std::vector<ScaleMark> CDepthViewState::ScaleMarks(int height) const {
    std::vector<ScaleMark> marks;
    for (double d = m_topDepth; d < m_bottomDepth;) {
        // The colour is taken before d advances, so each mark is the line under a metre, drawn in
        // that metre's colour: top 0, bottom 5 gives lines at 1 to 5 m with colours 0 to 4.
        const int colourIndex = static_cast<int>(d) % 50;
        d += 1;
        char label[32];
        std::snprintf(label, sizeof label, " %.2f", d);
        marks.push_back({colourIndex, RowOf(d, height), label});
    }
    return marks;
}

int CDepthViewState::ScaleLabelStep(int height, int labelHeight) const {
    static constexpr int kSteps[] = {1, 2, 5, 10, 20, 50};
    for (int step : kSteps) {
        // Rows are whole pixels: the closest two labels may stand one pixel nearer.
        if (step * height / m_span - 1 >= labelHeight) return step;
    }
    return kSteps[std::size(kSteps) - 1];
}

void CDepthViewState::StartRebuild(int height) {
    // Five metres per range factor.
    m_bottomDepth = m_topDepth + 5 * m_rangeFactor;
    m_span = m_bottomDepth - m_topDepth;
    m_minAlarmRow = RowOf(m_minAlarm, height);
    m_maxAlarmRow = RowOf(m_maxAlarm, height);
    m_prevBottomY = 0;
}

bool CDepthViewState::OnClick(int y, int stripHeight) {
    if (stripHeight <= 0 || (m_nClickMode != 1 && m_nClickMode != 2)) return false;
    // Uses the bottom depth of the last rebuild: top 0, bottom 10 and y 150 of 300 set 5 m.
    const double depth = m_topDepth + (m_bottomDepth - m_topDepth) * y / stripHeight;
    if (m_nClickMode == 1) {
        m_minAlarm = depth;
    } else {
        m_maxAlarm = depth;
    }
    // The shallow alarm never lies below the deep one.
    if (m_minAlarm > m_maxAlarm) m_minAlarm = m_maxAlarm;
    m_nClickMode = 0;
    m_bRedrawAll = true;
    return true;
}

void CDepthViewState::OnMoveDown() {
    if (m_topDepth < 50) m_topDepth += 5;
    m_bRedrawAll = true;
}

void CDepthViewState::OnMoveUp() {
    if (m_topDepth > 4) m_topDepth -= 5;
    m_bRedrawAll = true;
}

void CDepthViewState::OnDeeper() {
    if (m_rangeFactor < 5) m_rangeFactor += 1;
    m_bRedrawAll = true;
}

void CDepthViewState::OnShallower() {
    if (m_rangeFactor > 1) m_rangeFactor -= 1;
    m_bRedrawAll = true;
}

void CDepthViewState::OnZoomOut() {
    m_topDepth = 0;
    m_rangeFactor = 1;
    m_minAlarm = -10;
    m_maxAlarm = 200;
    m_bRedrawAll = true;
}

void CDepthViewState::OnZoomIn() {
    m_topDepth = 0;
    m_rangeFactor = 10;
    m_minAlarm = -10;
    m_maxAlarm = 200;
    m_bRedrawAll = true;
}

void CDepthViewState::OnClearLimits() {
    m_minAlarm = -1;
    m_maxAlarm = 200;
    m_bRedrawAll = true;
}

void CDepthViewState::Remember(const EchogramColumn& column) {
    m_history.push_back(column);
    // The oldest column is dropped once more than kHistoryColumns are held.
    if (m_history.size() > kHistoryColumns) m_history.pop_front();
}

}  // namespace pelm
