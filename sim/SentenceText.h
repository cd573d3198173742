#pragma once

#include <string>
#include <string_view>

namespace pelm::sim {

// Number and frame helpers the instruments' line writers share. Values are rounded once to the
// digits a sentence carries and printed from that integer, so the text and the value a reader
// takes from it can never disagree by a rounding step.

// `value` in units of 10^-decimals, rounded half away from zero.
long long Scaled(double value, int decimals);

// A scaled value as text with `decimals` digits after the point: (-1234, 2) gives "-12.34".
// `width` pads the digits before the point with zeros.
std::string FixedText(long long scaled, int decimals, int width = 1);

// The two upper-case hexadecimal digits NMEA 0183 puts behind "*": the exclusive-or of every
// character between "$" and "*".
std::string NmeaChecksum(std::string_view body);

// "$" + body + "*" + checksum.
std::string NmeaSentence(std::string_view body);

// An NMEA latitude or longitude: "ddmm.mmmmm" (or "dddmm.mmmmm"), its hemisphere letter, and
// the decimal degrees a reader makes of the two, signed by the hemisphere.
struct NmeaAngle {
    std::string text;
    char hemisphere = 'N';
    double degrees = 0.0;
};
NmeaAngle NmeaLatitude(double latitude, int minuteDecimals);
NmeaAngle NmeaLongitude(double longitude, int minuteDecimals);

// Seconds since midnight as "hhmmss.ss".
std::string NmeaTime(double secondsOfDay);

}  // namespace pelm::sim
