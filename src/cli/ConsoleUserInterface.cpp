#include "ConsoleUserInterface.h"

namespace pelm {

void ConsoleUserInterface::ShowMessage(const std::string& text) {
    if (m_clearLine) m_err << "\r\033[K";
    m_err << text << '\n';
}

bool ConsoleUserInterface::AskYesNo(const std::string& text) {
    m_err << text << " - No\n";
    return false;
}

}  // namespace pelm
