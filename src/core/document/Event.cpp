/*
 * Handles the event command, taking the lock only to read or change the document and never while a
 * question is open, so the readers keep logging meanwhile. A confirmed event is stamped and
 * appended to the log. With the GPS port open, a waypoint at the last fix can then be stored under
 * the event's text.
 */
#include <cstdio>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm {

void CPelmDoc::OnEvent() {
    std::string text;
    bool logging = false;
    {
        auto lock = Lock();
        char buffer[32];
        // The counter shows as a signed 16-bit number, so event 40000 shows as -25536.
        std::snprintf(buffer, sizeof buffer, "EVENT # %d", static_cast<std::int16_t>(m_wEventNo));
        text = buffer;
        logging = m_bLogging;
    }
    if (logging && m_ui.AskYesNo(text)) {
        auto lock = Lock();
        // Logging may have stopped on a failed append while the question was open.
        if (m_bLogging) {
            m_pRecord->SetEvent(m_wEventNo, m_clock.UtcNow());
            // The number moves on only when the record reached the log.
            if (AppendRecordToLog()) ++m_wEventNo;
        }
    }
    ShowLogFailure();

    std::string question;
    {
        auto lock = Lock();
        if (!m_gpsPort.IsOpen()) return;
        question = "ENTER WAYPOINT\n" + m_points.LastFixText();
    }
    if (!m_ui.AskYesNo(question)) return;
    {
        auto lock = Lock();
        m_points.AddWaypointAtLastFix();
        m_points.m_names.push_back(text);
    }
    UpdateAllViews(kHintPoints);
}

}  // namespace pelm
