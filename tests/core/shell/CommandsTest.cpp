/*
 * Checks the shell's command table and the QueryCommand/ExecuteCommand pair against a document
 * fixture. RecordingShell logs each shell callback as a string, so a test can see which calls an
 * executed command made and in what order. CommandFixture puts the document, that shell and a
 * depth view into the CommandContext that every query and execution takes. Tests change document
 * state through StateOf and query again, so the enabled and checked flags are expected to follow
 * the current state on each query.
 */
#include <gtest/gtest.h>

#include <set>

#include "display/DepthViewState.h"
#include "shell/CommandIds.h"
#include "shell/Commands.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"

namespace pelm::test {
namespace {

struct RecordingShell : AppShell {
    void OnFileNew() override { calls.push_back("new"); }
    void OnFileOpen() override { calls.push_back("open"); }
    void OnFileSave() override { calls.push_back("save"); }
    void OnFileSaveAs() override { calls.push_back("save as"); }
    void OnOpenRecentFile(int index) override {
        calls.push_back("recent " + std::to_string(index));
    }
    void OnAppExit() override { calls.push_back("exit"); }
    void OnAppAbout() override { calls.push_back("about"); }
    void OnHelpTopics() override { calls.push_back("help"); }
    void OnNextPane(bool forward) override { calls.push_back(forward ? "next" : "previous"); }
    void OnReplay() override { calls.push_back("replay"); }
    void OnReport() override { calls.push_back("report"); }
    // Drives which recent-file entries QueryCommand enables; zero until a test sets it.
    int RecentFileCount() const override { return recent; }
    std::vector<std::string> calls;
    int recent = 0;
};

struct CommandFixture : DocFixture {
    // Members are built after the DocFixture base, so doc, shell and view already exist when their
    // addresses go into the context.
    CommandFixture() { context = {doc.get(), &shell, &view}; }
    // Queries afresh on every call, so a test can change state between two calls and see the new
    // flags.
    CommandState State(int id) { return QueryCommand(id, context); }
    RecordingShell shell;
    CDepthViewState view;
    CommandContext context;
};

TEST(Commands, EveryMenuAndToolbarCommandHasOneRow) {
    std::set<int> ids;
    // set::insert reports false for an id already seen, so a duplicate row fails with its id
    // printed.
    for (const CommandRow& row : CommandTable()) EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    for (int id : {32771, 32772, 32774, 32779, 32786, 32787, 32788, 32789, 32790, 32791, 32792,
                   32793, 32796, 32798, 32799, 32800, 32803, 32804, 32805, 32806, 32819, 32824,
                   32849, 32858, 32863, 32864, 32865, 32866, 32867, 32869, 32878, 57600, 57601,
                   57603, 57604, 57616, 57664, 57665, 57667, 57680, 57681}) {
        // Each of these ids must resolve to a row; the failing id is streamed into the message.
        EXPECT_NE(FindCommand(id), nullptr) << id;
    }
    const CommandRow* shallower = FindCommand(cmd::kShallower);
    EXPECT_EQ(CommandPrompt(*shallower), "Make  depth window narrower");
    EXPECT_EQ(CommandToolTip(*shallower), "Shallower");
    EXPECT_EQ(CommandPrompt(*FindCommand(cmd::kZoomIn)), "Zoom Out");
    EXPECT_EQ(CommandToolTip(*FindCommand(cmd::kZoomIn)), "Zoom In");
    // A row can have a prompt without a tool tip; the tip then comes back empty.
    EXPECT_EQ(CommandToolTip(*FindCommand(cmd::kReplay)), "");
}

TEST(Commands, LogCommandsFollowTheLogFileNameAndLoggingState) {
    CommandFixture f;
    f.doc->OnNewDocument();
    // On a fresh document neither replay nor export is enabled.
    EXPECT_FALSE(f.State(cmd::kReplay).enabled);
    EXPECT_FALSE(f.State(cmd::kExport).enabled);

    StateOf(*f.doc).m_strLogFile = "survey.dlo";
    // Replay needs a log file name and goes off again while logging is on; its check mark follows
    // m_bReplay.
    EXPECT_TRUE(f.State(cmd::kReplay).enabled);
    StateOf(*f.doc).m_bLogging = true;
    EXPECT_FALSE(f.State(cmd::kReplay).enabled);
    StateOf(*f.doc).m_bLogging = false;
    StateOf(*f.doc).m_bReplay = true;
    EXPECT_TRUE(f.State(cmd::kReplay).checked);

    // Executing replay only forwards to the shell, which records one "replay" call.
    ASSERT_TRUE(ExecuteCommand(cmd::kReplay, f.context));
    EXPECT_EQ(f.shell.calls, std::vector<std::string>{"replay"});
}

TEST(Commands, TestDataAndEchoConnectExcludeEachOther) {
    CommandFixture f;
    EXPECT_TRUE(f.State(cmd::kTestData).enabled);
    EXPECT_TRUE(f.State(cmd::kEchoConnect).enabled);
    EXPECT_FALSE(f.State(cmd::kEchoConnect).checked);

    // Turning test data on disables echo connect; executing that disabled command returns false
    // and opens no serial dialog, while GPS connect stays enabled.
    ASSERT_TRUE(ExecuteCommand(cmd::kTestData, f.context));
    EXPECT_TRUE(f.State(cmd::kTestData).checked);
    EXPECT_FALSE(f.State(cmd::kEchoConnect).enabled);
    EXPECT_FALSE(ExecuteCommand(cmd::kEchoConnect, f.context));
    EXPECT_EQ(f.ui.serialDialogs, 0);
    EXPECT_TRUE(f.State(cmd::kGpsConnect).enabled);
}

TEST(Commands, TextModesAreExclusiveChecks) {
    CommandFixture f;
    const int modes[] = {cmd::kPosFormat, cmd::kDepthFormat, cmd::kHeave};
    for (int chosen : modes) {
        ASSERT_TRUE(ExecuteCommand(chosen, f.context));
        // After each execution exactly the chosen mode is checked; the others lose their marks.
        for (int mode : modes) EXPECT_EQ(f.State(mode).checked, mode == chosen) << chosen;
    }
}

TEST(Commands, PointStoreAndDebugRules) {
    CommandFixture f;
    EXPECT_FALSE(f.State(cmd::kGpsClear).enabled);
    // Clearing points is enabled only while the point store holds a point, and executing it
    // empties the store.
    StateOf(*f.doc).m_points.AddTrackPoint(StateOf(*f.doc).m_pRecord->TrackPoint(), false);
    EXPECT_TRUE(f.State(cmd::kGpsClear).enabled);
    ASSERT_TRUE(ExecuteCommand(cmd::kGpsClear, f.context));
    EXPECT_FALSE(f.State(cmd::kGpsClear).enabled);

    ASSERT_TRUE(ExecuteCommand(cmd::kDebug, f.context));
    EXPECT_TRUE(f.State(cmd::kDebug).checked);
}

TEST(Commands, CommandsOfWorkNotYetBuiltAndViewCommandsWithoutAPaneAreDisabled) {
    CommandFixture f;
    // With no view in the context, view commands are disabled and refuse to run; an unknown id
    // such as 9999 is likewise disabled and not executed.
    f.context.view = nullptr;
    EXPECT_FALSE(f.State(cmd::kMoveDown).enabled);
    EXPECT_FALSE(ExecuteCommand(cmd::kFaster, f.context));
    EXPECT_FALSE(f.State(9999).enabled);
    EXPECT_FALSE(ExecuteCommand(9999, f.context));
}

TEST(Commands, SettingsFileCommandsAreOpenAndRecentEntriesFollowTheListAndPanesSwitch) {
    CommandFixture f;
    for (int id : {cmd::kFileOpen, cmd::kFileSave, cmd::kFileSaveAs}) {
        EXPECT_TRUE(f.State(id).enabled) << id;
    }
    // With one recent file only the first recent entry is enabled.
    f.shell.recent = 1;
    EXPECT_TRUE(f.State(cmd::kFileMru1).enabled);
    EXPECT_FALSE(f.State(cmd::kFileMru2).enabled);
    ASSERT_TRUE(ExecuteCommand(cmd::kNextPane, f.context));
    ASSERT_TRUE(ExecuteCommand(cmd::kPrevPane, f.context));
    // Both pane commands reach OnNextPane, forward giving "next" and backward "previous".
    EXPECT_EQ(f.shell.calls, (std::vector<std::string>{"next", "previous"}));
}

}  // namespace
}  // namespace pelm::test
