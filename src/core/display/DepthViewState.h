#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace pelm {

// One metre of the depth scale: the band colour above the metre line, the line's row, its label.
struct ScaleMark {
    int colourIndex;
    int row;
    std::string label;
};

// One column of the echogram as it was sampled: what a rebuild needs to draw it again.
struct EchogramColumn {
    double depth = 0.0;
    double heave = 0.0;
    std::uint8_t marker = 0;  // 1 a second mark, 2 a ten-second mark
    // The sounder was away (its port closed or its device gone): nothing was sounded, and
    // the column is drawn blank rather than as ground at 0 m.
    bool noData = false;
};

// The display settings one depth pane keeps for itself, and the pane commands that change them.
// The sample period is the document's and shared by both panes.
struct CDepthViewState {
    double m_topDepth = 0.0;
    double m_bottomDepth = 5.0;
    double m_rangeFactor = 1.0;
    double m_span = 5.0;
    double m_minAlarm = -10.0;
    double m_maxAlarm = 200.0;
    std::uint8_t m_nClickMode = 0;
    std::uint8_t m_nMarker = 0;
    bool m_bRedrawAll = true;
    int m_prevBottomY = 0;
    int m_minAlarmRow = 0;
    int m_maxAlarmRow = 0;
    // The latest columns, oldest first, so a resize, a new range or new alarms redraw the
    // echogram instead of starting it blank. Wider than any screen.
    static constexpr std::size_t kHistoryColumns = 4096;
    std::deque<EchogramColumn> m_history;

    void Remember(const EchogramColumn& column);
    // Whether depth v sets off an alarm: above the shallow limit or below the deep one.
    bool InAlarm(double v) const { return v < m_minAlarm || v > m_maxAlarm; }

    void OnMoveDown();
    void OnMoveUp();
    void OnDeeper();
    void OnShallower();
    void OnZoomOut();
    void OnZoomIn();
    void OnMinDepth() { m_nClickMode = 1; }
    void OnMaxDepth() { m_nClickMode = 2; }
    void OnClearLimits();

    // Row of depth v in a pane of the given height: clamped to the top and bottom edges.
    int RowOf(double v, int height) const;
    // The metre lines of the current range in a pane this high, top to bottom.
    std::vector<ScaleMark> ScaleMarks(int height) const;
    // Every how many metres the scale is labelled in a pane this high: the first of 1, 2, 5,
    // 10, 20 and 50 whose labels stand at least labelHeight pixels apart, so none overlap.
    int ScaleLabelStep(int height, int labelHeight) const;
    // Recomputes the depth range and the alarm rows for a rebuild of a pane this high.
    void StartRebuild(int height);
    // A left click at row y of a strip this high sets the alarm the click mode asks for;
    // true when an alarm was set and the pane must be rebuilt.
    bool OnClick(int y, int stripHeight);

    bool CanSetMinDepth() const { return !(m_minAlarm > 0); }
    bool CanSetMaxDepth() const { return !(m_maxAlarm < 100); }
    bool CanClearLimits() const { return m_maxAlarm < 100 || m_minAlarm > 0; }
};

}  // namespace pelm
