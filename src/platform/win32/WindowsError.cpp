/*
 * Turns a Win32 error code into the system's message text, trimmed at its end, or into a line
 * naming the code when the system has no text for it.
 */
#include "win32/WindowsError.h"

#include <windows.h>

namespace pelm {

std::string WindowsErrorText(unsigned long code) {
    char buffer[512] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, buffer, sizeof buffer, nullptr);
    // FormatMessageA returns 0 when it finds no message, which leaves the text empty and selects
    // the fallback below.
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    if (text.empty()) text = "Windows error " + std::to_string(code);
    return text;
}

}  // namespace pelm
