#include "parse/PositionNumbers.h"

#include <cmath>
#include <cstddef>

#include "parse/NumberScan.h"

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

}  // namespace

PositionNumbers ExtractPositionNumbers(std::string_view line) {
    PositionNumbers numbers;
    const std::size_t n = line.size();
    std::size_t at = 0;
    while (numbers.count < kPositionSlots) {
        while (at < n && !IsNumberChar(line[at])) ++at;
        if (at >= n) break;
        double value = 0.0;
        // Every byte that is not a number character is a blank in the library's reading, "e"
        // too, so a number here never goes on into an exponent.
        if (!ScanDecimal(line, at, value, DecimalForm::WithoutExponent)) break;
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
