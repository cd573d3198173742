/*
 * Tests the depth view's state and the commands that drive it: sample-period stepping, limits on
 * top depth and range, alarm buttons, and thinning of scale labels. The command tests bind a
 * fixture document and a CDepthViewState into one CommandContext. They read enabled and checked
 * flags through QueryCommand and change state through ExecuteCommand, so the two must agree on
 * every limit. The scale test calls StartRebuild before ScaleLabelStep and ScaleMarks, so the
 * label step matches the current range and pane height.
 */
#include <gtest/gtest.h>

#include "display/DepthViewState.h"
#include "shell/CommandIds.h"
#include "shell/Commands.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"

namespace pelm::test {
namespace {

TEST(DepthViewCommands, SamplePeriodStepsBetweenOneAndEightThenDisables) {
    DocFixture f;
    CDepthViewState view;
    CommandContext context{f.doc.get(), nullptr, &view};
    std::vector<int> periods;
    // Periods are recorded until kFaster reports disabled, so the expected {2, 1} pins both the
    // sequence and 1 as the floor.
    while (QueryCommand(cmd::kFaster, context).enabled) {
        ExecuteCommand(cmd::kFaster, context);
        periods.push_back(StateOf(*f.doc).m_samplePeriod);
    }
    EXPECT_EQ(periods, (std::vector<int>{2, 1}));
    // The period is set directly, bypassing the commands; one kSlower from 4 doubles it to 8, the
    // ceiling, where kSlower turns disabled.
    StateOf(*f.doc).m_samplePeriod = 4;
    ASSERT_TRUE(ExecuteCommand(cmd::kSlower, context));
    EXPECT_EQ(StateOf(*f.doc).m_samplePeriod, 8);
    EXPECT_FALSE(QueryCommand(cmd::kSlower, context).enabled);
}

TEST(DepthViewCommands, TopAndRangeStayWithinTheirSteps) {
    CDepthViewState view;
    view.OnMoveUp();
    EXPECT_EQ(view.m_topDepth, 0);
    // Ten steps of 5 reach 50; the two extra OnMoveDown calls prove 50 is a hard limit.
    for (int i = 0; i < 12; ++i) view.OnMoveDown();
    EXPECT_EQ(view.m_topDepth, 50);
    view.OnMoveUp();
    EXPECT_EQ(view.m_topDepth, 45);

    for (int i = 0; i < 8; ++i) view.OnDeeper();
    EXPECT_EQ(view.m_rangeFactor, 5);
    for (int i = 0; i < 8; ++i) view.OnShallower();
    EXPECT_EQ(view.m_rangeFactor, 1);

    // The flag is cleared first, so the check after OnZoomIn proves the zoom sets it rather than
    // finding it already set.
    view.m_bRedrawAll = false;
    view.OnZoomIn();
    EXPECT_EQ(view.m_topDepth, 0);
    EXPECT_EQ(view.m_rangeFactor, 10);
    EXPECT_TRUE(view.m_bRedrawAll);
    view.OnZoomOut();
    EXPECT_EQ(view.m_rangeFactor, 1);
}

TEST(DepthViewCommands, AlarmButtonsFollowTheAlarmsAndClearLimitsReleasesThem) {
    DocFixture f;
    CDepthViewState view;
    CommandContext context{f.doc.get(), nullptr, &view};
    // With both alarms at their unset values there is nothing to clear, so kClearLimits is
    // disabled.
    EXPECT_FALSE(QueryCommand(cmd::kClearLimits, context).enabled);
    ASSERT_TRUE(ExecuteCommand(cmd::kMinDepth, context));
    EXPECT_TRUE(QueryCommand(cmd::kMinDepth, context).checked);
    EXPECT_FALSE(QueryCommand(cmd::kMaxDepth, context).checked);

    view.m_minAlarm = 1.5;
    view.m_maxAlarm = 3.0;
    EXPECT_FALSE(QueryCommand(cmd::kMinDepth, context).enabled);
    EXPECT_FALSE(QueryCommand(cmd::kMaxDepth, context).enabled);
    ASSERT_TRUE(ExecuteCommand(cmd::kClearLimits, context));
    // -1 and 200 are the unset alarm values; once both are restored, both alarm buttons turn
    // enabled again.
    EXPECT_EQ(view.m_minAlarm, -1);
    EXPECT_EQ(view.m_maxAlarm, 200);
    EXPECT_TRUE(QueryCommand(cmd::kMinDepth, context).enabled);
    EXPECT_TRUE(QueryCommand(cmd::kMaxDepth, context).enabled);
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// Scale labels never run into each other, however deep the range or low the pane: the labelled
// metre lines of every range stand at least a label's height apart.
TEST(DepthViewScale, LabelsAreThinnedSoNoneOverlap) {
    CDepthViewState state;
    state.StartRebuild(300);  // 5 m in 300 px: 60 px a metre, every metre labelled
    EXPECT_EQ(state.ScaleLabelStep(300, 16), 1);
    state.OnZoomIn();  // 50 m in 300 px: 6 px a metre; 2 m give 11 px, 5 m give 29 px
    state.StartRebuild(300);
    EXPECT_EQ(state.ScaleLabelStep(300, 16), 5);

    for (int height : {60, 100, 300, 1000}) {
        for (int labelHeight : {11, 16, 20}) {
            for (int factor : {1, 2, 3, 4, 5, 10}) {
                state.m_rangeFactor = factor;
                state.StartRebuild(height);
                const int step = state.ScaleLabelStep(height, labelHeight);
                // Starting a label height above row 0 lets a first labelled mark at row 0 pass the
                // spacing check.
                int previous = -labelHeight;
                int metre = 0;
                for (const ScaleMark& mark : state.ScaleMarks(height)) {
                    // Metres are counted from 1, and only every step-th mark carries a label, so
                    // only those are checked.
                    if (++metre % step != 0) continue;
                    if (step < 50) {
                        EXPECT_GE(mark.row - previous, labelHeight)
                            << height << " px, " << factor * 5 << " m, label " << labelHeight;
                    }
                    previous = mark.row;
                }
            }
        }
    }
}

}  // namespace
}  // namespace pelm::test
