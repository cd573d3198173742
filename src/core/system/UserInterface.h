#pragma once

#include <optional>
#include <string>

namespace pelm {

class CComms;

// The system beeps the logger uses to tell the surveyor something without a window.
enum class BeepKind { Ok, Hand, Exclamation, Asterisk };

// What a file dialog needs to know: its filter text and the extension added to a bare name.
struct FileChoice {
    std::string title;
    std::string filter;            // e.g. "Log Files (*.dlo)"
    std::string defaultExtension;  // without the dot
    std::string suggestedName;
};

// Everything the core asks of the person at the keyboard. The GUI answers with real dialogs;
// tests answer with a scripted double. None of these is ever called with the document locked.
class UserInterface {
  public:
    virtual ~UserInterface() = default;
    virtual void MessageBox(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;
    // Safe from any thread: the beep is queued to the user-interface thread.
    virtual void Beep(BeepKind kind) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileChoice& choice) = 0;
    virtual std::optional<std::string> ChooseOpenFile(const FileChoice& choice) = 0;
    // Runs the serial port settings dialog on the port; true when closed with OK.
    virtual bool RunSerialDialog(CComms& port) = 0;
};

}  // namespace pelm
