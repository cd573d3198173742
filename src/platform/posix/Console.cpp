#include "platform/Console.h"

#include <unistd.h>

namespace pelm {

bool IsTerminal(ConsoleStream stream) {
    return ::isatty(stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace pelm
