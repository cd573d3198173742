// The active line as the headless logger's JSON and live view give it.
#include <gtest/gtest.h>

#include "LineStatusJson.h"

namespace pelm {
namespace {

TEST(LineStatusJson, TheFiguresWhenKnownAndTheLineAlways) {
    LineStatus status;
    status.planned = true;
    status.active = 2;
    status.lineCount = 10;
    status.name = "L03";
    status.state = LineState::OnLine;
    status.running = true;
    status.runs = 4;
    status.linesDone = 2;
    LineMeasure m;
    m.crossTrack = -1.236;
    m.toEnd = 245.34;
    m.along = 154.66;
    m.length = 400.0;
    m.headingError = -3.14;
    status.measure = m;
    status.speedAlong = 2.014;
    EXPECT_EQ(LineStatusJson(status),
              "{\"type\":\"line\",\"line\":\"L03\",\"number\":3,\"lines\":10,\"state\":\"on "
              "line\",\"logging\":true,\"xte\":-1.24,\"to_end\":245.3,\"along\":154.7,\"length\":"
              "400.0,\"speed_along\":2.01,\"heading_error\":-3.1,\"runs\":4,\"done\":2}");
    EXPECT_EQ(LineStatusText(status), "L03 on line XTE 1.2 m L, 245 m to end, run 4 logging");

    // Before the first fix: the line and its state alone; a backslash in a name is escaped.
    LineStatus waiting;
    waiting.planned = true;
    waiting.active = 0;
    waiting.lineCount = 1;
    waiting.name = "A\\B";
    EXPECT_EQ(LineStatusJson(waiting),
              "{\"type\":\"line\",\"line\":\"A\\\\B\",\"number\":1,\"lines\":1,\"state\":\"off "
              "line\",\"logging\":false,\"runs\":0,\"done\":0}");
    EXPECT_EQ(LineStatusText(waiting), "A\\B off line");
    // Past the end, the distance is told as such.
    m.toEnd = -12.0;
    status.measure = m;
    status.state = LineState::EndOfLine;
    status.running = false;
    EXPECT_EQ(LineStatusText(status), "L03 end of line XTE 1.2 m L, 12 m past end");
    EXPECT_EQ(LineStatusText(LineStatus{}), "");
}

}  // namespace
}  // namespace pelm
