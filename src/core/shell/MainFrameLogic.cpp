/*
 * Keeps the main frame's timer and its three status panes, acting on the window only through
 * FrameWindow. OnCreate starts the timer at kNormalTickMs and OnDestroy kills it. Each timer event
 * hands the document to OnTimer, which advances it and, outside replay, refreshes the counts pane.
 * OnReplay toggles replay and restarts the timer at the period that mode needs.
 */
#include "shell/MainFrameLogic.h"

#include <cstdio>

#include "document/PelmDoc.h"

namespace pelm {

namespace {

// The counts pane: records logged, and any port whose device has gone.
std::string CountsText(const DocSnapshot& doc) {
    char text[64];
    // Gives "12 Depths 30 Positions"; a lost port then adds "  COM3 lost", and a port numbered 0
    // is never named.
    std::snprintf(text, sizeof text, "%d Depths %d Positions", doc.depthCount, doc.positionCount);
    std::string counts = text;
    for (const PortView& port : {doc.sounder, doc.gps}) {
        if (port.lost && port.number > 0) counts += "  COM" + std::to_string(port.number) + " lost";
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

void CMainFrameLogic::OnTimer(CPelmDoc* doc, int ticks) {
    if (doc == nullptr) return;
    const DocSnapshot before = doc->Snapshot();
    if (!before.replay) {
        for (int tick = 0; tick < ticks; ++tick) doc->OnFrameTick();
        const std::string text = CountsText(doc->Snapshot());
        // Writes to the window only when the text changed, so a steady count costs no repaint.
        if (text != PaneText(3)) SetStatusPaneText(text, 3);
        return;
    }
    // The counts pane keeps its last text while a log plays back, a record a tick until the log
    // runs out.
    bool running = before.replayRunning;
    for (int tick = 0; tick < ticks && running; ++tick) {
        doc->OnFrameTick();
        doc->ReplayStep();
        // Skipped after the last tick, since the loop ends there anyway.
        if (tick + 1 < ticks) running = doc->Snapshot().replayRunning;
    }
}

void CMainFrameLogic::OnReplay(CPelmDoc* doc) {
    if (doc == nullptr) return;
    // The old timer goes before the toggle so only one runs; replay restarts it at 25 ms, normal
    // running at 100 ms.
    m_window.KillTimer(m_timerId);
    const bool replaying = doc->ToggleReplay();
    m_timerId = m_window.SetTimer(kFrameTimerId, replaying ? kReplayTickMs : kNormalTickMs);
}

void CMainFrameLogic::SetStatusPaneText(const std::string& text, int pane) {
    static constexpr int kPaneIds[] = {kPaneDepth, kPanePosition, kPaneCounts};
    // Pane 0 or 4 returns here, before either array is indexed.
    if (pane < 1 || pane > 3) return;
    m_paneText[pane - 1] = text;
    m_window.ShowPaneText(kPaneIds[pane - 1], text);
}

}  // namespace pelm
