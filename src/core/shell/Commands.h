#pragma once

#include <span>
#include <string>

namespace pelm {

class CPelmDoc;
struct CDepthViewState;
struct DocSnapshot;

// The framework's own commands, answered by the window system.
class AppShell {
  public:
    virtual ~AppShell() = default;
    virtual void OnFileNew() = 0;
    virtual void OnFileOpen() = 0;
    virtual void OnFileSave() = 0;
    virtual void OnFileSaveAs() = 0;
    virtual void OnOpenRecentFile(int index) = 0;
    virtual void OnAppExit() = 0;
    virtual void OnAppAbout() = 0;
    virtual void OnHelpTopics() = 0;
    virtual void OnNextPane(bool forward) = 0;
    virtual void OnReplay() = 0;
    // File > Report: a day's log drawn on one page of a PDF.
    virtual void OnReport() = 0;
    virtual int RecentFileCount() const = 0;
};

// Who a command reaches: the document, the frame (through the shell) and the active pane.
struct CommandContext {
    CPelmDoc* doc = nullptr;
    AppShell* app = nullptr;
    CDepthViewState* view = nullptr;
};

// What a command's rules read: the document as copied once for the query, the frame and the
// active pane.
struct CommandQuery {
    const DocSnapshot& doc;
    AppShell* app = nullptr;
    CDepthViewState* view = nullptr;
};

struct CommandRow {
    int id;
    // Status-bar prompt, then "\n" and the tool tip; empty when the command has none.
    const char* prompt;
    void (*handler)(CommandContext&);
    // No rule means always enabled, never checked. A command without a handler is disabled.
    bool (*enabled)(const CommandQuery&);
    bool (*checked)(const CommandQuery&);
};

struct CommandState {
    bool enabled = false;
    bool checked = false;
};

std::span<const CommandRow> CommandTable();
const CommandRow* FindCommand(int id);
// Evaluates a command's rules on one snapshot of the document.
CommandState QueryCommand(int id, const CommandContext& context);
// Runs an enabled command's handler; false when the command is unknown or disabled.
bool ExecuteCommand(int id, CommandContext& context);

// The command a double click on a depth pane runs: the cell of a 3 x 3 grid in echogram mode,
// the column alone in text mode; 0 for none.
int PaneDoubleClickCommand(bool echogram, int x, int y, int width, int height);

// The status-bar prompt and the tool tip of a command, split at the "\n".
std::string CommandPrompt(const CommandRow& row);
std::string CommandToolTip(const CommandRow& row);

}  // namespace pelm
