#pragma once

#include <array>
#include <string>

namespace pelm {

class CPelmDoc;

// Status bar pane identifiers, left to right: counts, depth, position.
constexpr int kPaneCounts = 59140;
constexpr int kPaneDepth = 59138;
constexpr int kPanePosition = 59139;
constexpr unsigned kFrameTimerId = 999;
constexpr int kNormalTickMs = 100;
constexpr int kReplayTickMs = 25;

// What the frame's rules ask of the real window.
class FrameWindow {
  public:
    virtual ~FrameWindow() = default;
    virtual unsigned SetTimer(unsigned id, int periodMs) = 0;
    virtual void KillTimer(unsigned id) = 0;
    virtual void ShowPaneText(int paneId, const std::string& text) = 0;
};

// The main frame's heartbeat and status panes, free of any window system.
class CMainFrameLogic {
  public:
    explicit CMainFrameLogic(FrameWindow& window) : m_window(window) {}

    void OnCreate();
    void OnDestroy();
    // Runs the ticks due since the last call, each as its own tick; the counts pane is read
    // once, after them.
    void OnTimer(CPelmDoc* doc, int ticks = 1);
    void OnReplay(CPelmDoc* doc);
    // Pane 1 is the depth pane, 2 the position pane, 3 the counts pane; others are ignored.
    void SetStatusPaneText(const std::string& text, int pane);
    const std::string& PaneText(int pane) const { return m_paneText.at(pane - 1); }

    unsigned m_timerId = 0;

  private:
    FrameWindow& m_window;
    std::array<std::string, 3> m_paneText;
};

}  // namespace pelm
