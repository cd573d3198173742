#pragma once

#include <array>
#include <string_view>

namespace pelm {

// A position sentence yields at most this many numbers; field positions count them from 1.
constexpr int kPositionSlots = 12;

// The numbers of one position sentence, in reading order.
struct PositionNumbers {
    std::array<double, kPositionSlots> values{};
    int count = 0;

    // The number at a field position; 0 for a position the sentence did not fill, so a layout
    // that asks for more than the sentence holds never reads past what was scanned.
    double Slot(int position) const {
        return position >= 1 && position <= count ? values[static_cast<unsigned>(position - 1)]
                                                  : 0.0;
    }
};

// Reads the numbers of a sentence the way the C library's "%lf" reads them from a copy in which
// every character other than a digit, ".", "+" or "-" is a blank: letters, commas, "*" and "="
// separate numbers, "1.2.3" gives 1.2 and .3, "12-3" gives 12 and -3, and a sign or point that
// starts no number ("-", ".", "+-") ends the reading there. Numbers after the twelfth are not
// read. Values are exactly those the library's conversion gives.
PositionNumbers ExtractPositionNumbers(std::string_view line);

// NMEA "dddmm.mmm" (degrees times 100 plus minutes) as decimal degrees.
double NmeaToDegrees(double value);

}  // namespace pelm
