/*
 * Formats numbers and frames for sentences by rounding a value once to an integer in units of its
 * last printed digit, then printing that integer's whole and fractional parts separately. Scaled
 * and FixedText do this for plain values. Angle does it for latitude and longitude and also
 * returns the degrees a reader would get back from the printed digits. NmeaChecksum and
 * NmeaSentence frame a body, and NmeaTime prints a clock time from the same rounded centiseconds.
 */
#include "SentenceText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pelm::sim {

namespace {

// An exponent of zero or less gives 1.
long long PowerOfTen(int exponent) {
    long long p = 1;
    while (exponent-- > 0) p *= 10;
    return p;
}

NmeaAngle Angle(double degrees, int degreeDigits, int minuteDecimals, char positive,
                char negative) {
    const long long unit = PowerOfTen(minuteDecimals);
    // Total minutes are rounded once, so a minute part that would round to 60 carries into the
    // degrees. For 54.33 with 5 decimals: 3259.8 minutes, 325980000 units, 54 whole degrees,
    // remainder 1980000, giving "5419.80000".
    const long long total = Scaled(std::fabs(degrees) * 60.0, minuteDecimals);
    const long long whole = total / (60 * unit);
    const long long minutes = total % (60 * unit);
    char head[32];  // room for any long long, which the optimiser cannot rule out
    std::snprintf(head, sizeof head, "%0*lld", degreeDigits, whole);
    NmeaAngle a;
    a.text = head + FixedText(minutes, minuteDecimals, 2);
    // A value that rounds to zero takes the positive letter, so -0.000001 does not print as "S".
    const bool negativeSide = degrees < 0.0 && total != 0;
    a.hemisphere = negativeSide ? negative : positive;
    // The degrees come from the printed integers, not from the input, so they equal what a reader
    // parses.
    const double read = static_cast<double>(whole) +
                        static_cast<double>(minutes) / static_cast<double>(unit) / 60.0;
    a.degrees = negativeSide ? -read : read;
    return a;
}

}  // namespace

long long Scaled(double value, int decimals) {
    return std::llround(value * static_cast<double>(PowerOfTen(decimals)));
}

std::string FixedText(long long scaled, int decimals, int width) {
    const long long unit = PowerOfTen(decimals);
    const unsigned long long magnitude =
        scaled < 0 ? 0ull - static_cast<unsigned long long>(scaled) : scaled;
    char text[48];
    // The fraction is zero-padded to `decimals` digits: (5, 2) gives "0.05".
    if (decimals == 0) {
        std::snprintf(text, sizeof text, "%s%0*llu", scaled < 0 ? "-" : "", width, magnitude);
    } else {
        std::snprintf(text, sizeof text, "%s%0*llu.%0*llu", scaled < 0 ? "-" : "", width,
                      magnitude / unit, decimals, magnitude % unit);
    }
    return text;
}

std::string NmeaChecksum(std::string_view body) {
    unsigned char sum = 0;
    // Each byte is XORed into the sum: the body "A" gives 0x41, printed as "41".
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char text[3];
    std::snprintf(text, sizeof text, "%02X", sum);
    return text;
}

std::string NmeaSentence(std::string_view body) {
    return "$" + std::string(body) + "*" + NmeaChecksum(body);
}

NmeaAngle NmeaLatitude(double latitude, int minuteDecimals) {
    return Angle(latitude, 2, minuteDecimals, 'N', 'S');
}

NmeaAngle NmeaLongitude(double longitude, int minuteDecimals) {
    return Angle(longitude, 3, minuteDecimals, 'E', 'W');
}

std::string NmeaTime(double secondsOfDay) {
    // The modulo wraps at midnight: 86400.004 s rounds to 8640000 centiseconds and prints
    // "000000.00".
    const long long centiseconds = Scaled(secondsOfDay, 2) % (24LL * 3600 * 100);
    const long long seconds = centiseconds / 100;
    char text[16];
    std::snprintf(text, sizeof text, "%02lld%02lld%02lld.%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60, centiseconds % 100);
    return text;
}

}  // namespace pelm::sim
