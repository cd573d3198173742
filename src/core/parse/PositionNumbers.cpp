#include "parse/PositionNumbers.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace pelm {

namespace {

// The characters a number can be made of; every other byte separates numbers.
constexpr std::array<bool, 256> MakeNumberChars() {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("1234567890.+-"))
        table[static_cast<unsigned char>(c)] = true;
    return table;
}
constexpr std::array<bool, 256> kNumberChars = MakeNumberChars();

constexpr bool IsNumberChar(char c) {
    return kNumberChars[static_cast<unsigned char>(c)];
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A mantissa below 2^53 divided by one of these exact powers of ten is correctly rounded: the
// same double the library's conversion gives, without its cost on every field of every fix.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
constexpr int kMaxMantissaDigits = 19;

// One number from text[at]: an optional sign, digits, an optional point and more digits, at
// least one digit in all. On success the value is stored and at moves past the number.
bool ReadNumber(std::string_view text, std::size_t& at, double& value) {
    const char* const s = text.data();
    const std::size_t n = text.size();
    std::size_t i = at;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i] == '-';
        ++i;
    }
    const std::size_t digitsBegin = i;
    std::uint64_t mantissa = 0;
    int mantissaDigits = 0;
    int exponent = 0;
    bool anyDigit = false;
    bool wholePartNonZero = false;
    bool exact = true;
    auto addDigit = [&](char digit, bool fraction) {
        anyDigit = true;
        if (mantissa == 0 && digit == '0') {
            if (fraction) --exponent;
        } else if (mantissaDigits < kMaxMantissaDigits) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
            ++mantissaDigits;
            if (fraction) --exponent;
        } else {
            exact = false;
        }
    };
    for (; i < n && IsDigit(s[i]); ++i) {
        wholePartNonZero = wholePartNonZero || s[i] != '0';
        addDigit(s[i], false);
    }
    if (i < n && s[i] == '.') {
        ++i;
        for (; i < n && IsDigit(s[i]); ++i) addDigit(s[i], true);
    }
    if (!anyDigit) return false;

    double magnitude = 0.0;
    if (mantissa == 0) {
        magnitude = 0.0;
    } else if (exact && mantissa <= kMaxExactMantissa && exponent >= -kMaxExactPower) {
        magnitude = static_cast<double>(mantissa) / kExactPowers[-exponent];
    } else {
        const auto result =
            std::from_chars(s + digitsBegin, s + i, magnitude, std::chars_format::fixed);
        // Without an exponent only a run of hundreds of digits leaves the double's range: the
        // library then gives an infinity for a large number and 0 for a tiny one.
        if (result.ec == std::errc::result_out_of_range) {
            magnitude = wholePartNonZero ? HUGE_VAL : 0.0;
        }
    }
    value = negative ? -magnitude : magnitude;
    at = i;
    return true;
}

}  // namespace

PositionNumbers ExtractPositionNumbers(std::string_view line) {
    PositionNumbers numbers;
    const std::size_t n = line.size();
    std::size_t at = 0;
    while (numbers.count < kPositionSlots) {
        while (at < n && !IsNumberChar(line[at])) ++at;
        if (at >= n) break;
        double value = 0.0;
        if (!ReadNumber(line, at, value)) break;
        numbers.values[static_cast<unsigned>(numbers.count)] = value;
        ++numbers.count;
    }
    return numbers;
}

double NmeaToDegrees(double value) {
    const double scaled = value / 100.0;
    const double degrees = std::trunc(scaled);
    const double minutes = (scaled - degrees) * 100.0;
    return degrees + minutes / 60.0;
}

}  // namespace pelm
