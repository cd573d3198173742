#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lines/SurveyLines.h"

namespace pelm {

class CComms;
struct AreaLines;
struct BaselineLines;
struct LineLimits;
enum class SurveyFormat;
struct PositionSettings;
struct SurveyExportOptions;
struct SounderSettings;

// What "Enter WayPoint" gives on OK: the position (longitude and latitude in degrees, signed by
// the hemisphere letters) and the waypoint's name.
struct WaypointEntry {
    double x = 0.0;
    double y = 0.0;
    std::string name;
};

// The system beeps the logger uses to tell the surveyor something without a window.
// Alarm is a depth alarm's sound, never used for anything else, so it can be told from the
// others and muted on its own.
enum class BeepKind { Ok, Hand, Exclamation, Asterisk, Alarm };

// What a file dialog needs to know: its filter text and the extension added to a bare name.
struct FileChoice {
    std::string title;
    std::string filter;            // e.g. "Log Files (*.dlo)"
    std::string defaultExtension;  // without the dot
    std::string suggestedName;
    // Asks before a name that does not exist yet is accepted.
    bool askBeforeCreating = false;
    // The type chosen in the filter gives the name its extension when it has none of the
    // filter's; a name whose extension names another of the filter's types asks which is meant.
    bool extensionFromType = false;
};

// The window of a long task, with a Cancel button. It only shows progress and takes the
// Cancel click; it runs no command. Its events are handled without the document lock, so the
// readers go on meanwhile.
class ProgressWindow {
  public:
    virtual ~ProgressWindow() = default;
    // How far the task is, out of the total it began with; false once the surveyor cancelled.
    virtual bool Step(std::uint64_t done) = 0;
};

// What a notice is about: a later notice on the same topic takes the place of the last.
// Line: the calls of survey lines, "approaching line" and "end of line".
enum class NoticeTopic { Sounder, Gps, Log, Line };

// Everything the core asks of the person at the keyboard. The GUI answers with real dialogs;
// tests answer with a scripted double. None of these is ever called with the document locked.
class UserInterface {
  public:
    virtual ~UserInterface() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    // A condition met while the survey runs (a device gone, the log failing), told without
    // stopping anything until EndNotice says it is over: the window shows a banner and keeps
    // the session's messages. Where nothing else is offered, a message.
    virtual void RaiseNotice(NoticeTopic /*topic*/, const std::string& text) { ShowMessage(text); }
    // The topic's condition is over; text, when not empty, says how, for the session's messages.
    virtual void EndNotice(NoticeTopic /*topic*/, const std::string& /*text*/) {}
    virtual bool AskYesNo(const std::string& text) = 0;
    // A port's device could not be opened, and the surveyor has been told why: whether the port
    // waits for it and opens it as soon as it appears, as it does for a device that went away.
    virtual bool AskToWaitForDevice(const std::string& question) { return AskYesNo(question); }
    // Safe from any thread: the beep is queued to the user-interface thread.
    virtual void Beep(BeepKind kind) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileChoice& choice) = 0;
    virtual std::optional<std::string> ChooseOpenFile(const FileChoice& choice) = 0;
    // Runs the serial port settings dialog on the port; true when closed with OK.
    virtual bool RunSerialDialog(CComms& port) = 0;
    // The settings dialogs edit a copy and say whether it was closed with OK; the caller hands
    // the copy to the document only then. Where nobody can answer, they are cancelled.
    virtual bool RunParserDialog(PositionSettings& /*settings*/) { return false; }
    virtual bool RunSounderDialog(SounderSettings& /*settings*/, int& /*socketPort*/) {
        return false;
    }
    virtual bool RunEnterWaypointDialog(WaypointEntry& /*entry*/) { return false; }
    // From and To are waypoint indexes, -1 for none.
    virtual bool RunSelectWaypointDialog(const std::vector<std::string>& /*names*/, int& /*from*/,
                                         int& /*to*/) {
        return false;
    }
    // How an export of soundings with positions places them (coordinates, gap between fixes);
    // false when cancelled. Where nobody can answer, the defaults go.
    virtual bool RunSurveyExportDialog(SurveyFormat /*format*/, SurveyExportOptions& /*options*/) {
        return true;
    }
    // New survey lines from a baseline: the two points (degrees, or grid metres when not
    // geographic), spacing, count and side; `leg` is the current leg, offered as the baseline
    // when there is one. False when cancelled.
    virtual bool RunBaselineLinesDialog(
        BaselineLines& /*request*/, bool /*geographic*/,
        const std::optional<std::pair<LinePoint, LinePoint>>& /*leg*/) {
        return false;
    }
    // New survey lines over an area: its corners, the lines' spacing and bearing.
    virtual bool RunAreaLinesDialog(AreaLines& /*request*/, bool /*geographic*/) { return false; }
    // A line of the plan chosen by name; `done` marks those run to their end.
    virtual bool RunChooseLineDialog(const std::vector<std::string>& /*names*/,
                                     const std::vector<bool>& /*done*/, int& /*index*/) {
        return false;
    }
    // The distances logging by line goes by.
    virtual bool RunLineLimitsDialog(LineLimits& /*limits*/) { return false; }
    // A progress window for a task of the given total; none where nobody could watch it.
    virtual std::unique_ptr<ProgressWindow> BeginProgress(const std::string& /*text*/,
                                                          std::uint64_t /*total*/) {
        return nullptr;
    }
};

}  // namespace pelm
