#pragma once

#include <ostream>
#include <string>

#include "system/UserInterface.h"

namespace pelm {

// Without a person at a screen: messages go to the error stream, questions are answered No,
// dialogs are cancelled and beeps are silent. A port whose device is missing waits for it, so
// an adapter that comes up late is still read.
class ConsoleUserInterface : public UserInterface {
  public:
    // clearLine: err is a terminal that may hold the live view's line, to be cleared first.
    // program: the name each message starts with, as in "pelmlog-headless: ...".
    explicit ConsoleUserInterface(std::ostream& err, bool clearLine = false,
                                  std::string program = {})
        : m_err(err),
          m_clearLine(clearLine),
          m_prefix(program.empty() ? program : program + ": ") {}

    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskToWaitForDevice(const std::string& question) override;
    void Beep(BeepKind) override {}
    std::optional<std::string> ChooseSaveFile(const FileChoice&) override { return {}; }
    std::optional<std::string> ChooseOpenFile(const FileChoice&) override { return {}; }
    bool RunSerialDialog(CComms&) override { return false; }

  private:
    std::ostream& m_err;
    bool m_clearLine;
    std::string m_prefix;
};

}  // namespace pelm
