#pragma once

namespace pelm {

enum class ConsoleStream { Output, Error };

// Whether the stream is a terminal a person watches, where a line can be redrawn in place.
bool IsTerminal(ConsoleStream stream);

}  // namespace pelm
