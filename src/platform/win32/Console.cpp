#include "platform/Console.h"

#include <windows.h>

#include "win32/WindowsError.h"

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

// Windows gives a program started without them invalid handles, which no file ever takes.
void KeepStandardStreamsOpen() {}

// Windows has no such signal: a write to a closed pipe fails.
void IgnoreBrokenPipes() {}

// An anonymous pipe cannot be asked for room here: the write waits for a slow reader.
OutputWrite WriteOutputWithoutWaiting(std::string_view bytes) {
    OutputWrite result;
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(bytes.size() < 4096 ? bytes.size() : 4096);
    if (WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), size, &written, nullptr)) {
        result.taken = written;
    } else {
        result.failed = true;
        result.reason = WindowsErrorText(GetLastError());
    }
    return result;
}

}  // namespace pelm
