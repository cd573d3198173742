#include "parse/NumberScan.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace pelm {

namespace {

// White space as the "C" locale knows it: blank, tab, line feed, vertical tab, form feed, return.
constexpr bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Powers of ten that a double holds exactly: a mantissa below 2^53 scaled by one of them is
// correctly rounded, the same double the library's conversion gives.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
constexpr std::uint64_t kMaxExactMantissa = std::uint64_t{1} << 53;
constexpr int kMaxMantissaDigits = 19;

// The library itself, for the forms the quick path leaves to it.
bool LibraryScanReal(std::string_view text, std::size_t& pos, double& value) {
    const std::string rest(text.substr(pos));
    double converted = 0.0;
    int consumed = 0;
    if (std::sscanf(rest.c_str(), "%lf%n", &converted, &consumed) != 1) return false;
    value = converted;
    pos += static_cast<std::size_t>(consumed);
    return true;
}

std::size_t SkipSpace(const char* s, std::size_t n, std::size_t i) {
    while (i < n && IsSpace(s[i])) ++i;
    return i;
}

// Moves i past a sign, if there is one; true for "-".
bool ReadSign(const char* s, std::size_t n, std::size_t& i) {
    if (i < n && (s[i] == '+' || s[i] == '-')) return s[i++] == '-';
    return false;
}

// One body for both forms, compiled once for each so that neither pays for the other's test on
// every number of every line.
template <DecimalForm form>
bool ScanDecimalAs(std::string_view text, std::size_t& pos, double& value) {
    const char* const s = text.data();
    const std::size_t n = text.size();
    std::size_t i = pos;
    const bool negative = ReadSign(s, n, i);

    const std::size_t digitsBegin = i;
    std::uint64_t mantissa = 0;
    int mantissaDigits = 0;
    int exponent = 0;
    bool anyDigit = false;
    bool quick = true;
    auto addDigit = [&](char digit, bool fraction) {
        anyDigit = true;
        if (mantissa == 0 && digit == '0') {
            if (fraction) --exponent;
        } else if (mantissaDigits < kMaxMantissaDigits) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
            ++mantissaDigits;
            if (fraction) --exponent;
        } else {
            quick = false;
        }
    };
    for (; i < n && IsDigit(s[i]); ++i) addDigit(s[i], false);
    if (i < n && s[i] == '.') {
        ++i;
        for (; i < n && IsDigit(s[i]); ++i) addDigit(s[i], true);
    }
    if (!anyDigit) return false;

    // The library takes an exponent mark and its sign even when no digit follows them.
    if constexpr (form == DecimalForm::WithExponent) {
        if (i < n && Lower(s[i]) == 'e') {
            ++i;
            const bool exponentNegative = ReadSign(s, n, i);
            int written = 0;
            for (; i < n && IsDigit(s[i]); ++i) {
                if (written < 100000) written = written * 10 + (s[i] - '0');
            }
            exponent += exponentNegative ? -written : written;
        }
    }

    double magnitude = 0.0;
    if (mantissa == 0) {
        magnitude = 0.0;
    } else if (quick && mantissa <= kMaxExactMantissa && exponent >= -kMaxExactPower &&
               exponent <= kMaxExactPower) {
        const double m = static_cast<double>(mantissa);
        magnitude = exponent < 0 ? m / kExactPowers[-exponent] : m * kExactPowers[exponent];
    } else {
        const auto [end, ec] = std::from_chars(s + digitsBegin, s + i, magnitude);
        (void)end;
        // Out of range: the library's own overflow and underflow results, from the number's
        // characters alone so that it reads no further than this form does.
        if (ec != std::errc{}) return LibraryScanReal(text.substr(0, i), pos, value);
    }
    value = negative ? -magnitude : magnitude;
    pos = i;
    return true;
}

}  // namespace

bool ScanDecimal(std::string_view text, std::size_t& pos, double& value, DecimalForm form) {
    return form == DecimalForm::WithExponent
               ? ScanDecimalAs<DecimalForm::WithExponent>(text, pos, value)
               : ScanDecimalAs<DecimalForm::WithoutExponent>(text, pos, value);
}

bool ScanReal(std::string_view text, std::size_t& pos, double& value) {
    const char* const s = text.data();
    const std::size_t n = text.size();
    const std::size_t start = SkipSpace(s, n, pos);
    std::size_t i = start;
    ReadSign(s, n, i);
    if (i < n) {
        const char c = Lower(s[i]);
        const bool hex = s[i] == '0' && i + 1 < n && Lower(s[i + 1]) == 'x';
        if (c == 'i' || c == 'n' || hex) return LibraryScanReal(text, pos, value);
    }
    std::size_t at = start;
    if (!ScanDecimalAs<DecimalForm::WithExponent>(text, at, value)) return false;
    pos = at;
    return true;
}

bool ScanInt(std::string_view text, std::size_t& pos, int& value) {
    const char* const s = text.data();
    const std::size_t n = text.size();
    std::size_t i = SkipSpace(s, n, pos);
    const bool negative = ReadSign(s, n, i);
    if (i >= n || !IsDigit(s[i])) return false;

    // The library converts to a long, clamping at its limits, and then keeps the low bits
    // that fit an int.
    constexpr unsigned long long kNegativeLimit = static_cast<unsigned long long>(LONG_MAX) + 1;
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < n && IsDigit(s[i]); ++i) {
        const auto digit = static_cast<unsigned long long>(s[i] - '0');
        if (overflow || magnitude > (kNegativeLimit - digit) / 10) {
            overflow = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    long converted = 0;
    if (negative) {
        converted =
            overflow || magnitude >= kNegativeLimit ? LONG_MIN : -static_cast<long>(magnitude);
    } else {
        converted = overflow || magnitude > static_cast<unsigned long long>(LONG_MAX)
                        ? LONG_MAX
                        : static_cast<long>(magnitude);
    }
    value = static_cast<int>(converted);
    pos = i;
    return true;
}

}  // namespace pelm
