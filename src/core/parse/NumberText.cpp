#include "parse/NumberText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace pelm {

namespace {

// The exact product of a 53-bit mantissa and a power of ten up to 10^8: at most 80 bits, held
// as two 64-bit halves so that every compiler can do it.
struct Product {
    std::uint64_t high;
    std::uint64_t low;

    static Product Of(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
        const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
        const std::uint64_t lowLow = aLow * bLow;
        const std::uint64_t cross = aHigh * bLow + (lowLow >> 32);  // cannot overflow
        const std::uint64_t cross2 = aLow * bHigh + (cross & 0xFFFFFFFFu);
        return {aHigh * bHigh + (cross >> 32) + (cross2 >> 32),
                (cross2 << 32) | (lowLow & 0xFFFFFFFFu)};
    }
    // The bits from `shift` up; the caller knows they fit 64 bits.
    std::uint64_t From(int shift) const {
        if (shift >= 128) return 0;
        if (shift >= 64) return high >> (shift - 64);
        return shift == 0 ? low : (low >> shift) | (high << (64 - shift));
    }
    bool Bit(int n) const { return n < 128 && ((n < 64 ? low >> n : high >> (n - 64)) & 1) != 0; }
    // Whether any bit below n is set.
    bool AnyBelow(int n) const {
        if (n <= 0) return false;
        if (n <= 64)
            return (low & (n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1)) != 0;
        return low != 0 ||
               (n >= 128 ? high != 0 : (high & ((std::uint64_t{1} << (n - 64)) - 1)) != 0);
    }
    // The bits from `shift` (below 128) up, rounded half to even as the library rounds.
    Product RoundedFrom(int shift) const {
        if (shift == 0) return *this;
        Product units{shift >= 64 ? 0 : high >> shift,
                      shift >= 64 ? high >> (shift - 64) : (low >> shift) | (high << (64 - shift))};
        if (Bit(shift - 1) && (AnyBelow(shift - 1) || (units.low & 1) != 0)) {
            if (++units.low == 0) ++units.high;
        }
        return units;
    }
};

constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};
// Below this magnitude the scaled value fits 64 bits at up to 8 decimals.
constexpr double kFastLimit = 1e10;

char* PadTo(char* out, const char* text, std::size_t length, int width) {
    for (int pad = width - static_cast<int>(length); pad > 0; --pad) *out++ = ' ';
    std::memcpy(out, text, length);
    return out + length;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The `count` digits of value (below 10^count), ending at end.
void PutDigits(char* end, std::uint64_t value, int count) {
    for (; count > 0; --count, value /= 10) *--end = static_cast<char>('0' + value % 10);
}

// A number from its sign, its whole units and its decimals (below 10^precision), written in
// place at the right of width, two digits at a time.
char* PutNumber(char* out, bool negative, std::uint64_t whole, std::uint64_t decimals,
                int precision, int width) {
    int wholeDigits = 1;
    for (std::uint64_t rest = whole; rest >= 10; rest /= 10) ++wholeDigits;
    const int length = (negative ? 1 : 0) + wholeDigits + (precision > 0 ? precision + 1 : 0);
    if (width > length) {
        std::memset(out, ' ', static_cast<std::size_t>(width - length));
        out += width - length;
    }
    char* const end = out + length;
    char* p = end;
    if (precision > 0) {
        int left = precision;
        for (; left >= 2; left -= 2) {
            p -= 2;
            std::memcpy(p, kPairs + decimals % 100 * 2, 2);
            decimals /= 100;
        }
        if (left == 1) *--p = static_cast<char>('0' + decimals);
        *--p = '.';
    }
    for (; whole >= 100; whole /= 100) {
        p -= 2;
        std::memcpy(p, kPairs + whole % 100 * 2, 2);
    }
    if (whole >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + whole * 2, 2);
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    if (negative) *--p = '-';
    return end;
}

// From 10^10 up a value scaled to its decimals needs more than 64 bits: up to 2^53 * 10^8 *
// 2^971, some 1,050 bits. Held as 32-bit limbs, least significant first.
class LargeUnits {
  public:
    // mantissa * 10^precision * 2^exponent, rounded half to even to whole units.
    LargeUnits(std::uint64_t mantissa, int precision, int exponent) {
        Product scaled = Product::Of(mantissa, kPow10[precision]);
        if (exponent < 0) scaled = scaled.RoundedFrom(-exponent);
        m_limb[0] = static_cast<std::uint32_t>(scaled.low);
        m_limb[1] = static_cast<std::uint32_t>(scaled.low >> 32);
        m_limb[2] = static_cast<std::uint32_t>(scaled.high);
        m_limb[3] = static_cast<std::uint32_t>(scaled.high >> 32);
        m_size = 4;
        Trim();
        if (exponent > 0) ShiftLeft(exponent);
        Trim();
    }

    // The decimal digits, ending at end; the value is used up.
    char* WriteDigits(char* end) {
        char* begin = end;
        do {
            std::uint64_t rest = 0;
            for (int i = m_size - 1; i >= 0; --i) {
                const std::uint64_t dividend = (rest << 32) | m_limb[i];
                m_limb[i] = static_cast<std::uint32_t>(dividend / kPow10[9]);
                rest = dividend % kPow10[9];
            }
            Trim();
            // The last group is written without its leading zeros.
            int count = 9;
            while (m_size == 0 && count > 1 && rest < kPow10[count - 1]) --count;
            PutDigits(begin, rest, count);
            begin -= count;
        } while (m_size > 0);
        return begin;
    }

  private:
    static constexpr int kLimbs = 36;

    void ShiftLeft(int bits) {
        const int whole = bits / 32;
        const int within = bits % 32;
        std::uint32_t shifted[kLimbs] = {};
        for (int i = 0; i < m_size; ++i) {
            const std::uint64_t moved = std::uint64_t{m_limb[i]} << within;
            shifted[i + whole] |= static_cast<std::uint32_t>(moved);
            shifted[i + whole + 1] |= static_cast<std::uint32_t>(moved >> 32);
        }
        m_size += whole + 1;
        std::copy(shifted, shifted + m_size, m_limb);
    }
    void Trim() {
        while (m_size > 0 && m_limb[m_size - 1] == 0) --m_size;
    }

    std::uint32_t m_limb[kLimbs] = {};
    int m_size = 0;
};

}  // namespace

char* PutFixed(char* out, double value, int width, int precision) {
    if (precision < 0 || precision > kMostFixedDecimals) {
        const int n = std::snprintf(out, kFixedRoom, "%*.*f", width, precision, value);
        return out + std::clamp(n, 0, static_cast<int>(kFixedRoom) - 1);
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) {
        const std::string_view text =
            fraction != 0 ? (negative ? "-nan" : "nan") : (negative ? "-inf" : "inf");
        return PadTo(out, text.data(), text.size(), width);
    }
    // value = mantissa * 2^-shift exactly; scaled by 10^precision and rounded half to even on
    // that exact product, as the library rounds.
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int shift = biased == 0 ? 1074 : 1075 - biased;
    if (std::fabs(value) < kFastLimit) {
        std::uint64_t units = 0;
        if (precision <= 3 && shift < 64) {
            // The product fits one word (2^53 * 10^3 < 2^63): what the shift drops decides the
            // rounding, half to even.
            const std::uint64_t scaled = mantissa * kPow10[precision];
            units = scaled >> shift;
            const std::uint64_t dropped = scaled & ((std::uint64_t{1} << shift) - 1);
            const std::uint64_t half = std::uint64_t{1} << (shift - 1);
            if (dropped > half || (dropped == half && (units & 1) != 0)) ++units;
        } else if (shift < 100) {
            // What the shift drops is above a half when its top bit is set with any bit below.
            const Product scaled = Product::Of(mantissa, kPow10[precision]);
            units = scaled.From(shift);
            const bool halfBit = scaled.Bit(shift - 1);
            if (halfBit && (scaled.AnyBelow(shift - 1) || (units & 1) != 0)) ++units;
        }
        return PutNumber(out, negative, units / kPow10[precision], units % kPow10[precision],
                         precision, width);
    }
    char scratch[kFixedRoom + 16];
    char* const end = scratch + sizeof scratch;
    char* begin = LargeUnits(mantissa, precision, -shift).WriteDigits(end);
    // The decimals are the last digits, which are there in full: the value is at least 10^10.
    if (precision > 0) {
        const std::size_t whole = static_cast<std::size_t>(end - begin - precision);
        std::memmove(begin - 1, begin, whole);
        --begin;
        begin[whole] = '.';
    }
    if (negative) *--begin = '-';
    return PadTo(out, begin, static_cast<std::size_t>(end - begin), width);
}

char* PutInt(char* out, long value, int width) {
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    return PutNumber(out, negative, magnitude, 0, 0, width);
}

}  // namespace pelm
