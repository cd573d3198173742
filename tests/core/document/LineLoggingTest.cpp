// Logging by line in the document: GGA fixes taken as the GPS reader hands them, a run's log
// opened and closed between them, its records counted, a taken name and a failed open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "lines/LineGeneration.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/NmeaSentence.h"
#include "support/ScratchDir.h"

namespace pelm::test {
namespace {

namespace fs = std::filesystem;

constexpr int kAsciiSounder = 4;  // plain numbers: "12.34" is a depth of 12.34 m

// A GGA fix on the meridian of Greenwich, latitudeMinutes north of the equator. A minute of
// latitude is 1853.25 m on the logger's sphere (6371008.8 m).
std::string FixAt(double latitudeMinutes) {
    char body[96];
    std::snprintf(body, sizeof body, "GPGGA,120000,00%07.4f,N,00000.0000,E,1,08,0.9,1.0,M,,M,,",
                  latitudeMinutes);
    return NmeaSentence(body);
}

class LineLoggingDoc : public ::testing::Test, public DocFixture {
  protected:
    void SetUp() override {
        doc->OnNewDocument();
        StateOf(*doc).m_sounder.m_sounderFormat = kAsciiSounder;
        LinePlan plan;
        plan.geographic = true;
        // North along the meridian, 0.1' (185 m) long, from 0.1' north of the equator.
        plan.lines = {{"L01", {0.0, 0.1 / 60.0}, {0.0, 0.2 / 60.0}}};
        doc->SetLinePlan(plan);
        LineLimits limits;
        limits.runIn = 10.0;
        limits.runOut = 10.0;
        doc->SetLineLimits(limits);
    }

    // Up the meridian from 0.05' to 0.25' in steps of 0.005' (9.3 m), a sounding after each fix
    // and a second between fixes.
    void SailUp() {
        for (int i = 0; i <= 40; ++i) {
            clock.utc.second = i % 60;
            clock.utc.minute = i / 60;
            doc->ParsePosition(FixAt(0.05 + 0.005 * i));
            doc->OnDepthString("12.34");
        }
    }

    ScratchDir dir{"line-logging-doc"};
};

TEST_F(LineLoggingDoc, ARunGoesToItsOwnLogNumberedPastAnEarlierOne) {
    dir.Write("L01_run1.dlo", std::string(40, '\0'));
    doc->StartLoggingByLine(dir.Path("survey.dlo"));
    SailUp();
    doc->StopLoggingByLine();

    const std::vector<LineRun> runs = doc->LineRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].line, "L01");
    EXPECT_EQ(runs[0].run, 2);
    EXPECT_TRUE(runs[0].complete);
    EXPECT_EQ(runs[0].log, dir.Path("L01_run2.dlo"));
    // The earlier log is left as it was, the chosen one unwritten.
    EXPECT_EQ(fs::file_size(dir.Path("L01_run1.dlo")), 40u);
    EXPECT_FALSE(fs::exists(dir.Path("survey.dlo")));
    // The run-in reaches back to 0.1' - 10 m = 0.0946', the run-out on to 0.2' + 10 m =
    // 0.2054': fixes at 0.095, 0.1 ... 0.205 are logged, 23 of them, each with its sounding.
    EXPECT_EQ(runs[0].fixes, 23);
    EXPECT_EQ(runs[0].soundings, 23);
    EXPECT_EQ(fs::file_size(dir.Path("L01_run2.dlo")), 46u * 40u);
    EXPECT_FALSE(doc->Snapshot().logging);
}

TEST_F(LineLoggingDoc, ARunsLogThatCannotOpenStopsLoggingByLineAndSaysWhy) {
    doc->StartLoggingByLine(dir.Path("missing/survey.dlo"));
    SailUp();
    doc->ShowLogFailure();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("L01_run1.dlo"), std::string::npos) << ui.messages[0];
    EXPECT_NE(ui.messages[0].find("Logging has been switched off."), std::string::npos);
    EXPECT_FALSE(doc->Snapshot().lines.logByLine);
    EXPECT_FALSE(doc->Snapshot().lines.running);
}

// Lines laid from the current leg: its From and To are the baseline.
TEST_F(LineLoggingDoc, TheCurrentLegIsABaseline) {
    EXPECT_FALSE(doc->LegEnds());
    CxyzArray& points = StateOf(*doc).m_points;
    points.AddWaypoint(1000.0, 2000.0, false);
    points.AddWaypoint(1000.0, 2300.0, false);
    points.m_nFrom = 0;
    points.m_nTo = 1;
    ASSERT_TRUE(points.SelectLeg());
    const auto leg = doc->LegEnds();
    ASSERT_TRUE(leg);
    std::string error;
    const auto plan = GenerateFromBaseline({leg->first, leg->second, 50.0, 2, LineSide::Left},
                                           false, GridFrame(), error);
    ASSERT_TRUE(plan) << error;
    ASSERT_EQ(plan->lines.size(), 2u);
    EXPECT_DOUBLE_EQ(plan->lines[1].start.x, 950.0);
    EXPECT_DOUBLE_EQ(plan->lines[1].start.y, 2000.0);
    EXPECT_DOUBLE_EQ(plan->lines[1].end.y, 2300.0);
}

// The Lines menu's file commands: the plan saved and opened again, Log by Line asking for the
// runs' folder when there is no log, its run list exported where the surveyor chooses.
TEST_F(LineLoggingDoc, TheLinesMenuSavesAndOpensThePlanLogsByLineAndExportsTheRunList) {
    ui.chosenFile = dir.Path("plan.csv");
    doc->OnLinesSave();
    LinePlan other;
    other.lines = {{"X01", {1.0, 1.0}, {1.0, 1.001}}};
    doc->SetLinePlan(other);
    doc->OnLinesOpen();
    ASSERT_EQ(doc->LinePlanCopy().lines.size(), 1u);
    EXPECT_EQ(doc->LinePlanCopy().lines[0].name, "L01");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0];

    ui.chosenFile = dir.Path("day.dlo");
    doc->OnLogByLine();
    EXPECT_TRUE(doc->Snapshot().lines.logByLine);
    SailUp();
    doc->OnLogByLine();
    EXPECT_FALSE(doc->Snapshot().lines.logByLine);
    EXPECT_TRUE(fs::exists(dir.Path("L01_run1.dlo")));

    ui.chosenFile = dir.Path("runs.csv");
    doc->OnExportRunList();
    std::ifstream runs(dir.Path("runs.csv"));
    std::string header;
    std::string row;
    ASSERT_TRUE(std::getline(runs, header));
    ASSERT_TRUE(std::getline(runs, row));
    EXPECT_EQ(row.rfind("L01,1,", 0), 0u) << row;
    EXPECT_NE(row.find(",yes,"), std::string::npos) << row;
}

}  // namespace
}  // namespace pelm::test
