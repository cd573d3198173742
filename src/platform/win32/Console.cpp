#include "platform/Console.h"

#include <windows.h>

namespace pelm {

// Only a console counts: a pipe, a file or NUL gets the line written once per change. On a
// console the live line's escape codes (carriage return, erase to end) are switched on.
bool IsTerminal(ConsoleStream stream) {
    const HANDLE handle =
        GetStdHandle(stream == ConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

}  // namespace pelm
