#include "shell/Commands.h"

#include <algorithm>

#include "display/DepthViewState.h"
#include "document/PelmDoc.h"
#include "shell/CommandIds.h"

namespace pelm {

namespace {

using Ctx = CommandContext;

bool PortsClosed(const Ctx& c) {
    return !c.doc->m_sounderPort.IsOpen() && !c.doc->m_gpsPort.IsOpen();
}
bool HasLogName(const Ctx& c) {
    return !c.doc->m_strLogFile.empty();
}
bool LogIdle(const Ctx& c) {
    return HasLogName(c) && !c.doc->m_bLogging;
}
bool HasView(const Ctx& c) {
    return c.view != nullptr;
}
bool HasWaypoints(const Ctx& c) {
    return c.doc->m_points.WaypointCount() > 0;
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
     [](const Ctx& c) { return c.app->RecentFileCount() > 0; }, nullptr},
    {cmd::kFileMru2, "Open this document", [](Ctx& c) { c.app->OnOpenRecentFile(1); },
     [](const Ctx& c) { return c.app->RecentFileCount() > 1; }, nullptr},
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
    {cmd::kLogFilename, "Enter the name of Logging datafile\nLogFilename",
     [](Ctx& c) { c.doc->OnLogFilename(); }, nullptr, nullptr},
    {cmd::kLogging, "Switch Logging on\nLogOn", [](Ctx& c) { c.doc->OnLogging(); }, HasLogName,
     [](const Ctx& c) { return c.doc->m_bLogging; }},
    {cmd::kReplay, "Replay data", [](Ctx& c) { c.app->OnReplay(); }, LogIdle,
     [](const Ctx& c) { return c.doc->m_bReplay; }},
    {cmd::kWaypointLoad, "", [](Ctx& c) { c.doc->OnWaypointLoad(); }, nullptr, nullptr},
    {cmd::kWaypointEnter, "", [](Ctx& c) { c.doc->OnWaypointEnter(); },
     [](const Ctx& c) { return c.doc->m_parser.m_geographic; }, nullptr},
    {cmd::kWaypointMark, "", [](Ctx& c) { c.doc->OnWaypointMark(); },
     [](const Ctx& c) { return !c.doc->m_points.m_names.empty(); },
     [](const Ctx& c) { return c.doc->m_points.HasToWaypoint(); }},
    {cmd::kWaypointSave, "", [](Ctx& c) { c.doc->OnWaypointSave(); }, HasWaypoints, nullptr},
    {cmd::kWaypointClear, "", [](Ctx& c) { c.doc->OnWaypointClear(); }, HasWaypoints, nullptr},

    // Document: device menu.
    {cmd::kGpsConnect, "", [](Ctx& c) { c.doc->OnGpsConnect(); }, nullptr, nullptr},
    {cmd::kGpsClear, "", [](Ctx& c) { c.doc->OnGpsClear(); },
     [](const Ctx& c) { return c.doc->m_points.GetSize() > 0; }, nullptr},
    {cmd::kGpsParser, "Enter Parser settings dialog box\nGPS Parser",
     [](Ctx& c) { c.doc->OnGpsParser(); }, nullptr, nullptr},
    {cmd::kEchoConnect, "", [](Ctx& c) { c.doc->OnEchoConnect(); },
     [](const Ctx& c) { return !c.doc->m_testData; },
     [](const Ctx& c) { return c.doc->m_sounderPort.IsOpen(); }},
    {cmd::kSounderProperties, "", [](Ctx& c) { c.doc->OnSounderProperties(); }, nullptr, nullptr},
    {cmd::kEvent, "", [](Ctx& c) { c.doc->OnEvent(); }, nullptr, nullptr},

    // Document: text modes (toolbar only).
    {cmd::kPosFormat, "View position values in text format\nPos Format",
     [](Ctx& c) { c.doc->OnTextMode(0); }, nullptr,
     [](const Ctx& c) { return c.doc->m_textMode == 0; }},
    {cmd::kDepthFormat, "View depth values in text format\nDepth Format",
     [](Ctx& c) { c.doc->OnTextMode(1); }, nullptr,
     [](const Ctx& c) { return c.doc->m_textMode == 1; }},
    {cmd::kHeave, "Change view to display depth/heave\nHeave", [](Ctx& c) { c.doc->OnTextMode(2); },
     nullptr, [](const Ctx& c) { return c.doc->m_textMode == 2; }},

    // Document: help menu.
    {cmd::kTestData, "", [](Ctx& c) { c.doc->OnTestData(); }, PortsClosed,
     [](const Ctx& c) { return c.doc->m_testData; }},
    {cmd::kDebug, "Enable debug mode\nDebug", [](Ctx& c) { c.doc->OnDebug(); }, nullptr,
     [](const Ctx& c) { return c.doc->m_debug; }},

    // Depth view: the active pane.
    {cmd::kSlower, "Slow down pulse rate of depth view\nSlower",
     [](Ctx& c) { c.view->OnSlower(*c.doc); },
     [](const Ctx& c) { return HasView(c) && c.doc->m_samplePeriod < 8; }, nullptr},
    {cmd::kFaster, "Increase pulse rate of depth window\nFaster",
     [](Ctx& c) { c.view->OnFaster(*c.doc); },
     [](const Ctx& c) { return HasView(c) && c.doc->m_samplePeriod > 1; }, nullptr},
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
     [](const Ctx& c) { return HasView(c) && c.view->CanSetMinDepth(); },
     [](const Ctx& c) { return HasView(c) && c.view->m_nClickMode == 1; }},
    {cmd::kMaxDepth, "Set the maximum depth\nMax Depth", [](Ctx& c) { c.view->OnMaxDepth(); },
     [](const Ctx& c) { return HasView(c) && c.view->CanSetMaxDepth(); },
     [](const Ctx& c) { return HasView(c) && c.view->m_nClickMode == 2; }},
    {cmd::kClearLimits, "Clear Limit settings\nClear Limits",
     [](Ctx& c) { c.view->OnClearLimits(); },
     [](const Ctx& c) { return HasView(c) && c.view->CanClearLimits(); }, nullptr},
};

std::string PromptPart(const CommandRow& row, bool tip) {
    const std::string prompt = row.prompt;
    const auto split = prompt.find('\n');
    if (split == std::string::npos) return tip ? std::string() : prompt;
    return tip ? prompt.substr(split + 1) : prompt.substr(0, split);
}

}  // namespace

std::span<const CommandRow> CommandTable() {
    return kCommands;
}

const CommandRow* FindCommand(int id) {
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [id](const CommandRow& row) { return row.id == id; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

CommandState QueryCommand(int id, const CommandContext& context) {
    const CommandRow* row = FindCommand(id);
    if (row == nullptr || row->handler == nullptr || context.doc == nullptr) return {};
    auto lock = context.doc->Lock();
    CommandState state;
    state.enabled = row->enabled == nullptr || row->enabled(context);
    state.checked = row->checked != nullptr && row->checked(context);
    return state;
}

bool ExecuteCommand(int id, CommandContext& context) {
    const CommandRow* row = FindCommand(id);
    if (row == nullptr || !QueryCommand(id, context).enabled) return false;
    row->handler(context);
    return true;
}

std::string CommandPrompt(const CommandRow& row) {
    return PromptPart(row, false);
}
std::string CommandToolTip(const CommandRow& row) {
    return PromptPart(row, true);
}

}  // namespace pelm
