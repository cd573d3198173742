// The rules of logging by line over a track of fixes 5 m apart, one a second, on the grid: where
// each run starts and ends, what the run list holds, and when a line is run again.
#include <gtest/gtest.h>

#include <vector>

#include "lines/LineLogger.h"

namespace pelm {
namespace {

// Two lines 50 m apart, run up and back down: L01 north along x = 0, L02 south along x = 50.
LinePlan TwoLines() {
    LinePlan plan;
    plan.geographic = false;
    plan.lines = {{"L01", {0, 0}, {0, 200}}, {"L02", {50, 200}, {50, 0}}};
    return plan;
}

// North up x = 0 from y = -50 to 250, east to x = 50, south to y = -50.
std::vector<LinePoint> UpAndBack() {
    std::vector<LinePoint> track;
    for (int y = -50; y <= 250; y += 5) track.push_back({0, double(y)});
    for (int x = 5; x <= 50; x += 5) track.push_back({double(x), 250});
    for (int y = 245; y >= -50; y -= 5) track.push_back({50, double(y)});
    return track;
}

struct Event {
    LineLogger::Action action;
    LinePoint at;
};

// Feeds the track as the document does: a fix that starts or continues a run is logged into
// it with two soundings after it.
std::vector<Event> Sail(LineLogger& logger, const std::vector<LinePoint>& track,
                        std::int64_t firstMs = 1'000'000) {
    std::vector<Event> events;
    std::int64_t ms = firstMs;
    for (const LinePoint& p : track) {
        const LineLogger::Action action = logger.OnFix(ms, p);
        if (action != LineLogger::Action::None) events.push_back({action, p});
        if (logger.OpenRun()) {
            logger.CountFixLogged(ms, p);
            logger.CountSoundingLogged();
            logger.CountSoundingLogged();
        }
        ms += 1000;
    }
    return events;
}

LineLogger Logger(bool autoNext) {
    LineLogger logger;
    logger.SetPlan(TwoLines());
    LineLimits limits;
    limits.onLineDistance = 20.0;
    limits.runIn = 10.0;
    limits.runOut = 10.0;
    logger.SetLimits(limits);
    logger.SetAutoNext(autoNext);
    logger.SetLogging(true);
    return logger;
}

TEST(LineLoggerTest, EachLineIsLoggedFromItsRunInToItsRunOutAndTheNextTakenUp) {
    LineLogger logger = Logger(true);
    const std::vector<Event> events = Sail(logger, UpAndBack());
    // L01 from 10 m before its start to the first fix over 10 m past its end; L02, run south,
    // likewise from y = 210 to y = -15.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].action, LineLogger::Action::StartRun);
    EXPECT_DOUBLE_EQ(events[0].at.y, -10.0);
    EXPECT_EQ(events[1].action, LineLogger::Action::EndRun);
    EXPECT_DOUBLE_EQ(events[1].at.y, 215.0);
    EXPECT_EQ(events[2].action, LineLogger::Action::StartRun);
    EXPECT_DOUBLE_EQ(events[2].at.x, 50.0);
    EXPECT_DOUBLE_EQ(events[2].at.y, 210.0);
    EXPECT_EQ(events[3].action, LineLogger::Action::EndRun);
    EXPECT_DOUBLE_EQ(events[3].at.y, -15.0);

    const std::vector<LineRun>& runs = logger.Runs();
    ASSERT_EQ(runs.size(), 2u);
    // y = -10 to 210: 45 fixes 5 m apart, 220 m; the first fix was at 1000 s, y = -50.
    EXPECT_EQ(runs[0].line, "L01");
    EXPECT_EQ(runs[0].run, 1);
    EXPECT_EQ(runs[0].fixes, 45);
    EXPECT_EQ(runs[0].soundings, 90);
    EXPECT_NEAR(runs[0].length, 220.0, 1e-9);
    EXPECT_EQ(runs[0].startMs, 1'008'000);
    EXPECT_EQ(runs[0].endMs, 1'052'000);
    EXPECT_TRUE(runs[0].complete);
    EXPECT_EQ(runs[1].line, "L02");
    EXPECT_EQ(runs[1].fixes, 45);
    EXPECT_TRUE(runs[1].complete);
    EXPECT_EQ(logger.Status().linesDone, 2);
    EXPECT_FALSE(logger.Status().running);
}

TEST(LineLoggerTest, ADoneLineIsNotRunAgainUntilChosenAndALeftLineEndsItsRunIncomplete) {
    LineLogger logger = Logger(false);
    // Up L01 and back down it: without automatic next line the run back is not logged.
    std::vector<LinePoint> track;
    for (int y = -50; y <= 250; y += 5) track.push_back({0, double(y)});
    for (int y = 245; y >= -50; y -= 5) track.push_back({2, double(y)});
    std::vector<Event> events = Sail(logger, track);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(logger.Status().name, "L01");
    EXPECT_EQ(logger.Status().linesDone, 1);

    // Chosen again, it is run again, as run 2; leaving it 45 m to the side ends the run.
    EXPECT_EQ(logger.SetActive(0), LineLogger::Action::None);
    track.clear();
    for (int y = -50; y <= 100; y += 5) track.push_back({0, double(y)});
    for (int x = 5; x <= 45; x += 5) track.push_back({double(x), 100 + double(x)});
    events = Sail(logger, track, 2'000'000);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].action, LineLogger::Action::EndRun);
    const LineRun& again = logger.Runs().back();
    EXPECT_EQ(again.run, 2);
    EXPECT_FALSE(again.complete);
    EXPECT_EQ(logger.Status().linesDone, 0);
    // Its cross track: 0 up to y = 100, then 5, 10 ... 40 m while still within 40 m; mean
    // over the 23 fixes from y = -10 and the 8 beside.
    EXPECT_NEAR(again.maxAbsCrossTrack, 40.0, 1e-9);
    EXPECT_EQ(again.fixes, 31);
    EXPECT_NEAR(again.MeanAbsCrossTrack(), 180.0 / 31.0, 1e-9);
}

TEST(LineLoggerTest, RunListAsCsv) {
    LineRun run;
    run.line = "L07";
    run.run = 2;
    run.startMs = 1'765'800'001'250;  // 2025-12-15T12:00:01.250Z
    run.endMs = 1'765'800'061'000;
    run.soundings = 600;
    run.fixes = 60;
    run.length = 402.46;
    run.sumAbsCrossTrack = 90.0;
    run.maxAbsCrossTrack = 3.456;
    run.complete = true;
    run.log = "/data/survey, day 2/L07_run2.dlo";
    EXPECT_EQ(FormatRunList({run}),
              "line,run,start,end,soundings,fixes,length_m,mean_abs_xte_m,max_abs_xte_m,complete,"
              "log\n"
              "L07,2,2025-12-15T12:00:01.250Z,2025-12-15T12:01:01.000Z,600,60,402.5,1.50,3.46,"
              "yes,\"/data/survey, day 2/L07_run2.dlo\"\n");
    UtcTime time;
    time.year = 2025;
    time.month = 12;
    time.day = 15;
    time.hour = 12;
    time.minute = 0;
    time.second = 1;
    time.millisecond = 250;
    EXPECT_EQ(UtcMilliseconds(time), 1'765'800'001'250);
}

// The line's calls, up L01 and down L02 with automatic next line: "approaching" once the
// vessel heads up the line within the approach distance before the run-in, over once it is on
// the line; "end of line" at the first fix past the end, naming the next line, over once the
// next line is taken up; the same down L02, the last line, whose end names none.
TEST(LineLoggerTest, TheApproachAndTheEndAreCalledOnceEachAndEndWhenTheStateMovesOn) {
    LineLogger logger = Logger(true);
    struct Call {
        LineCall call;
        std::string line;
        std::string next;
        LinePoint at;
    };
    std::vector<Call> calls;
    std::int64_t ms = 1'000'000;
    for (const LinePoint& p : UpAndBack()) {
        logger.OnFix(ms, p);
        for (const LineCallout& c : logger.TakeCallouts())
            calls.push_back({c.call, c.line, c.next, p});
        ms += 1000;
    }
    ASSERT_EQ(calls.size(), 7u);
    // The first fix has no course: the approach is called at the second, y = -45, 35 m
    // before the run-in (10 m) and within the approach (200 m).
    EXPECT_EQ(calls[0].call, LineCall::Approaching);
    EXPECT_EQ(calls[0].line, "L01");
    EXPECT_DOUBLE_EQ(calls[0].at.y, -45.0);
    EXPECT_EQ(LineCalloutText({calls[0].call, calls[0].line, calls[0].next}),
              "Approaching line L01");
    // On the line from the run-in, y = -10.
    EXPECT_EQ(calls[1].call, LineCall::Over);
    EXPECT_DOUBLE_EQ(calls[1].at.y, -10.0);
    // Past the end, y = 205, the next line named.
    EXPECT_EQ(calls[2].call, LineCall::EndOfLine);
    EXPECT_DOUBLE_EQ(calls[2].at.y, 205.0);
    EXPECT_EQ(LineCalloutText({calls[2].call, calls[2].line, calls[2].next}),
              "End of line L01, next L02");
    // The run ends at y = 215 and L02 is taken up; the fix after, 50 m off L02, is off it.
    EXPECT_EQ(calls[3].call, LineCall::Over);
    EXPECT_DOUBLE_EQ(calls[3].at.y, 220.0);
    EXPECT_EQ(calls[4].call, LineCall::Approaching);
    EXPECT_EQ(calls[4].line, "L02");
    EXPECT_EQ(calls[5].call, LineCall::Over);
    EXPECT_DOUBLE_EQ(calls[5].at.y, 210.0);
    EXPECT_EQ(calls[6].call, LineCall::EndOfLine);
    EXPECT_EQ(calls[6].line, "L02");
    EXPECT_EQ(calls[6].next, "");
    EXPECT_DOUBLE_EQ(calls[6].at.y, -5.0);
    // Past the run-out (10 m) the run ends; to the track's last fix, 50 m past the last
    // line's end, the vessel is still near it: the end's call stays up until the line is
    // left or another chosen, which ends it.
    EXPECT_EQ(logger.SetActive(0), LineLogger::Action::None);
    const std::vector<LineCallout> chosen = logger.TakeCallouts();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].call, LineCall::Over);
}

}  // namespace
}  // namespace pelm
