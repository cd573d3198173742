// Any baud rate on Linux: the termios2 request carries the rate as a number. Kept apart because
// the kernel's termios2 header cannot share a file with the C library's <termios.h>.
#ifdef __linux__

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdlib>

namespace pelm {

bool SetLineRate(int fd, int baud) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &t) != 0) return false;
    struct termios2 got {};
    if (ioctl(fd, TCGETS2, &got) != 0) return false;
    return std::abs(static_cast<long>(got.c_ospeed) - baud) * 100 <= 3L * baud;
}

int LineRate(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return -1;
    return static_cast<int>(t.c_ospeed);
}

}  // namespace pelm

#endif
