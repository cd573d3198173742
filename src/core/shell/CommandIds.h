/*
 * Names the ids of every menu and toolbar command. The command table, the pane double-click grid
 * and the handlers refer to commands only by these names. Framework commands lie in one range and
 * the program's commands in another. Every id must differ from every other, because FindCommand
 * returns the first row whose id matches.
 */
#pragma once

namespace pelm::cmd {

// Framework commands.
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;
constexpr int kFileSaveAs = 57604;
// These two ids are consecutive, one for each recent-file entry. The table enables each one only
// when the recent list holds that many files.
constexpr int kFileMru1 = 57616;
constexpr int kFileMru2 = 57617;
constexpr int kAppExit = 57665;
constexpr int kAppAbout = 57664;
constexpr int kHelpTopics = 57667;
constexpr int kNextPane = 57680;
constexpr int kPrevPane = 57681;

// Document commands.
constexpr int kGpsConnect = 32771;
constexpr int kEchoConnect = 32772;
constexpr int kDepthFormat = 32774;
constexpr int kPosFormat = 32779;
constexpr int kLogFilename = 32792;
constexpr int kLogging = 32793;
constexpr int kGpsParser = 32796;
constexpr int kDebug = 32804;
constexpr int kTestData = 32805;
constexpr int kHeave = 32819;
constexpr int kSounderProperties = 32824;
constexpr int kEvent = 32858;
constexpr int kWaypointSave = 32863;
constexpr int kWaypointClear = 32864;
constexpr int kWaypointEnter = 32865;
constexpr int kGpsClear = 32866;
constexpr int kWaypointLoad = 32867;
constexpr int kWaypointMark = 32869;
constexpr int kExport = 32878;
// The day's one-page report (no id of its own in the original program).
constexpr int kReport = 32890;

// Lines menu: survey lines and logging by line.
constexpr int kLinesFromBaseline = 32901;
// The lines menu's ids run on from kLinesFromBaseline one by one. A new command needs an id that
// no other command uses.
constexpr int kLinesOverArea = 32902;
constexpr int kLinesOpen = 32903;
constexpr int kLinesSave = 32904;
constexpr int kLineNext = 32905;
constexpr int kLinePrevious = 32906;
constexpr int kLineChoose = 32907;
constexpr int kLineAutoNext = 32908;
constexpr int kLogByLine = 32909;
constexpr int kLineLimits = 32910;
constexpr int kLineRunsExport = 32911;

// Frame command.
constexpr int kReplay = 32849;

// Depth view commands.
constexpr int kSlower = 32786;
// Several of these ids are also the cells of PaneDoubleClickCommand's echogram grid.
constexpr int kFaster = 32787;
constexpr int kMoveDown = 32788;
constexpr int kMoveUp = 32789;
constexpr int kDeeper = 32790;
constexpr int kShallower = 32791;
constexpr int kZoomOut = 32798;
constexpr int kMinDepth = 32799;
constexpr int kMaxDepth = 32800;
constexpr int kClearLimits = 32803;
constexpr int kZoomIn = 32806;

}  // namespace pelm::cmd
