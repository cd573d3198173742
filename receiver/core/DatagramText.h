#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Size of the receive buffer: a longer datagram is cut to its first kDatagramBufferSize bytes.
inline constexpr qsizetype kDatagramBufferSize = 80;

// The text of one received datagram: its bytes as 8-bit text, ending at the first zero byte, CR or
// LF. The list shows one line per datagram, so a sender's terminator (or anything after it) must
// not open further lines that the 16-line window would never trim.
QString DatagramText(const QByteArray& bytes);

// True when the text starts with the shape of a sounding datagram: one integer, five reals and
// three integers, read as "%ld%lf%lf%lf%lf%lf%ld%ld%ld" reads them (white space skipped before
// each number, "." as the decimal point whatever the locale). Text after the ninth value is
// ignored.
bool IsSoundingDatagram(QStringView text);

// Reads one real from the start of text as the C library's wide "%lf" reads it in the "C" locale,
// whatever the user's locale: white space skipped, then a decimal or hexadecimal ("0x1p3")
// number, "inf", "infinity" or "nan". Returns how many characters were read, white space
// included, and sets value; returns 0, leaving value as it was, when no real starts the text.
// As the library does, the characters read may run past the number's value: "1e" is read whole
// with the value 1.
qsizetype ScanReal(QStringView text, double& value);
