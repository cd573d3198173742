#include "platform/Console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>

#include "system/ErrorText.h"

namespace pelm {

bool IsTerminal(ConsoleStream stream) {
    return ::isatty(stream == ConsoleStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

void KeepStandardStreamsOpen() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is the one missing.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

OutputWrite WriteOutputWithoutWaiting(std::string_view bytes) {
    OutputWrite result;
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    const int ready = ::poll(&out, 1, 0);
    if (ready == 0 || (ready < 0 && errno == EINTR) || bytes.empty()) return result;
    // Once poll finds room, a write of at most PIPE_BUF bytes goes into a pipe whole without
    // waiting; a pipe whose reader has gone says why through the write.
    const std::size_t size = std::min<std::size_t>(bytes.size(), PIPE_BUF);
    const ssize_t written = ready < 0 ? -1 : ::write(STDOUT_FILENO, bytes.data(), size);
    if (written >= 0) {
        result.taken = static_cast<std::size_t>(written);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        result.failed = true;
        result.reason = SystemErrorText(errno);
    }
    return result;
}

}  // namespace pelm
