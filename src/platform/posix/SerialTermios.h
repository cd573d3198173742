#pragma once

#include <termios.h>

#include "comms/SerialDevice.h"

namespace pelm {

// Turns the termios read from a port into the logger's: raw bytes, receiver on, modem status
// lines ignored, and the line settings of the choice lists. Returns a baud rate that has no
// termios speed code and must be set with SetLineRate afterwards, 0 when none is needed.
int ApplyPortSettings(termios& t, const PortSettings& settings);

// The same port in the system's line mode, in which a read sleeps until a line feed has come
// and then takes the whole line: every special character disabled, no signals, no echo and no
// translation, so the bytes arrive as they were sent and only a line feed ends a line.
termios LineModeOf(termios port);

// The time one character takes on the line set in t at rate baud: start bit, data bits,
// parity bit and stop bits. Nanoseconds; 0 for a rate of 0 or less.
long long CharacterTimeNs(const termios& t, int baud);

// Sets any rate on an open tty where the operating system allows it. False when it cannot, or
// when the driver would run more than 3% off the rate asked for (too far for the far end).
bool SetLineRate(int fd, int baud);

// The rate an open tty runs at, in baud; -1 when it cannot be read.
int LineRate(int fd);

}  // namespace pelm
