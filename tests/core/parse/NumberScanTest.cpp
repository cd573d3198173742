/*
 * Checks that ScanReal and ScanInt agree with sscanf's %lf and %d on success, on the value's bits
 * and on how many characters each consumes. Each text is scanned four ways, by the library and by
 * the scanner, each as a real and as an integer. The results are compared as Scan records, the
 * reals through SameReal, which loosens only on Windows. Inputs come from a hand-picked list of
 * edge cases and from 300,000 random strings. Two further tests check that a position carries from
 * one scan to the next and that the end of a string_view stops a number.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "parse/NumberScan.h"

namespace pelm::test {
namespace {

// What the C library makes of the text: success, the value's bits and how much it consumed.
struct Scan {
    // A failure returns a default Scan, so bits and consumed stay 0 and any two failures compare
    // equal.
    bool ok = false;
    std::uint64_t bits = 0;
    std::size_t consumed = 0;
    // Defaulted equality compares ok, bits and consumed together.
    bool operator==(const Scan&) const = default;
};

std::string Show(const Scan& s) {
    return s.ok ? "ok bits=" + std::to_string(s.bits) + " consumed=" + std::to_string(s.consumed)
                : "fail";
}

Scan LibraryReal(const std::string& text) {
    double value = 0.0;
    int consumed = 0;
    // %n stores the characters consumed and is not counted in the return value, so success is
    // exactly one conversion.
    if (std::sscanf(text.c_str(), "%lf%n", &value, &consumed) != 1) return {};
    // The bits are compared rather than the double, so -0 differs from 0 and a NaN compares by its
    // pattern.
    return {true, std::bit_cast<std::uint64_t>(value), static_cast<std::size_t>(consumed)};
}

Scan OurReal(const std::string& text) {
    std::size_t pos = 0;
    double value = 0.0;
    // pos starts at 0 and ends where the scan stopped, the same count %n reports.
    if (!ScanReal(text, pos, value)) return {};
    return {true, std::bit_cast<std::uint64_t>(value), pos};
}

Scan LibraryInt(const std::string& text) {
    int value = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%d%n", &value, &consumed) != 1) return {};
    // The int passes through uint32 so a negative value has a fixed pattern: -1 is stored as
    // 4294967295.
    return {true, static_cast<std::uint32_t>(value), static_cast<std::size_t>(consumed)};
}

Scan OurInt(const std::string& text) {
    std::size_t pos = 0;
    int value = 0;
    if (!ScanInt(text, pos, value)) return {};
    return {true, static_cast<std::uint32_t>(value), pos};
}

// The scanner rounds every decimal exactly. The C library of mingw-w64 rounds some with more
// than 17 significant digits to the neighbour of the nearest double, so there the library is
// trusted to the last bit but one; elsewhere it rounds exactly, as the scanner does.
bool SameReal(const Scan& ours, const Scan& library) {
#ifdef _WIN32
    if (ours.ok && library.ok && ours.consumed == library.consumed) {
        // When both succeed over the same text, bit patterns up to one apart pass; for doubles of
        // one sign that is one step to the neighbouring double.
        return (ours.bits > library.bits ? ours.bits - library.bits : library.bits - ours.bits) <=
               1;
    }
#endif
    // Everywhere else, and for any failure, all three fields must match exactly.
    return ours == library;
}

void ExpectAgreement(const std::string& text) {
    const Scan real = LibraryReal(text);
    // Show spells out both results, so a failure reports the bits and consumed counts rather than
    // an unreadable struct.
    EXPECT_PRED2(SameReal, OurReal(text), real)
        << "%lf of \"" << text << "\": library " << Show(real) << ", ours " << Show(OurReal(text));
    const Scan integer = LibraryInt(text);
    // The same text also goes through %d, so "12.34" checks that the integer stops at the point
    // and consumes 2.
    EXPECT_EQ(OurInt(text), integer)
        << "%d of \"" << text << "\": library " << Show(integer) << ", ours " << Show(OurInt(text));
}

TEST(NumberScan, AgreesWithTheLibraryOnTheAwkwardCases) {
    // Covers leading whitespace including \v and \f, lone signs and points, exponent marks without
    // digits, hex forms, inf and nan spellings, values past the double and int ranges, and bytes
    // outside ASCII. Whatever the library returns for each is the expected answer.
    const std::vector<std::string> cases = {"",
                                            " ",
                                            "\t\r\n\v\f 7",
                                            "12.34",
                                            "  -12.34xyz",
                                            "+5",
                                            "-",
                                            "+",
                                            "+x",
                                            "- 5",
                                            ".",
                                            "-.5",
                                            "1.",
                                            ".e5",
                                            "1.e5",
                                            "1e",
                                            "1ex",
                                            "1e+",
                                            "1e+x",
                                            "1e-",
                                            "1E2x",
                                            "1e5.5",
                                            "1..2",
                                            "1e+-5",
                                            "00012",
                                            "-0",
                                            "-0.0",
                                            "0.000",
                                            "12,34",
                                            "12 34",
                                            "1.5e-3",
                                            "9007199254740993",
                                            "12345678901234567890",
                                            "0.1234567890123456789012",
                                            "1e22",
                                            "1e23",
                                            "123456789e-22",
                                            "1e400",
                                            "-1e400",
                                            "1e-400",
                                            "4.9e-324",
                                            "2.4703282292062327e-324",
                                            "1.7976931348623157e308",
                                            "1.7976931348623159e308",
                                            "1e0000000000000000000000005",
                                            "0x",
                                            "0xg",
                                            "0x1p3",
                                            "0X1.8P1",
                                            "0x.8",
                                            "0xp3",
                                            "0x1p",
                                            "0x1pz",
                                            "-0x10",
                                            "inf",
                                            "-inf",
                                            "iNf",
                                            "in",
                                            "infinit",
                                            "infinity",
                                            "nan",
                                            "-nan",
                                            "nan(12)",
                                            "nan(",
                                            "nanx",
                                            "n",
                                            "99999999999",
                                            "-99999999999",
                                            "2147483647",
                                            "2147483648",
                                            "-2147483649",
                                            "9223372036854775807",
                                            "9223372036854775808",
                                            "-9223372036854775808",
                                            "-9223372036854775809",
                                            "99999999999999999999999",
                                            "-99999999999999999999999",
                                            "\xB0"
                                            "5",
                                            "5\xB0"};
    for (const std::string& text : cases) ExpectAgreement(text);
}

// Random text from the characters that matter to a number, and long digit runs with
// exponents that test the rounding.
TEST(NumberScan, AgreesWithTheLibraryOnRandomText) {
    std::mt19937 random(20240611);
    // Digits 0 and 1, points, signs and exponent letters appear more than once, so number-shaped
    // runs turn up more often than an even alphabet would give.
    const std::string alphabet = "0123456789000111.....++--eEeExXinfaINF ,*\t$\xB0";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // Lengths start at 0, so the empty string is among the inputs.
    std::uniform_int_distribution<int> length(0, 14);
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += alphabet[pick(random)];
        ExpectAgreement(text);
        // Stops at the first disagreement, so a single fault gives one report instead of
        // thousands.
        if (HasFailure()) return;
    }

    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> digits(1, 24);
    std::uniform_int_distribution<int> exponent(-340, 320);
    for (int i = 0; i < 100000; ++i) {
        // Odd i get a leading minus.
        std::string text = i % 2 ? "-" : "";
        for (int n = digits(random); n > 0; --n) text += static_cast<char>('0' + digit(random));
        // Every third string gets a point just past its middle; with a leading "-" the middle
        // shifts by one.
        if (i % 3 == 0) text.insert(text.size() / 2 + 1, ".");
        // Three in four get an exponent. The raw exponent of -340 to 320 is divided by 20 unless i
        // is a multiple of 5, so most exponents lie in -17 to 16, while every fifth string can
        // reach toward the ends of the double range, as "e-340" does.
        if (i % 4 != 0) text += "e" + std::to_string(exponent(random) / (i % 5 == 0 ? 1 : 20));
        ExpectAgreement(text);
        if (HasFailure()) return;
    }
}

TEST(NumberScan, ContinuesWhereTheLastNumberStopped) {
    const std::string text = "5 1ex 3";
    std::size_t pos = 0;
    int first = 0;
    double second = 0.0;
    double third = 0.0;
    ASSERT_TRUE(ScanInt(text, pos, first));
    ASSERT_TRUE(ScanReal(text, pos, second));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 1.0);
    // The exponent mark went with the 1; "x" ends the scan, and a failed scan moves nothing.
    EXPECT_EQ(pos, 4U);
    EXPECT_FALSE(ScanReal(text, pos, third));
    EXPECT_EQ(pos, 4U);
    // The output variable keeps its earlier value after a failed scan, just as pos does.
    EXPECT_EQ(third, 0.0);
}

TEST(NumberScan, TheEndOfTheTextEndsTheNumber) {
    const std::string line = "12.3456";
    std::size_t pos = 0;
    double value = 0.0;
    // The view ends after "12.3". The scanner must stop there and not read on into the "456" that
    // follows in the same string; the result is 12.3 with 4 characters consumed.
    ASSERT_TRUE(ScanReal(std::string_view(line).substr(0, 4), pos, value));
    EXPECT_EQ(value, 12.3);
    EXPECT_EQ(pos, 4U);
}

}  // namespace
}  // namespace pelm::test
