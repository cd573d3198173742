#include "document/PelmDoc.h"

namespace pelm {

// Until the readers run on their own threads, a reader started for a port behaves as one that
// found its port closed at once: the echo sounder reader resets the depth state on its way out.
void CPelmDoc::StartEchoReaderThread() {
    auto lock = Lock();
    if (m_sounderPort.IsOpen()) return;
    m_qa = 0;
    m_heave = m_pitch = m_roll = m_depth = 0.0;
    m_tickCount = 0;
    m_samplePeriod = 4;
    m_sounderStatus = 0;
    m_textMode = 1;
}

void CPelmDoc::StartGpsReaderThread() {}

}  // namespace pelm
