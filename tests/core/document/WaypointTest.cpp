/*
 * Tests the document's waypoint commands (load, save, enter, mark and clear) through a DocFixture
 * document whose ui supplies the chosen file and the dialogs' answers, and records messages, file
 * choices, dialog counts and the hints the document sends. Each test sets the parser's geographic
 * flag and fills the store directly or through a command. It then runs a command and checks the
 * store, the bytes written, the messages and the hints. Load and Save take their path from
 * ui.chosenFile, so a reset chosenFile acts as a cancelled file dialog. Files live in a scratch
 * folder of the fixture.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/Hints.h"
#include "shell/CommandIds.h"
#include "shell/Commands.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/ScratchDir.h"

namespace pelm::test {
namespace {

namespace fs = std::filesystem;

// One waypoint as a test expects it; x and y are compared exactly, so expected values must be
// exact in single precision, such as 1.5 or 2.5.
struct Expected {
    double x;
    double y;
    std::string name;
};

// A new document with a scratch folder for its waypoint files.
class Waypoints : public ::testing::Test, public DocFixture {
  protected:
    // Hints are cleared after OnNewDocument, so each test sees only the hints its own commands
    // send.
    void SetUp() override {
        doc->OnNewDocument();
        hints.clear();
    }
    // The document is dropped here, before the fixture's own members such as scratch are
    // destroyed.
    void TearDown() override { doc.reset(); }

    std::string Path(const std::string& name) const { return scratch.Path(name); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        return scratch.Write(name, bytes);
    }
    static std::string Read(const std::string& path) { return ScratchDir::Read(path); }
    // Stands in for the file dialog's answer, then runs the load command on that path.
    void Load(const std::string& path) {
        ui.chosenFile = path;
        doc->OnWaypointLoad();
    }
    void Save(const std::string& path) {
        ui.chosenFile = path;
        doc->OnWaypointSave();
    }
    // Fills the store without a file or dialog; the name goes into m_names separately and must
    // keep pace with the waypoints, since ExpectWaypoints asserts both counts.
    void AddGrid(double x, double y, const char* name) {
        StateOf(*doc).m_points.AddWaypoint(x, y, false);
        StateOf(*doc).m_points.m_names.push_back(name);
    }
    // The waypoints as grid coordinates: the store holds grid values as given, to single
    // precision.
    void ExpectWaypoints(const std::vector<Expected>& expected) {
        const CxyzArray& store = StateOf(*doc).m_points;
        // Counts are asserted first, so the loop below never indexes past either the store or
        // m_names.
        ASSERT_EQ(store.WaypointCount(), static_cast<int>(expected.size()));
        ASSERT_EQ(store.m_names.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(store.GetAt(static_cast<int>(i)).m_x, expected[i].x) << i;
            EXPECT_EQ(store.GetAt(static_cast<int>(i)).m_y, expected[i].y) << i;
            EXPECT_EQ(store.m_names[i], expected[i].name) << i;
        }
    }

    ScratchDir scratch{"waypoints"};
};

TEST_F(Waypoints, LoadTakesEachEndedLineWithTwoNumbersAndItsFirstWord) {
    const struct {
        const char* what;
        std::string bytes;
        std::vector<Expected> waypoints;
    } cases[] = {
        {"three lines in file order",
         "1 2 A\r\n3 4 B\r\n5 6 C\r\n",
         {{1, 2, "A"}, {3, 4, "B"}, {5, 6, "C"}}},
        {"a last line without an ending is not used",
         "1 2 A\r\n3 4 B\r\n5 6 C",
         {{1, 2, "A"}, {3, 4, "B"}}},
        {"a tab ends the line, leaving the name on a line of its own",
         "1.5 2.5\tNAME\r\n",
         {{1.5, 2.5, ""}}},
        {"a byte of the upper half ends the line",
         "7 8 AB\xE9"
         "9 10 CD\r\n",
         {{7, 8, "AB"}, {9, 10, "CD"}}},
        {"DEL stays in the name and a second word is dropped",
         "1 2 A\x7F"
         "B C\r\n",
         {{1, 2,
           "A\x7F"
           "B"}}},
        {"lines without two numbers are skipped",
         "\r\n\r\nNAME\r\n1\r\n1 x 2\r\n-3 +4e1 Z\n",
         {{-3, 40, "Z"}}},
        {"numbers run together read as the library reads them", "1.5-2.5X\n", {{1.5, -2.5, "X"}}},
        {"a long name is cut to 99 characters",
         "1 2 " + std::string(150, 'n') + "\r\n",
         {{1, 2, std::string(99, 'n')}}},
    };
    // Grid mode, so the store keeps the numbers as read and the exact comparisons hold.
    StateOf(*doc).m_parser.m_geographic = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites the same file; each load replaces the waypoints, so cases do not add
        // up.
        Load(Write("in.xyz", c.bytes));
        ExpectWaypoints(c.waypoints);
    }
    EXPECT_TRUE(ui.messages.empty());
    // Only the first load's dialog is checked for its filter and default extension.
    const FileChoice& choice = ui.fileChoices.at(0);
    EXPECT_EQ(choice.filter, "WayPoint files (*.xyz);;All Files (*)");
    EXPECT_EQ(choice.defaultExtension, "xyz");
}

// Numbers that are no place on the map are skipped as a line that does not read: degrees off
// the globe, grid values beyond 1e9, and anything not finite (1e308 is finite but no position).
TEST_F(Waypoints, LoadSkipsLinesWhoseNumbersPlaceNoPoint) {
    const struct {
        bool geographic;
        std::string bytes;
        std::vector<std::string> names;
    } cases[] = {
        {true,
         "nan 1 A\n1 nan B\ninf 0 C\n0 -inf D\n1e308 0 E\n1e400 0 F\n180.5 0 G\n-181 0 H\n"
         "0 90.5 I\n0 -91 J\n180 90 K\n-180 -90 L\n2.5 51.1 M\n",
         {"K", "L", "M"}},
        {false,
         "nan 0 A\n0 -nan B\ninf 0 C\n1e308 0 D\n0 1e308 E\n1000000001 0 F\n0 -2e9 G\n"
         "1e9 -1e9 H\n512000.5 5612000.25 I\n200 100 J\n",
         {"H", "I", "J"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geographic ? "degrees" : "grid");
        // The bounds differ by mode: in degrees 180 90 is kept and 180.5 is not; on the grid 1e9
        // is kept and 1000000001 is not.
        StateOf(*doc).m_parser.m_geographic = c.geographic;
        Load(Write("in.xyz", c.bytes));
        EXPECT_EQ(StateOf(*doc).m_points.m_names, c.names);
        EXPECT_EQ(StateOf(*doc).m_points.WaypointCount(), static_cast<int>(c.names.size()));
    }
    EXPECT_TRUE(ui.messages.empty());
}

// Setup trace: two waypoints plus one track point give GetSize 3; after loading one waypoint
// GetSize is 2, because the track point stays.
TEST_F(Waypoints, LoadReplacesTheWaypointsAndDropsTheLegButKeepsTheTrack) {
    StateOf(*doc).m_parser.m_geographic = false;
    AddGrid(0, 0, "A");
    AddGrid(100, 50, "B");
    StateOf(*doc).m_points.m_nFrom = 0;
    StateOf(*doc).m_points.m_nTo = 1;
    // SelectLeg needs m_nFrom and m_nTo set first; the assert proves a leg exists before the load
    // drops it.
    ASSERT_TRUE(StateOf(*doc).m_points.SelectLeg());
    StateOf(*doc).m_points.AddTrackPoint(StateOf(*doc).m_pRecord->TrackPoint(), false);
    ASSERT_EQ(StateOf(*doc).m_points.GetSize(), 3);

    Load(Write("one.xyz", "5 6 C\r\n"));
    ExpectWaypoints({{5, 6, "C"}});
    EXPECT_EQ(StateOf(*doc).m_points.GetSize(), 2);
    EXPECT_EQ(StateOf(*doc).m_points.m_nFrom, -1);
    EXPECT_EQ(StateOf(*doc).m_points.m_nTo, -1);
    EXPECT_FALSE(StateOf(*doc).m_points.m_bLeg);
    EXPECT_EQ(hints, std::vector<int>{kHintPoints});
}

TEST_F(Waypoints, LoadOfAFileThatCannotBeReadTellsOnceAndChangesNothing) {
    StateOf(*doc).m_parser.m_geographic = false;
    AddGrid(1, 2, "A");
    const std::string missing = Path("missing.xyz");
    struct Case {
        std::string path;
        std::string message;
    };
    std::vector<Case> cases = {
        {missing, "Cannot read " + missing + ":\nNo such file or directory."},
        {scratch.Dir().string(), "Cannot read " + scratch.Dir().string() + ":\nit is not a file."},
    };
#ifndef _WIN32
    const std::string fifo = Path("pipe.xyz");
    // A named pipe exists but is not a regular file, so it must be told apart from a readable
    // file, just as the folder is.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, "Cannot read " + fifo + ":\nit is not a file."});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each path, so exactly one message per failed load is checked.
        ui.messages.clear();
        Load(c.path);
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        ExpectWaypoints({{1, 2, "A"}});
    }
    ui.messages.clear();
    // No chosen file is a cancelled dialog: no message, no change and, across the whole test, no
    // hint.
    ui.chosenFile.reset();
    doc->OnWaypointLoad();
    EXPECT_TRUE(ui.messages.empty());
    ExpectWaypoints({{1, 2, "A"}});
    EXPECT_TRUE(hints.empty());
}

TEST_F(Waypoints, SaveWritesEachWaypointLineAndLoadReadsItBack) {
    // 2.5 degrees is 277777.78 store units, whose nearest single is 277777.78125: 2.50000003125
    // degrees. -33.25 is -3694444.44 units, stored as -3694444.5: -33.2500005 degrees.
    StateOf(*doc).m_parser.m_geographic = true;
    std::vector<WaypointEntry> entries = {{2.5, -33.25, "P1"}, {-4.5, 45.0, "P2"}};
    // Hands out the entries in order, one per OnWaypointEnter, so the two calls take P1 then P2.
    ui.enterWaypoint = [&](WaypointEntry& entry) {
        entry = entries.front();
        entries.erase(entries.begin());
        return true;
    };
    doc->OnWaypointEnter();
    doc->OnWaypointEnter();
    // Degrees are written with eight decimals and CRLF endings, showing the single-precision
    // rounding worked out above.
    const std::string geographic =
        "2.50000003 -33.25000050 P1\r\n"
        "-4.50000000 45.00000000 P2\r\n";
    Save(Path("geo.xyz"));
    EXPECT_EQ(Read(Path("geo.xyz")), geographic);

    // Clear, load and save again must give identical bytes: the written text reads back to the
    // same stored singles.
    doc->OnWaypointClear();
    Load(Path("geo.xyz"));
    EXPECT_EQ(StateOf(*doc).m_points.m_names, (std::vector<std::string>{"P1", "P2"}));
    Save(Path("again.xyz"));
    EXPECT_EQ(Read(Path("again.xyz")), geographic);

    // Grid values keep two decimals; 500000.3 is held as the single 500000.3125.
    StateOf(*doc).m_parser.m_geographic = false;
    doc->OnWaypointClear();
    AddGrid(1234.5, 500000.3, "B");
    Save(Path("grid.xyz"));
    // 500000.3 is held as 500000.3125, which prints as 500000.31 with two decimals.
    EXPECT_EQ(Read(Path("grid.xyz")), "1234.50 500000.31 B\r\n");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.fileChoices.back().filter, "WayPoint files (*.xyz);;All Files (*)");
}

TEST_F(Waypoints, SaveThatFailsTellsWhyAndLeavesNoFile) {
    AddGrid(1, 2, "A");
    // The folder "missing" does not exist, so the save fails; the check after it shows the save
    // created no folder.
    const std::string path = Path("missing/out.xyz");
    Save(path);
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"Cannot write " + path + ":\nNo such file or directory."});
    EXPECT_FALSE(fs::exists(scratch.Dir() / "missing"));

    ui.messages.clear();
    ui.chosenFile.reset();
    doc->OnWaypointSave();
    EXPECT_TRUE(ui.messages.empty());
    // After the cancelled save the scratch folder is still empty, so the failed save before it
    // left no partial file either.
    EXPECT_EQ(fs::directory_iterator(scratch.Dir()), fs::directory_iterator());
}

TEST_F(Waypoints, EnterAddsTheDialogsPositionAndNameOnlyOnOk) {
    StateOf(*doc).m_parser.m_geographic = true;
    // With no enterWaypoint answer set, the dialog counts as Cancel: nothing is added and no hint
    // is sent.
    doc->OnWaypointEnter();  // no answer: Cancel
    EXPECT_EQ(StateOf(*doc).m_points.WaypointCount(), 0);
    EXPECT_TRUE(hints.empty());

    ui.enterWaypoint = [](WaypointEntry& entry) {
        entry = {-4.5, -33.25, "Buoy"};
        return true;
    };
    doc->OnWaypointEnter();
    ASSERT_EQ(StateOf(*doc).m_points.WaypointCount(), 1);
    // -33.25 prints as -33.25000050 through the same single rounding as in the save test.
    EXPECT_EQ(StateOf(*doc).m_points.WaypointLine(0), "-4.50000000 -33.25000050 Buoy\r\n");
    EXPECT_EQ(hints, std::vector<int>{kHintPosition});
}

// Whatever a dialog answers, the store takes no point off the globe, and the surveyor is told.
TEST_F(Waypoints, EnterRefusesAPositionOffTheGlobe) {
    StateOf(*doc).m_parser.m_geographic = true;
    for (const WaypointEntry& answer : std::vector<WaypointEntry>{
             {std::nan(""), 0, "A"}, {0, INFINITY, "B"}, {180.5, 0, "C"}, {0, -90.25, "D"}}) {
        ui.messages.clear();
        ui.enterWaypoint = [&answer](WaypointEntry& entry) {
            entry = answer;
            return true;
        };
        doc->OnWaypointEnter();
        EXPECT_EQ(StateOf(*doc).m_points.WaypointCount(), 0) << answer.name;
        EXPECT_EQ(ui.messages.size(), 1u) << answer.name;
    }
    EXPECT_TRUE(hints.empty());
}

TEST_F(Waypoints, MarkTakesTheLegTheSurveyorSelects) {
    const struct {
        const char* what;
        int from;
        int to;
        int takenFrom;
        int takenTo;
        bool leg;
    } cases[] = {
        {"a leg", 0, 2, 0, 2, true},
        {"To None drops the From", 1, -1, -1, -1, false},
        {"From the To itself keeps only the To", 1, 1, -1, 1, false},
        {"only a To", -1, 2, -1, 2, false},
    };
    AddGrid(0, 0, "A");
    AddGrid(100, 0, "B");
    AddGrid(0, 100, "C");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the leg 0 to 1, which the dialog must be shown with.
        StateOf(*doc).m_points.m_nFrom = 0;
        StateOf(*doc).m_points.m_nTo = 1;
        StateOf(*doc).m_points.SelectLeg();
        hints.clear();
        ui.selectWaypoint = [&](const std::vector<std::string>& names, int& from, int& to) {
            EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, 1);
            from = c.from;
            to = c.to;
            return true;
        };
        doc->OnWaypointMark();
        EXPECT_EQ(StateOf(*doc).m_points.m_nFrom, c.takenFrom);
        EXPECT_EQ(StateOf(*doc).m_points.m_nTo, c.takenTo);
        EXPECT_EQ(StateOf(*doc).m_points.m_bLeg, c.leg);
        EXPECT_EQ(hints, std::vector<int>{kHintPosition});
    }

    // Worked case: after "only a To" the state is from -1, to 2; a dialog that returns false
    // leaves it so, ignoring its from 2 and to 0, and sends no hint.
    hints.clear();
    ui.selectWaypoint = [](const std::vector<std::string>&, int& from, int& to) {
        from = 2;
        to = 0;
        return false;
    };
    doc->OnWaypointMark();
    EXPECT_EQ(StateOf(*doc).m_points.m_nFrom, -1);
    EXPECT_EQ(StateOf(*doc).m_points.m_nTo, 2);
    EXPECT_TRUE(hints.empty());
}

TEST_F(Waypoints, CommandsReachTheDocumentAndClearKeepsTheTrack) {
    // The context carries only the document; both other members are null.
    CommandContext context{doc.get(), nullptr, nullptr};
    StateOf(*doc).m_parser.m_geographic = true;
    AddGrid(1, 2, "A");
    StateOf(*doc).m_points.AddTrackPoint(StateOf(*doc).m_pRecord->TrackPoint(), false);

    ASSERT_TRUE(ExecuteCommand(cmd::kWaypointLoad, context));
    ASSERT_TRUE(ExecuteCommand(cmd::kWaypointSave, context));
    // Load and save each ask for one file and, with no file chosen, change nothing.
    EXPECT_EQ(ui.fileChoices.size(), 2u);
    ASSERT_TRUE(ExecuteCommand(cmd::kWaypointEnter, context));
    ASSERT_TRUE(ExecuteCommand(cmd::kWaypointMark, context));
    // Enter and mark each open one dialog; with no answers set neither changes the store, so no
    // hint is sent.
    EXPECT_EQ(ui.waypointDialogs, 2);
    EXPECT_TRUE(hints.empty());

    ASSERT_TRUE(ExecuteCommand(cmd::kWaypointClear, context));
    EXPECT_EQ(StateOf(*doc).m_points.WaypointCount(), 0);
    EXPECT_TRUE(StateOf(*doc).m_points.m_names.empty());
    // Clear empties waypoints and names but keeps the single track point, so GetSize drops from 2
    // to 1.
    EXPECT_EQ(StateOf(*doc).m_points.GetSize(), 1);
    EXPECT_EQ(hints, std::vector<int>{kHintPoints});
    // With no waypoints left, Save is reported as disabled.
    EXPECT_FALSE(QueryCommand(cmd::kWaypointSave, context).enabled);
}

}  // namespace
}  // namespace pelm::test
