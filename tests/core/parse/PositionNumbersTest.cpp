#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "parse/PositionNumbers.h"
#include "support/Visible.h"

namespace pelm::test {
namespace {

std::vector<double> Numbers(const std::string& line) {
    const PositionNumbers n = ExtractPositionNumbers(line);
    return {n.values.begin(), n.values.begin() + n.count};
}

// The reading by the letter: blank every character that is not one of "1234567890.+-", then let
// the C library read "%lf" after "%lf" until it fails or twelve are read.
std::vector<double> LibraryNumbers(const std::string& line) {
    std::string blanked = line;
    for (char& c : blanked) {
        if (std::string_view("1234567890.+-").find(c) == std::string_view::npos) c = ' ';
    }
    std::vector<double> numbers;
    const char* p = blanked.c_str();
    double value = 0.0;
    int consumed = 0;
    while (numbers.size() < 12 && std::sscanf(p, "%lf%n", &value, &consumed) == 1) {
        numbers.push_back(value);
        p += consumed;
    }
    return numbers;
}

std::string Bits(const std::vector<double>& numbers) {
    std::string text;
    for (const double v : numbers) {
        char item[64];
        std::snprintf(item, sizeof item, "%a ", v);
        text += item;
    }
    return text;
}

TEST(PositionNumbers, ReadsNumbersAsTheLibraryReadsTheBlankedSentence) {
    const std::string nines(400, '9');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    const struct {
        std::string line;
        std::vector<double> numbers;
    } cases[] = {
        {"$GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,*47",
         {123519, 4807.038, 1131.0, 4, 8, 0.9, 545.4, 46.9, 47}},
        {"1.2.3", {1.2, 0.3}},
        {"12-3", {12, -3}},
        {"1 - 2 3", {1}},  // a lone sign ends the reading
        {"1 . 2 3", {1}},  // so does a lone point
        {"1 +-2 3", {1}},
        {"5. .5 -.5 +7", {5, 0.5, -0.5, 7}},
        {"37=10.0 38=20.0 39=3.0", {37, 10, 38, 20, 39, 3}},
        {"1e5 0x10 inf", {1, 5, 0, 10}},  // letters separate: no exponents, hex or infinities
        {"", {}},
        {"no digits at all", {}},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 14", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"-0", {-0.0}},
        {"00012.50000", {12.5}},
        {"12345678901234567890.123", {12345678901234567890.123}},
        {"0.1234567890123456789012345", {0.1234567890123456789012345}},
        {nines, {HUGE_VAL}},
        {tiny, {0.0}},
        {std::string("7\0"
                     "8",
                     3),
         {7, 8}},  // a NUL byte separates like any other byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bits(Numbers(c.line)), Bits(c.numbers)) << "line \"" << Visible(c.line) << '"';
        EXPECT_EQ(Bits(Numbers(c.line)), Bits(LibraryNumbers(c.line)))
            << "line \"" << Visible(c.line) << '"';
    }
}

TEST(PositionNumbers, AgreesWithTheLibraryOnRandomSentences) {
    // Sentence characters, number characters in awkward runs, and bytes of every kind.
    const std::string alphabet = "0123456789....++--,,,  *=NEWSabcxe\t\r";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 90);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const int size = length(random);
        for (int i = 0; i < size; ++i) {
            line += n % 4 == 3 ? static_cast<char>(anyByte(random))
                               : alphabet[static_cast<std::size_t>(pick(random))];
        }
        // The library stops at a NUL; the blanked copy has none.
        std::string forLibrary = line;
        for (char& c : forLibrary) {
            if (c == '\0') c = ' ';
        }
        ASSERT_EQ(Bits(Numbers(line)), Bits(LibraryNumbers(forLibrary)))
            << "line \"" << Visible(line) << '"';
    }
}

TEST(PositionNumbers, UnfilledSlotsReadZero) {
    const PositionNumbers n = ExtractPositionNumbers("5 6");
    EXPECT_EQ(n.count, 2);
    EXPECT_EQ(n.Slot(1), 5);
    EXPECT_EQ(n.Slot(2), 6);
    for (const int position : {0, -1, 3, 12, 13, 1 << 30}) {
        EXPECT_EQ(n.Slot(position), 0.0) << "position " << position;
    }
}

TEST(PositionNumbers, NmeaDegreesAndMinutesBecomeDecimalDegrees) {
    const struct {
        double nmea;
        double degrees;
    } cases[] = {
        {4807.038, 48.1173}, {1131.0, 11.516666667}, {1059.4, 10.99},       {0.0, 0.0},
        {18000.0, 180.0},    {59.99, 0.999833333},   {-4807.038, -48.1173},  // toward zero: the
                                                                             // minutes keep the
                                                                             // sign of the degrees
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(NmeaToDegrees(c.nmea), c.degrees, 1e-9) << "NMEA " << c.nmea;
    }
}

}  // namespace
}  // namespace pelm::test
