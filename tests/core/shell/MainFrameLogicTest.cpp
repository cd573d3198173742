/*
 * Drives CMainFrameLogic through a RecordingWindow that logs the timer periods set, the timer ids
 * killed and each pane text shown. OnCreate starts a 100 ms timer; OnTimer advances the document
 * by one or more ticks and writes the counts pane only when its text differs from the last one
 * written. OnReplay toggles replay on the document, swapping that timer for a 25 ms one and back.
 * A null document makes a tick do nothing.
 */
#include <gtest/gtest.h>

#include "document/Hints.h"
#include "shell/MainFrameLogic.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"

namespace pelm::test {
namespace {

// Records what the frame asks of its window.
struct RecordingWindow : FrameWindow {
    // Hands back the id it was given, so the frame later kills the same id it set.
    unsigned SetTimer(unsigned id, int periodMs) override {
        timers.push_back(periodMs);
        return id;
    }
    void KillTimer(unsigned id) override { killed.push_back(id); }
    void ShowPaneText(int paneId, const std::string& text) override {
        panes.emplace_back(paneId, text);
    }
    std::vector<int> timers;
    std::vector<unsigned> killed;
    std::vector<std::pair<int, std::string>> panes;
};

TEST(MainFrame, FirstTickWritesTheCountsAndLaterTicksOnlyOnChange) {
    DocFixture f;
    RecordingWindow window;
    CMainFrameLogic frame(window);
    frame.OnCreate();
    EXPECT_EQ(window.timers, std::vector<int>{100});

    frame.OnTimer(f.doc.get());
    // The second tick gives the same counts text, so no pane write follows.
    frame.OnTimer(f.doc.get());
    StateOf(*f.doc).m_nDepthCount = 12;
    frame.OnTimer(f.doc.get());
    // A null document is skipped: no write, and the tick count stays at 3 from the three real
    // ticks.
    frame.OnTimer(nullptr);

    const std::vector<std::pair<int, std::string>> expected = {
        {kPaneCounts, "0 Depths 0 Positions"}, {kPaneCounts, "12 Depths 0 Positions"}};
    EXPECT_EQ(window.panes, expected);
    EXPECT_EQ(StateOf(*f.doc).m_tickCount, 3);
    EXPECT_EQ(frame.PaneText(3), "12 Depths 0 Positions");
}

TEST(MainFrame, TicksRunTogetherKeepTheirCountsAndTheCountsPaneIsReadOnce) {
    DocFixture f;
    RecordingWindow window;
    CMainFrameLogic frame(window);
    frame.OnCreate();
    // The hints are cleared so that only those from the ticks below are compared.
    StateOf(*f.doc).m_samplePeriod = 4;
    f.hints.clear();

    frame.OnTimer(f.doc.get(), 5);
    StateOf(*f.doc).m_nDepthCount = 3;
    // Five ticks per call, ten in all, yet the counts pane is read once per call: two writes.
    frame.OnTimer(f.doc.get(), 5);

    // Ten ticks as ten: timeouts down by ten, samples at ticks 4 and 8, the second mark at 10.
    EXPECT_EQ(StateOf(*f.doc).m_tickCount, 10);
    EXPECT_EQ(StateOf(*f.doc).m_positionTimeout, 490);
    EXPECT_EQ(StateOf(*f.doc).m_depthTimeout, 490);
    const std::vector<int> hints = {kHintSample, kHintSample, kHintSecondMark};
    EXPECT_EQ(f.hints, hints);
    const std::vector<std::pair<int, std::string>> expected = {
        {kPaneCounts, "0 Depths 0 Positions"}, {kPaneCounts, "3 Depths 0 Positions"}};
    EXPECT_EQ(window.panes, expected);
}

TEST(MainFrame, ReplayTogglesTheTimerClearsThePointsAndFreezesTheCounts) {
    DocFixture f;
    RecordingWindow window;
    CMainFrameLogic frame(window);
    frame.OnCreate();
    frame.OnTimer(f.doc.get());
    // A point is added so that replay's clearing of the store can be seen.
    StateOf(*f.doc).m_points.AddTrackPoint(StateOf(*f.doc).m_pRecord->TrackPoint(), false);

    // Turning replay on clears the points, sets the running flag and replaces the 100 ms timer
    // with a 25 ms one.
    frame.OnReplay(f.doc.get());
    EXPECT_TRUE(StateOf(*f.doc).m_bReplay);
    EXPECT_TRUE(StateOf(*f.doc).m_bReplayRunning);
    EXPECT_EQ(StateOf(*f.doc).m_points.GetSize(), 0);
    EXPECT_EQ(window.timers, (std::vector<int>{100, 25}));

    StateOf(*f.doc).m_nDepthCount = 40;
    // The tick still advances the count under replay, but the counts pane is frozen at its one
    // write.
    frame.OnTimer(f.doc.get());
    EXPECT_EQ(StateOf(*f.doc).m_tickCount, 2);
    EXPECT_EQ(window.panes.size(), 1u);

    // Replay mode on but the log has run out: the tick does nothing.
    StateOf(*f.doc).m_bReplayRunning = false;
    frame.OnTimer(f.doc.get());
    EXPECT_EQ(StateOf(*f.doc).m_tickCount, 2);

    // Three ticks at one wake with no log to play: the first finds nothing more, the others do
    // nothing.
    StateOf(*f.doc).m_bReplayRunning = true;
    // Of three ticks, only the first runs: it finds the log empty and clears the running flag, so
    // the count goes from 2 to 3, not 5.
    frame.OnTimer(f.doc.get(), 3);
    EXPECT_EQ(StateOf(*f.doc).m_tickCount, 3);
    EXPECT_FALSE(StateOf(*f.doc).m_bReplayRunning);

    // Turning replay off restores the 100 ms timer; each switch killed one timer, two in all.
    frame.OnReplay(f.doc.get());
    EXPECT_FALSE(StateOf(*f.doc).m_bReplay);
    EXPECT_FALSE(StateOf(*f.doc).m_bReplayRunning);
    EXPECT_EQ(window.timers, (std::vector<int>{100, 25, 100}));
    EXPECT_EQ(window.killed.size(), 2u);

    frame.OnReplay(f.doc.get());
    EXPECT_TRUE(StateOf(*f.doc).m_bReplayRunning);
}

TEST(MainFrame, StatusPanesByNumber) {
    RecordingWindow window;
    CMainFrameLogic frame(window);
    // Pane numbers 1 and 2 map to the depth and position panes; 0 and 4 are ignored.
    frame.SetStatusPaneText("3.50 m", 1);
    frame.SetStatusPaneText("fix", 2);
    frame.SetStatusPaneText("ignored", 4);
    frame.SetStatusPaneText("ignored", 0);
    const std::vector<std::pair<int, std::string>> expected = {{kPaneDepth, "3.50 m"},
                                                               {kPanePosition, "fix"}};
    EXPECT_EQ(window.panes, expected);
}

}  // namespace
}  // namespace pelm::test
