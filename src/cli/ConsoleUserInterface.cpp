#include "ConsoleUserInterface.h"

namespace pelm {

void ConsoleUserInterface::MessageBox(const std::string& text) {
    m_err << text << '\n';
}

bool ConsoleUserInterface::AskYesNo(const std::string& text) {
    m_err << text << " - No\n";
    return false;
}

}  // namespace pelm
