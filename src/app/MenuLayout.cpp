/*
 * Builds the program's menu bar and its two toolbars as constant tables fixed at compile time.
 * Each menu is an array of MenuEntry. A submenu entry holds a span over another such array, so the
 * menus nest without any allocation. The three accessors return spans over these static arrays,
 * which the caller reads to build the real menus and toolbars.
 */
#include "MenuLayout.h"

#include "shell/CommandIds.h"

namespace pelm {

namespace {

using E = MenuEntry;
// A command entry; its span is empty because only a submenu has entries of its own.
constexpr E Item(const char* text, int id) {
    return {E::Command, text, id, {}};
}
// A separator carries empty text and id 0, so no command is bound to it.
constexpr E Sep() {
    return {E::Separator, "", 0, {}};
}
// The span points at a static array, so any array it names must be defined above its first use.
// That is why kWayPoints comes before kFile, and kGps and kEchoSounder come before kDevice.
constexpr E Sub(const char* text, std::span<const E> entries) {
    return {E::Submenu, text, 0, entries};
}

constexpr E kWayPoints[] = {
    Item("Load", cmd::kWaypointLoad), Item("Enter", cmd::kWaypointEnter),
    Item("Mark", cmd::kWaypointMark), Sep(),
    Item("Save", cmd::kWaypointSave), Item("Clear", cmd::kWaypointClear),
};

// The RecentFiles entry is written out in full because no helper builds that kind; its id is the
// first recent-file command.
constexpr E kFile[] = {
    Item("&New\tCtrl+N", cmd::kFileNew),
    Item("&Open...\tCtrl+O", cmd::kFileOpen),
    Item("&Save\tCtrl+S", cmd::kFileSave),
    Item("Save &As...", cmd::kFileSaveAs),
    Item("Export", cmd::kExport),
    Item("Report...", cmd::kReport),
    Sep(),
    Item("LogFilename", cmd::kLogFilename),
    Item("Logging", cmd::kLogging),
    Item("Replay", cmd::kReplay),
    Sep(),
    Sub("WayPoints", kWayPoints),
    Sep(),
    {E::RecentFiles, "Recent File", cmd::kFileMru1, {}},
    Sep(),
    Item("E&xit", cmd::kAppExit),
};

constexpr E kGps[] = {
    Item("Connect", cmd::kGpsConnect),
    Item("Clear", cmd::kGpsClear),
    Sep(),
    Item("Parser...", cmd::kGpsParser),
};

constexpr E kEchoSounder[] = {
    Item("Connect ...", cmd::kEchoConnect),
    Item("Properties ...", cmd::kSounderProperties),
};

constexpr E kDevice[] = {
    Sub("GPS", kGps),
    Sub("Echo Sounder", kEchoSounder),
    Sep(),
    Item("Event", cmd::kEvent),
};

constexpr E kLines[] = {
    Item("New Lines from &Baseline...", cmd::kLinesFromBaseline),
    Item("New Lines over an &Area...", cmd::kLinesOverArea),
    Item("&Open Lines...", cmd::kLinesOpen),
    Item("&Save Lines As...", cmd::kLinesSave),
    Sep(),
    Item("&Next Line\tF8", cmd::kLineNext),
    Item("&Previous Line\tF7", cmd::kLinePrevious),
    Item("&Choose Line...\tCtrl+L", cmd::kLineChoose),
    Item("A&uto Next Line", cmd::kLineAutoNext),
    Sep(),
    Item("&Log by Line", cmd::kLogByLine),
    Item("Line &Distances...", cmd::kLineLimits),
    Item("&Export Run List...", cmd::kLineRunsExport),
};

constexpr E kHelp[] = {
    Item("&Help Topics", cmd::kHelpTopics),
    Item("&About Pelm...", cmd::kAppAbout),
    Sep(),
    Item("Test data", cmd::kTestData),
    Item("Debug", cmd::kDebug),
};

// The menu titles in order, left to right across the bar.
constexpr MenuBarEntry kMenuBar[] = {
    {"&File", kFile}, {"Device", kDevice}, {"&Lines", kLines}, {"&Help", kHelp}};

// Each 0 ends a group of buttons, so the groups sit apart on the toolbar.
constexpr int kMainToolBar[] = {
    cmd::kAppAbout,
    0,
    cmd::kFileNew,
    cmd::kFileOpen,
    cmd::kFileSave,
    0,
    cmd::kLogFilename,
    cmd::kLogging,
    0,
    cmd::kMoveDown,
    cmd::kMoveUp,
    0,
    cmd::kDeeper,
    cmd::kShallower,
    0,
    cmd::kZoomIn,
    cmd::kZoomOut,
    cmd::kEvent,
};

constexpr int kViewToolBar[] = {
    cmd::kClearLimits,
    cmd::kMaxDepth,
    cmd::kMinDepth,
    0,
    cmd::kPosFormat,
    cmd::kDepthFormat,
    cmd::kHeave,
    0,
    cmd::kFaster,
    cmd::kSlower,
    0,
    cmd::kReplay,
};

}  // namespace

// The spans cover arrays with static storage, so they stay valid for the life of the program.
std::span<const MenuBarEntry> MainMenu() {
    return kMenuBar;
}
std::span<const int> MainToolBarButtons() {
    return kMainToolBar;
}
std::span<const int> ViewToolBarButtons() {
    return kViewToolBar;
}

}  // namespace pelm
