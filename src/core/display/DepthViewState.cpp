#include "display/DepthViewState.h"

#include "document/PelmDoc.h"

namespace pelm {

void CDepthViewState::OnSlower(CPelmDoc& doc) {
    auto lock = doc.Lock();
    if (doc.m_samplePeriod < 8) doc.m_samplePeriod *= 2;
}

void CDepthViewState::OnFaster(CPelmDoc& doc) {
    auto lock = doc.Lock();
    if (doc.m_samplePeriod > 1) doc.m_samplePeriod /= 2;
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

}  // namespace pelm
