#include <cmath>
#include <cstdio>

#include "document/Hints.h"
#include "document/PelmDoc.h"

namespace pelm {

bool CPelmDoc::ToggleReplay() {
    auto lock = Lock();
    if (!m_bReplay) {
        if (m_pLogFile) m_pLogFile->SeekToBegin();
        ClearPointsLocked();
        m_bReplayRunning = true;
        m_bReplay = true;
    } else {
        // Positioned at its end, the log takes new records behind the old ones.
        if (m_pLogFile) m_pLogFile->SeekToEnd();
        m_bReplay = false;
    }
    return m_bReplay;
}

// One log record per frame tick, applied as if it had just arrived.
void CPelmDoc::ReplayStep() {
    auto lock = Lock();
    if (m_bExporting) return;
    if (!m_pLogFile || !m_pRecord->ReadRecord(*m_pLogFile)) {
        m_bReplayRunning = false;
        return;
    }
    const LOGRECORD& r = m_pRecord->Record();
    switch (r.bType) {
        case REC_DEPTH: {
            m_pRecord->GetDepth(m_depth, m_pitch, m_roll, m_heave, m_qa);
            // The depth text follows the log, not the last live sounding.
            char text[64];
            std::snprintf(text, sizeof text, "Replay depth %5.2f QA %d", m_depth, m_qa);
            m_depthText = text;
            break;
        }
        case REC_POSITION:
        case REC_LATLONG: {
            // Replayed fixes meet the limits whether grid or geographic; compared as doubles,
            // a coordinate beyond any whole number (or not a number) is simply outside.
            const double x = std::trunc(r.dX);
            const double y = std::trunc(r.dY);
            if (x >= m_parser.m_limits.left && x < m_parser.m_limits.right &&
                y >= m_parser.m_limits.top && y < m_parser.m_limits.bottom) {
                AddTrackPoint(m_pRecord->TrackPoint(), r.bType == REC_LATLONG);
            }
            UpdateAllViews(kHintPoints);
            break;
        }
        default:
            break;
    }
}

}  // namespace pelm
