#pragma once

#include <cstddef>

namespace pelm {

// Numbers written straight into a buffer, byte for byte as the C library's "%*.*f" and "%*d"
// write them in the "C" locale, at a fraction of the cost: the texts, the datagram and the
// export write every reading's numbers with them. Each returns the end of what it wrote.
//
// Every double is written exactly, "nan", "-nan", "inf" and "-inf" too, at a precision of 0 to
// kMostFixedDecimals; a NaN keeps its sign on every system, as glibc writes it, so a log of
// damaged records exports to the same bytes on Windows, whose C runtime leaves it out. No caller
// asks for more, and a larger precision is left to the library, its text cut at kFixedRoom - 1
// bytes.
constexpr int kMostFixedDecimals = 8;
// Room for the longest text at a width up to it: a sign, the 309 digits of the largest double,
// the point and 8 decimals.
constexpr std::size_t kFixedRoom = 320;
char* PutFixed(char* out, double value, int width, int precision);
// At most 20 characters, or the width.
char* PutInt(char* out, long value, int width);

}  // namespace pelm
