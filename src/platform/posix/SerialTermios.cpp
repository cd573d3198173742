#include "posix/SerialTermios.h"

#include <unistd.h>

namespace pelm {

namespace {

speed_t SpeedCode(int baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        default:
            return B0;
    }
}

}  // namespace

int ApplyPortSettings(termios& t, const PortSettings& s) {
    // Raw bytes in both directions: no line editing, echo, signals or character translation.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                        IGNCR | ICRNL | IXON | IXOFF | IXANY);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Instruments seldom wire the carrier line: without CLOCAL a port could wait for it forever.
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;

    switch (s.m_parityIndex) {
        case 0:
            t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
            break;
        case 1:
            t.c_cflag |= PARENB | PARODD;
            break;
        case 2:
            t.c_cflag |= PARENB;
            t.c_cflag &= ~static_cast<tcflag_t>(PARODD);
            break;
        default:  // an unknown choice keeps the parity the port had
            break;
    }
#ifdef CMSPAR
    if (s.m_parityIndex >= 0 && s.m_parityIndex <= 2) t.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
    // A byte that fails the parity check reaches the parser as a NUL, which no sentence holds.
    if (s.m_parityIndex > 0) t.c_iflag |= INPCK;

    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    t.c_cflag |= s.m_dataIndex == 0 ? CS8 : CS7;
    if (s.m_stopIndex == 0) {
        t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    } else {
        t.c_cflag |= CSTOPB;
    }

    if (s.m_flowIndex == 1) t.c_iflag |= IXON | IXOFF;
    // The nearest to DTR and RTS handshaking: RTS follows the receive buffer, CTS gates sending.
    if (s.m_flowIndex == 2) t.c_cflag |= CRTSCTS;

    const int baud = BaudRateForIndex(s.m_baudIndex);
    if (baud == 0) return 0;
    const speed_t code = SpeedCode(baud);
    if (code == B0) return baud;
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    return 0;
}

termios LineModeOf(termios t) {
    t.c_lflag |= ICANON;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG | IEXTEN);
#ifdef EXTPROC
    // With external processing the system would wake the reader for every byte again.
    t.c_lflag &= ~static_cast<tcflag_t>(EXTPROC);
#endif
    t.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR | ICRNL | ISTRIP);
    // End of file, end of line and the editing characters would end, cut or eat a line; the
    // start and stop characters stay, for the XON/XOFF flow choice.
    for (const int special : {VEOF, VEOL, VERASE, VKILL, VINTR, VQUIT, VSUSP}) {
        t.c_cc[special] = _POSIX_VDISABLE;
    }
#ifdef VEOL2
    t.c_cc[VEOL2] = _POSIX_VDISABLE;
#endif
#ifdef VWERASE
    t.c_cc[VWERASE] = _POSIX_VDISABLE;
#endif
#ifdef VREPRINT
    t.c_cc[VREPRINT] = _POSIX_VDISABLE;
#endif
#ifdef VLNEXT
    t.c_cc[VLNEXT] = _POSIX_VDISABLE;
#endif
#ifdef VDISCARD
    t.c_cc[VDISCARD] = _POSIX_VDISABLE;
#endif
    return t;
}

long long CharacterTimeNs(const termios& t, int baud) {
    if (baud <= 0) return 0;
    int dataBits = 8;
    switch (t.c_cflag & CSIZE) {
        case CS5:
            dataBits = 5;
            break;
        case CS6:
            dataBits = 6;
            break;
        case CS7:
            dataBits = 7;
            break;
        default:
            break;
    }
    const int bits =
        1 + dataBits + ((t.c_cflag & PARENB) != 0 ? 1 : 0) + ((t.c_cflag & CSTOPB) != 0 ? 2 : 1);
    return bits * 1000000000LL / baud;
}

#ifndef __linux__
bool SetLineRate(int, int) {
    return false;
}

int LineRate(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return -1;
    for (int index = 0; BaudRateForIndex(index) != 0; ++index) {
        const int baud = BaudRateForIndex(index);
        if (SpeedCode(baud) != B0 && SpeedCode(baud) == cfgetospeed(&t)) return baud;
    }
    return -1;
}
#endif

}  // namespace pelm
