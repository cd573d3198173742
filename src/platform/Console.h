#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelm {

enum class ConsoleStream { Output, Error };

// Whether the stream is a terminal a person watches, where a line can be redrawn in place.
bool IsTerminal(ConsoleStream stream);

// Puts the null device on whichever of standard input, output and error a service manager or
// cron started the program without, so no file opened later (the log) can take their place and
// receive the program's messages. Call first in main, before anything opens a file.
void KeepStandardStreamsOpen();

// A reader that closes standard output makes writes to it fail instead of ending the program.
void IgnoreBrokenPipes();

// What became of a write to standard output that must not wait for its reader.
struct OutputWrite {
    std::size_t taken = 0;  // bytes written; 0 while the reader lags
    bool failed = false;    // it takes nothing any more (its reader has gone), for the reason
    std::string reason;
};

// Writes the start of bytes to standard output, as much as it takes at once without waiting
// for its reader.
OutputWrite WriteOutputWithoutWaiting(std::string_view bytes);

}  // namespace pelm
