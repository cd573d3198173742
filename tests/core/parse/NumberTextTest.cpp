// The number writer against the C library's snprintf, the reference it must match byte for
// byte in every "%*.*f" and "%*d" the texts, the datagram, the record lines and the exports use.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "parse/NumberText.h"

namespace pelm::test {
namespace {

struct Conversion {
    int width;
    int precision;
};

// Every width and precision the program writes a real with.
constexpr Conversion kUsed[] = {
    {8, 2}, {12, 7}, {6, 2},  // record lines
    {0, 2}, {0, 3},  {0, 8},  // exports: depths, grid and geographic coordinates
    {5, 2}, {3, 0},  {4, 1},  // datagram and depth texts
    {0, 6}, {0, 1},           // position text
};

// The C library's text as glibc writes it: the Windows runtime drops a NaN's sign, which the
// writer keeps on every system.
std::string Library(double value, int width, int precision) {
    char text[kFixedRoom + 64];
    const bool signedNan = std::isnan(value) && std::signbit(value);
    const int n = std::snprintf(text, sizeof text, "%*.*f", width, precision,
                                signedNan ? std::fabs(value) : value);
    std::string written(text, static_cast<std::size_t>(n));
    if (signedNan) written.insert(written.find('n'), 1, '-');
    if (signedNan && written.front() == ' ') written.erase(0, 1);
    return written;
}

std::string Written(double value, int width, int precision) {
    char text[kFixedRoom + 64];
    return std::string(text, PutFixed(text, value, width, precision));
}

std::string WrittenInt(long value, int width) {
    char text[64];
    return std::string(text, PutInt(text, value, width));
}

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(NumberText, HandWorkedTextsAndTheLibraryAgree) {
    // Worked out by hand from the binary values: a tie rounds to even only when it is exact.
    const struct {
        double value;
        int width, precision;
        const char* text;
    } worked[] = {
        {0.125, 0, 2, "0.12"},     // exactly 1/8: a true tie, to even
        {0.375, 0, 2, "0.38"},     // exactly 3/8: to even upward
        {2.675, 0, 2, "2.67"},     // held as 2.67499999...
        {1.005, 0, 2, "1.00"},     // held as 1.00499999...
        {0.5, 3, 0, "  0"},        // ties at no decimals: to even
        {1.5, 3, 0, "  2"},        //
        {2.5, 3, 0, "  2"},        //
        {-0.4, 3, 0, " -0"},       // the sign stays on a value rounded to zero
        {-0.001, 0, 2, "-0.00"},   //
        {-0.0, 5, 2, "-0.00"},     //
        {9.995, 5, 2, " 9.99"},    // held as 9.99499999...
        {99.995, 5, 2, "100.00"},  // held as 99.99500000000000455
        {kNan, 0, 2, "nan"},
        {-kNan, 6, 2, "  -nan"},
        {kInf, 8, 2, "     inf"},
        {-kInf, 0, 8, "-inf"},
        {5e-324, 12, 7, "   0.0000000"},
        {1e22, 0, 0, "10000000000000000000000"},
        {1e23, 0, 0, "99999999999999991611392"},
        {9007199254740993.0, 0, 1, "9007199254740992.0"},  // 2^53 + 1 is held as 2^53
    };
    for (const auto& c : worked) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Library(c.value, c.width, c.precision), c.text);
        EXPECT_EQ(Written(c.value, c.width, c.precision), c.text);
    }
}

TEST(NumberText, HandPickedValuesAsTheLibraryWritesThem) {
    const double picked[] = {
        0.0, -0.0, 0.125, -0.125, 0.375, 2.675, -2.675, 1.005, 0.045, 1.0000005, 179.99999995, 0.5,
        1.5, 2.5, -0.5, 9.5, 99.5, 999.5, 9.995, 99.995, 9.9999999949999, 0.00000001, 0.000000005,
        0.000000015, 0.000000025, -0.001, -0.004, -0.005, -0.4, 0.05, 0.25,
        std::nextafter(0.125, 0.0), std::nextafter(0.125, 1.0), std::nextafter(2.5, 0.0),
        std::nextafter(2.5, 3.0), std::nextafter(0.000000005, 0.0),
        std::nextafter(0.000000005, 1.0),
        // Around the word sizes and the limit of the quick path.
        4294967295.5, 4294967296.0, 9999999999.995, std::nextafter(1e10, 0.0), 1e10,
        std::nextafter(1e10, 2e10), -1e10, 10000000000.125, 10000000000.5, 10000000001.5,
        12345678901.375, 123456789012.345, 999999999999.995, 18446744073709551615.0,
        9007199254740992.0, 9007199254740994.0, 1.5e15, 123456789.123456789, 1e16, 1e17, 1e22, 1e23,
        // The ends of the doubles.
        1e300, -1e300, 1e308, -1e308, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, 5e-324, -5e-324,
        2.2250738585072009e-308, 1e-300, kInf, -kInf, kNan, -kNan,
        std::bit_cast<double>(std::uint64_t{0x7FF0000000000001}),  // a signalling NaN
        std::bit_cast<double>(std::uint64_t{0xFFF8000000000001}),  // a negative NaN, payload
        // Depths, coordinates and angles as the logger sees them.
        12.345, -1.5, 52.25, 545.4, 4807.038, 11.516666666666667, 48.1173, 500000.005, 6200000.125,
        -0.05, 360.0, -179.5};
    for (double value : picked) {
        for (const Conversion c : kUsed) {
            EXPECT_EQ(Written(value, c.width, c.precision), Library(value, c.width, c.precision))
                << "%" << c.width << "." << c.precision << "f of " << std::hexfloat << value;
        }
    }

    const long integers[] = {0,    1,   -1,    9,       10,      99,       100,
                             -100, 255, 65535, INT_MAX, INT_MIN, LONG_MAX, LONG_MIN};
    for (long value : integers) {
        for (int width : {0, 3}) {
            char text[64];
            const int n = std::snprintf(text, sizeof text, "%*ld", width, value);
            EXPECT_EQ(WrittenInt(value, width), std::string(text, static_cast<std::size_t>(n)))
                << "%" << width << "d of " << value;
        }
    }
}

// Ten million values through every width and precision the program uses: arbitrary bit
// patterns (NaNs, infinities, subnormals and huge values among them) and decimals such as
// instruments and receivers send, many of them a tie or next to one in the decimal they have.
TEST(NumberText, TenMillionRandomValuesAsTheLibraryWritesThem) {
    constexpr long kValues = 10'000'000;
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> decimals(0, 10);
    std::uniform_int_distribution<int> magnitude(0, 12);
    const double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    long failures = 0;
    for (long i = 0; i < kValues && failures < 20; ++i) {
        double value = 0.0;
        if (i % 4 == 0) {
            value = std::bit_cast<double>(random());
        } else {
            // Digits over a power of ten; a final 5 makes a decimal tie at one place fewer.
            const int places = decimals(random);
            auto digits = static_cast<std::int64_t>(
                random() % static_cast<std::uint64_t>(kPow10[magnitude(random)]));
            if (i % 4 == 1) digits = digits * 10 + 5;
            value = static_cast<double>(digits) / kPow10[places];
            if ((random() & 1) != 0) value = -value;
        }
        for (const Conversion c : kUsed) {
            const std::string written = Written(value, c.width, c.precision);
            const std::string library = Library(value, c.width, c.precision);
            if (written != library) {
                ++failures;
                ADD_FAILURE() << "%" << c.width << "." << c.precision << "f of " << std::hexfloat
                              << value << ": \"" << written << "\", the library \"" << library
                              << '"';
            }
        }
    }
}

}  // namespace
}  // namespace pelm::test
