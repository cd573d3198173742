/*
 * Writes each message, and each question with the answer it gets without waiting (No, or Yes to
 * waiting for a device), to the error stream.
 */
#include "ConsoleUserInterface.h"

namespace pelm {

void ConsoleUserInterface::ShowMessage(const std::string& text) {
    if (m_clearLine) m_err << "\r\033[K";
    m_err << m_prefix << text << '\n';
}

bool ConsoleUserInterface::AskYesNo(const std::string& text) {
    m_err << m_prefix << text << " - No\n";
    return false;
}

bool ConsoleUserInterface::AskToWaitForDevice(const std::string& question) {
    m_err << m_prefix << question << " - Yes\n";
    return true;
}

}  // namespace pelm
