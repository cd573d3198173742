/*
 * Holds the program's command table and the functions that find, query and run its rows. A query
 * takes one document snapshot and passes it, with the application and the active view, to the
 * row's enable and check rules, so both rules see the same state. ExecuteCommand runs a handler
 * only after the same enable test that menus and toolbars use. Double clicks in a pane map to
 * commands through a three-by-three grid. Each prompt splits at its first newline into the prompt
 * text and the tool tip.
 */
#include "shell/Commands.h"

#include <algorithm>

#include "display/DepthViewState.h"
#include "document/PelmDoc.h"
#include "shell/CommandIds.h"

namespace pelm {

namespace {

using Ctx = CommandContext;
using Query = CommandQuery;

// Test data can be switched only while neither the sounder port nor the GPS port is open.
bool PortsClosed(const Query& q) {
    return !q.doc.sounder.open && !q.doc.gps.open;
}
// True when a log file name is set, whether or not logging is on.
bool HasLogName(const Query& q) {
    return !q.doc.logFile.empty();
}
// A named log that is not being written. Export and replay are enabled only in this state.
bool LogIdle(const Query& q) {
    return HasLogName(q) && !q.doc.logging;
}
// Every depth-view rule calls this before it reads q.view. The view is null when no depth pane is
// active, and the view handlers use c.view.
bool HasView(const Query& q) {
    return q.view != nullptr;
}
// Saving or clearing waypoints needs at least one waypoint.
bool HasWaypoints(const Query& q) {
    return q.doc.waypointCount > 0;
}
// The planned flag decides this, not the line count. Next and previous also check the active index
// against lineCount, and Log by Line stays enabled without a plan while it is on, so it can still
// be switched off.
bool HasLines(const Query& q) {
    return q.doc.lines.planned;
}

// Every command of the menus and toolbars: id, prompt, handler, enable rule, check rule.
// A row without a handler stands for a command whose work is not in this build; it shows
// disabled, as the window system shows a command that nothing handles.
constexpr CommandRow kCommands[] = {
    // Framework: file, application and help.
    {cmd::kFileNew, "Create a new document\nNew", [](Ctx& c) { c.app->OnFileNew(); }, nullptr,
     nullptr},
    {cmd::kFileOpen, "Open an existing document\nOpen", [](Ctx& c) { c.app->OnFileOpen(); },
     nullptr, nullptr},
    {cmd::kFileSave, "Save the active document\nSave", [](Ctx& c) { c.app->OnFileSave(); }, nullptr,
     nullptr},
    {cmd::kFileSaveAs, "Save the active document with a new name\nSave As",
     [](Ctx& c) { c.app->OnFileSaveAs(); }, nullptr, nullptr},
    {cmd::kFileMru1, "Open this document", [](Ctx& c) { c.app->OnOpenRecentFile(0); },
     [](const Query& q) { return q.app->RecentFileCount() > 0; }, nullptr},
    {cmd::kFileMru2, "Open this document", [](Ctx& c) { c.app->OnOpenRecentFile(1); },
     [](const Query& q) { return q.app->RecentFileCount() > 1; }, nullptr},
    {cmd::kAppExit, "Quit the application; prompts to save documents\nExit",
     [](Ctx& c) { c.app->OnAppExit(); }, nullptr, nullptr},
    {cmd::kAppAbout, "Display program information, version number and copyright\nAbout",
     [](Ctx& c) { c.app->OnAppAbout(); }, nullptr, nullptr},
    {cmd::kHelpTopics, "List Help topics\nHelp Topics", [](Ctx& c) { c.app->OnHelpTopics(); },
     nullptr, nullptr},
    {cmd::kNextPane, "Switch to the next window pane\nNext Pane",
     [](Ctx& c) { c.app->OnNextPane(true); }, nullptr, nullptr},
    {cmd::kPrevPane, "Switch back to the previous window pane\nPrevious Pane",
     [](Ctx& c) { c.app->OnNextPane(false); }, nullptr, nullptr},

    // Document: file menu.
    {cmd::kExport, "", [](Ctx& c) { c.doc->OnExport(); }, LogIdle, nullptr},
    {cmd::kReport, "Draw a day's log on one page: track, depth profile and figures\nReport",
     [](Ctx& c) { c.app->OnReport(); }, nullptr, nullptr},
    {cmd::kLogFilename, "Enter the name of Logging datafile\nLogFilename",
     [](Ctx& c) { c.doc->OnLogFilename(); }, nullptr, nullptr},
    {cmd::kLogging, "Switch Logging on\nLogOn", [](Ctx& c) { c.doc->OnLogging(); },
     // Logging by line opens and closes the runs' logs itself.
     [](const Query& q) { return HasLogName(q) && !q.doc.lines.logByLine; },
     [](const Query& q) { return q.doc.logging; }},
    {cmd::kReplay, "Replay data", [](Ctx& c) { c.app->OnReplay(); }, LogIdle,
     [](const Query& q) { return q.doc.replay; }},
    {cmd::kWaypointLoad, "", [](Ctx& c) { c.doc->OnWaypointLoad(); }, nullptr, nullptr},
    {cmd::kWaypointEnter, "", [](Ctx& c) { c.doc->OnWaypointEnter(); },
     [](const Query& q) { return q.doc.geographic; }, nullptr},
    {cmd::kWaypointMark, "", [](Ctx& c) { c.doc->OnWaypointMark(); },
     [](const Query& q) { return q.doc.hasWaypointNames; },
     [](const Query& q) { return q.doc.hasToWaypoint; }},
    {cmd::kWaypointSave, "", [](Ctx& c) { c.doc->OnWaypointSave(); }, HasWaypoints, nullptr},
    {cmd::kWaypointClear, "", [](Ctx& c) { c.doc->OnWaypointClear(); }, HasWaypoints, nullptr},

    // Document: lines menu.
    {cmd::kLinesFromBaseline,
     "Make parallel survey lines from a baseline: two points or the current leg\nLines from "
     "Baseline",
     [](Ctx& c) { c.doc->OnLinesFromBaseline(); }, nullptr, nullptr},
    {cmd::kLinesOverArea,
     "Make survey lines across an area, at a spacing and bearing\nLines over Area",
     [](Ctx& c) { c.doc->OnLinesOverArea(); }, nullptr, nullptr},
    {cmd::kLinesOpen, "Open a line plan (CSV)\nOpen Lines", [](Ctx& c) { c.doc->OnLinesOpen(); },
     nullptr, nullptr},
    {cmd::kLinesSave, "Save the line plan as a CSV file\nSave Lines",
     [](Ctx& c) { c.doc->OnLinesSave(); }, HasLines, nullptr},
    {cmd::kLineNext, "Steer by the next line of the plan\nNext Line",
     [](Ctx& c) { c.doc->NextLine(); },
     [](const Query& q) { return HasLines(q) && q.doc.lines.active + 1 < q.doc.lines.lineCount; },
     nullptr},
    {cmd::kLinePrevious, "Steer by the previous line of the plan\nPrevious Line",
     [](Ctx& c) { c.doc->PreviousLine(); },
     [](const Query& q) { return HasLines(q) && q.doc.lines.active > 0; }, nullptr},
    {cmd::kLineChoose, "Choose the line to steer by from the plan's list\nChoose Line",
     [](Ctx& c) { c.doc->OnLineChoose(); }, HasLines, nullptr},
    {cmd::kLineAutoNext, "At the end of a line, steer by the next one\nAuto Next Line",
     [](Ctx& c) { c.doc->OnAutoNextLine(); }, HasLines,
     [](const Query& q) { return q.doc.lines.autoNext; }},
    {cmd::kLogByLine,
     "Log each run of the active line to a log of its own, started and stopped on the "
     "line\nLog by Line",
     [](Ctx& c) { c.doc->OnLogByLine(); },
     [](const Query& q) { return q.doc.lines.logByLine || HasLines(q); },
     [](const Query& q) { return q.doc.lines.logByLine; }},
    {cmd::kLineLimits,
     "Set the on-line distance, run-in and run-out of logging by line\nLine "
     "Distances",
     [](Ctx& c) { c.doc->OnLineLimits(); }, nullptr, nullptr},
    {cmd::kLineRunsExport, "Save the list of the lines' runs as CSV\nExport Run List",
     [](Ctx& c) { c.doc->OnExportRunList(); }, [](const Query& q) { return q.doc.lines.runs > 0; },
     nullptr},

    // Document: device menu.
    {cmd::kGpsConnect, "", [](Ctx& c) { c.doc->OnGpsConnect(); }, nullptr, nullptr},
    {cmd::kGpsClear, "", [](Ctx& c) { c.doc->OnGpsClear(); },
     [](const Query& q) { return q.doc.pointCount > 0; }, nullptr},
    {cmd::kGpsParser, "Enter Parser settings dialog box\nGPS Parser",
     [](Ctx& c) { c.doc->OnGpsParser(); }, nullptr, nullptr},
    {cmd::kEchoConnect, "", [](Ctx& c) { c.doc->OnEchoConnect(); },
     [](const Query& q) { return !q.doc.testData; },
     [](const Query& q) { return q.doc.sounder.open; }},
    {cmd::kSounderProperties, "", [](Ctx& c) { c.doc->OnSounderProperties(); }, nullptr, nullptr},
    {cmd::kEvent, "", [](Ctx& c) { c.doc->OnEvent(); }, nullptr, nullptr},

    // Document: text modes (toolbar only).
    {cmd::kPosFormat, "View position values in text format\nPos Format",
     [](Ctx& c) { c.doc->OnTextMode(0); }, nullptr,
     [](const Query& q) { return q.doc.textMode == 0; }},
    {cmd::kDepthFormat, "View depth values in text format\nDepth Format",
     [](Ctx& c) { c.doc->OnTextMode(1); }, nullptr,
     [](const Query& q) { return q.doc.textMode == 1; }},
    {cmd::kHeave, "Change view to display depth/heave\nHeave", [](Ctx& c) { c.doc->OnTextMode(2); },
     nullptr, [](const Query& q) { return q.doc.textMode == 2; }},

    // Document: help menu.
    {cmd::kTestData, "", [](Ctx& c) { c.doc->OnTestData(); }, PortsClosed,
     [](const Query& q) { return q.doc.testData; }},
    {cmd::kDebug, "Enable debug mode\nDebug", [](Ctx& c) { c.doc->OnDebug(); }, nullptr,
     [](const Query& q) { return q.doc.debug; }},

    // Depth view: the active pane.
    {cmd::kSlower, "Slow down pulse rate of depth view\nSlower",
     [](Ctx& c) { c.doc->SampleSlower(); },
     [](const Query& q) { return HasView(q) && q.doc.samplePeriod < 8; }, nullptr},
    {cmd::kFaster, "Increase pulse rate of depth window\nFaster",
     [](Ctx& c) { c.doc->SampleFaster(); },
     [](const Query& q) { return HasView(q) && q.doc.samplePeriod > 1; }, nullptr},
    {cmd::kMoveDown, "Move depth window down\nMove Down", [](Ctx& c) { c.view->OnMoveDown(); },
     HasView, nullptr},
    {cmd::kMoveUp, "Move depth window Up\nMove Up", [](Ctx& c) { c.view->OnMoveUp(); }, HasView,
     nullptr},
    {cmd::kDeeper, "Increase width of depth view window\nDeeper",
     [](Ctx& c) { c.view->OnDeeper(); }, HasView, nullptr},
    {cmd::kShallower, "Make  depth window narrower\nShallower",
     [](Ctx& c) { c.view->OnShallower(); }, HasView, nullptr},
    {cmd::kZoomOut, "Zoom to minimum view\nZoom Out", [](Ctx& c) { c.view->OnZoomOut(); }, HasView,
     nullptr},
    {cmd::kZoomIn, "Zoom Out\nZoom In", [](Ctx& c) { c.view->OnZoomIn(); }, HasView, nullptr},
    {cmd::kMinDepth, "Set the minimum depth\nMin Depth", [](Ctx& c) { c.view->OnMinDepth(); },
     [](const Query& q) { return HasView(q) && q.view->CanSetMinDepth(); },
     [](const Query& q) { return HasView(q) && q.view->m_nClickMode == 1; }},
    {cmd::kMaxDepth, "Set the maximum depth\nMax Depth", [](Ctx& c) { c.view->OnMaxDepth(); },
     [](const Query& q) { return HasView(q) && q.view->CanSetMaxDepth(); },
     [](const Query& q) { return HasView(q) && q.view->m_nClickMode == 2; }},
    {cmd::kClearLimits, "Clear Limit settings\nClear Limits",
     [](Ctx& c) { c.view->OnClearLimits(); },
     [](const Query& q) { return HasView(q) && q.view->CanClearLimits(); }, nullptr},
};

// Splits at the first newline into the text before it and the tip after it. For example, "Save the
// active document\nSave" gives "Save the active document" and "Save". Without a newline, the whole
// prompt is the text and the tip is empty. An empty prompt, as for kExport, gives two empty
// strings.
std::string PromptPart(const CommandRow& row, bool tip) {
    const std::string prompt = row.prompt;
    const auto split = prompt.find('\n');
    if (split == std::string::npos) return tip ? std::string() : prompt;
    return tip ? prompt.substr(split + 1) : prompt.substr(0, split);
}

}  // namespace

// Returns the whole table in declaration order. The array has static storage, so the span stays
// valid for the life of the program.
std::span<const CommandRow> CommandTable() {
    return kCommands;
}

// Searches row by row, and the first row with a matching id wins. An id that is not in the table
// gives null.
const CommandRow* FindCommand(int id) {
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const CommandRow& row) { return row.id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

// Returns the default state when the id is unknown, the row has no handler, or there is no
// document. Because of the document check, no rule is ever asked without a document to snapshot. A
// row without an enable rule counts as enabled, and one without a check rule as unchecked.
CommandState QueryCommand(int id, const CommandContext& context) {
    const CommandRow* row = FindCommand(id);
    if (row == nullptr || row->handler == nullptr || context.doc == nullptr) return {};
    // Taken once per query, so the enable rule and the check rule read the same document state.
    const DocSnapshot doc = context.doc->Snapshot();
    const CommandQuery query{doc, context.app, context.view};
    CommandState state;
    state.enabled = row->enabled == nullptr || row->enabled(query);
    state.checked = row->checked != nullptr && row->checked(query);
    return state;
}

// Uses QueryCommand, so a handler runs only when there is a document, the row has a handler and
// its enable rule passes. The return value tells whether the handler ran, and false means nothing
// happened.
bool ExecuteCommand(int id, CommandContext& context) {
    const CommandRow* row = FindCommand(id);
    if (row == nullptr || !QueryCommand(id, context).enabled) return false;
    row->handler(context);
    return true;
}

// Splits the pane into thirds across and down using integer division. For example, with width 300
// and x 250, the column is 750 / 300 = 2. A zero or negative size gives 0, meaning no command. So
// does a point at or past the right or bottom edge, where the index reaches 3.
int PaneDoubleClickCommand(bool echogram, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const int column = 3 * x / width;
    const int row = 3 * y / height;
    if (!echogram) {
        // The text pane uses only the column: position on the left, heave in the middle, depth on
        // the right, whatever the row.
        static constexpr int kTextColumns[] = {cmd::kPosFormat, cmd::kHeave, cmd::kDepthFormat};
        return column >= 0 && column < 3 ? kTextColumns[column] : 0;
    }
    // Cells are in row-major order. The top row moves up or narrows the view, the middle row
    // changes the pulse rate or opens the sounder properties, and the bottom row moves down or
    // deepens the view.
    static constexpr int kCells[] = {
        cmd::kMoveUp, cmd::kShallower, cmd::kMoveUp, cmd::kFaster,  cmd::kSounderProperties,
        cmd::kSlower, cmd::kMoveDown,  cmd::kDeeper, cmd::kMoveDown};
    const int cell = 3 * row + column;
    // The cell range alone is not enough. Row 0 with column 3 gives cell 3, which is inside the
    // array but is not a cell of the pane, so the column is checked as well.
    return column >= 0 && column < 3 && cell >= 0 && cell < 9 ? kCells[cell] : 0;
}

std::string CommandPrompt(const CommandRow& row) {
    return PromptPart(row, false);
}
// Empty for rows whose prompt has no newline, such as kReplay's "Replay data", as well as for
// empty prompts.
std::string CommandToolTip(const CommandRow& row) {
    return PromptPart(row, true);
}

}  // namespace pelm
