#include "shell/MainFrameLogic.h"

#include <cstdio>

#include "document/PelmDoc.h"

namespace pelm {

namespace {

// The counts pane: records logged, and any port whose device has gone.
std::string CountsText(CPelmDoc& doc) {
    int depths = 0;
    int positions = 0;
    {
        auto lock = doc.Lock();
        depths = doc.m_nDepthCount;
        positions = doc.m_nPosCount;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%d Depths %d Positions", depths, positions);
    std::string counts = text;
    for (const CComms* port : {&doc.m_sounderPort, &doc.m_gpsPort}) {
        const int number = port->m_port.load();
        if (port->Lost() && number > 0) counts += "  COM" + std::to_string(number) + " lost";
    }
    return counts;
}

}  // namespace

void CMainFrameLogic::OnCreate() {
    m_timerId = m_window.SetTimer(kFrameTimerId, kNormalTickMs);
}

void CMainFrameLogic::OnDestroy() {
    m_window.KillTimer(m_timerId);
}

void CMainFrameLogic::OnTimer(CPelmDoc* doc) {
    if (doc == nullptr) return;
    if (!doc->m_bReplay) {
        doc->OnFrameTick();
        const std::string text = CountsText(*doc);
        if (text != PaneText(3)) SetStatusPaneText(text, 3);
    } else if (doc->m_bReplayRunning) {
        // The counts pane keeps its last text while a log plays back.
        doc->OnFrameTick();
        doc->ReplayStep();
    }
}

void CMainFrameLogic::OnReplay(CPelmDoc* doc) {
    if (doc == nullptr) return;
    m_window.KillTimer(m_timerId);
    auto lock = doc->Lock();
    if (!doc->m_bReplay) {
        if (doc->m_pLogFile) doc->m_pLogFile->SeekToBegin();
        doc->m_points.ClearAll();
        doc->m_bReplayRunning = true;
        m_timerId = m_window.SetTimer(kFrameTimerId, kReplayTickMs);
        doc->m_bReplay = true;
    } else {
        // Positioned at its end, the log takes new records behind the old ones.
        if (doc->m_pLogFile) doc->m_pLogFile->SeekToEnd();
        m_timerId = m_window.SetTimer(kFrameTimerId, kNormalTickMs);
        doc->m_bReplay = false;
    }
}

void CMainFrameLogic::SetStatusPaneText(const std::string& text, int pane) {
    static constexpr int kPaneIds[] = {kPaneDepth, kPanePosition, kPaneCounts};
    if (pane < 1 || pane > 3) return;
    m_paneText[pane - 1] = text;
    m_window.ShowPaneText(kPaneIds[pane - 1], text);
}

}  // namespace pelm
