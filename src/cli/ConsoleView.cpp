/*
 * Builds one status line from a snapshot of the document and writes it either redrawn in place on
 * a terminal or as whole lines elsewhere. m_lineOpen marks an in-place line that has no newline
 * yet, which Interrupt ends, and the destructor ends through it.
 */
#include "ConsoleView.h"

#include "LineStatusJson.h"
#include "document/PelmDoc.h"
#include "shell/StatusReport.h"

namespace pelm {

ConsoleView::~ConsoleView() {
    Interrupt();
}

void ConsoleView::Show(CPelmDoc& doc, const std::string& counts) {
    const DocSnapshot shown = doc.Snapshot();
    std::string line = shown.depthText + " | " + shown.positionText;
    // Why lines are refused, for a surveyor who sees no depth or no fix.
    if (shown.status.echo.Refused() > 0) line += " | Sounder " + RefusalSummary(shown.status.echo);
    if (shown.status.gps.Refused() > 0) line += " | GPS " + RefusalSummary(shown.status.gps);
    const std::string lineStatus = LineStatusText(shown.lines);
    if (!lineStatus.empty()) line += " | " + lineStatus;
    if (!counts.empty()) line += " | " + counts;

    if (m_terminal) {
        // The m_lineOpen check makes an unchanged line be drawn again after Interrupt ended it, so
        // the view comes back below a message.
        if (line == m_shown && m_lineOpen) return;
        m_out << "\r\033[K" << line << std::flush;
        m_lineOpen = true;
        m_shown = line;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (line == m_shown || now - m_shownAt < std::chrono::seconds(1)) return;
    m_out << line << std::endl;
    m_shown = line;
    m_shownAt = now;
}

void ConsoleView::Interrupt() {
    if (!m_lineOpen) return;
    m_out << "\n" << std::flush;
    m_lineOpen = false;
}

}  // namespace pelm
