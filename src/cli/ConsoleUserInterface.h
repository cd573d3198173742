#pragma once

#include <ostream>

#include "system/UserInterface.h"

namespace pelm {

// Without a person at a screen: messages go to the error stream, questions are answered No,
// dialogs are cancelled and beeps are silent.
class ConsoleUserInterface : public UserInterface {
  public:
    // clearLine: err is a terminal that may hold the live view's line, to be cleared first.
    explicit ConsoleUserInterface(std::ostream& err, bool clearLine = false)
        : m_err(err), m_clearLine(clearLine) {}

    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    void Beep(BeepKind) override {}
    std::optional<std::string> ChooseSaveFile(const FileChoice&) override { return {}; }
    std::optional<std::string> ChooseOpenFile(const FileChoice&) override { return {}; }
    bool RunSerialDialog(CComms&) override { return false; }

  private:
    std::ostream& m_err;
    bool m_clearLine;
};

}  // namespace pelm
