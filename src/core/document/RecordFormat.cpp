#include "document/RecordFormat.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "document/LogFile.h"
#include "document/PelmData.h"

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

// Digits of value, least significant last, ending at end of a scratch buffer; two at a time.
char* Digits(char* end, std::uint64_t value, int atLeast) {
    char* begin = end;
    while (value >= 100) {
        const std::size_t pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        begin -= 2;
        begin[0] = kPairs[pair];
        begin[1] = kPairs[pair + 1];
    }
    if (value >= 10) {
        const std::size_t pair = static_cast<std::size_t>(value) * 2;
        begin -= 2;
        begin[0] = kPairs[pair];
        begin[1] = kPairs[pair + 1];
    } else {
        *--begin = static_cast<char>('0' + value);
    }
    while (end - begin < atLeast) *--begin = '0';
    return begin;
}

}  // namespace

char* PutFixed(char* out, double value, int width, int precision) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (precision < 0 || precision > 8 || biased == 0x7FF || std::fabs(value) >= kFastLimit) {
        // Infinities, NaNs and huge coordinates are rare enough for the library to write.
        const int n = std::snprintf(out, 350, "%*.*f", width, precision, value);
        return out + (n > 0 ? n : 0);
    }
    // value = mantissa * 2^-shift exactly; scaled by 10^precision and rounded half to even on
    // that exact product, as the library rounds.
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int shift = biased == 0 ? 1074 : 1075 - biased;  // above 0 below kFastLimit
    const Product scaled = Product::Of(mantissa, kPow10[precision]);
    std::uint64_t units = 0;
    if (shift < 100) {
        // What the shift drops is above a half when its top bit is set with any bit below it.
        units = scaled.From(shift);
        const bool halfBit = scaled.Bit(shift - 1);
        if (halfBit && (scaled.AnyBelow(shift - 1) || (units & 1) != 0)) ++units;
    }
    char scratch[48];
    char* const end = scratch + sizeof scratch;
    char* begin = end;
    if (precision > 0) {
        begin = Digits(begin, units % kPow10[precision], precision);
        *--begin = '.';
    }
    begin = Digits(begin, units / kPow10[precision], 1);
    if ((bits >> 63) != 0) *--begin = '-';
    return PadTo(out, begin, static_cast<std::size_t>(end - begin), width);
}

char* PutInt(char* out, long value, int width) {
    char scratch[32];
    char* const end = scratch + sizeof scratch;
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    char* begin = Digits(end, magnitude, 1);
    if (negative) *--begin = '-';
    return PadTo(out, begin, static_cast<std::size_t>(end - begin), width);
}

bool CPelmData::AppendRecord(CLogFile& file) const {
    const LogRecordBytes bytes = ToBytes();
    return file.Append(bytes);
}

bool CPelmData::ReadRecord(CLogFile& file) {
    LogRecordBytes block{};
    if (file.Read(block) != kLogRecordSize) return false;
    for (;;) {
        FromBytes(block);
        if (IsValid()) return true;
        std::memmove(block.data(), block.data() + 1, kLogRecordSize - 1);
        if (file.Read(std::span(block).last(1)) != 1) return false;
    }
}

std::size_t CPelmData::FormatAscii(char* out) const {
    const LOGRECORD& r = m_record;
    char letter = 0;
    int coordinateWidth = 8;
    int coordinatePrecision = 2;
    switch (r.bType) {
        case REC_DEPTH:
            letter = 'D';
            break;
        case REC_POSITION:
            letter = 'P';
            break;
        case REC_EVENT:
            letter = 'E';
            break;
        case REC_LATLONG:
            letter = 'L';
            coordinateWidth = 12;
            coordinatePrecision = 7;
            break;
        default:
            return 0;
    }
    if (!IsValid()) return 0;
    char* p = out;
    *p++ = letter;
    *p++ = ' ';
    p = PutFixed(p, r.dX, coordinateWidth, coordinatePrecision);
    *p++ = ' ';
    p = PutFixed(p, r.dY, coordinateWidth, coordinatePrecision);
    *p++ = ' ';
    p = PutFixed(p, static_cast<double>(r.fZ), 6, 2);
    *p++ = ' ';
    p = PutFixed(p, r.nValue / 100.0, 6, 2);
    // The fifth number is a place Tidewicker keeps for a second depth; it is always 0.00.
    std::memcpy(p, "   0.00 ", 8);
    p += 8;
    p = PutInt(p, r.bQA, 3);
    *p++ = ' ';
    const SystemTime& t = r.stTime;
    for (std::uint16_t field : {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute}) {
        p = PutInt(p, field, 0);
        *p++ = ' ';
    }
    p = PutFixed(p, t.wSecond + t.wMilliseconds / 1000.0, 6, 2);
    *p++ = '\r';
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}

std::size_t CPelmData::FormatHex(char* out) const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char* p = out;
    char letter = '?';
    switch (m_record.bType) {
        case REC_DEPTH:
            letter = 'D';
            break;
        case REC_POSITION:
            letter = 'P';
            break;
        case REC_LATLONG:
            letter = 'L';
            break;
        case REC_EVENT:
            letter = 'E';
            break;
        default:
            break;
    }
    *p++ = letter;
    *p++ = ' ';
    for (std::uint8_t byte : ToBytes()) {
        // "%2X": a value below 0x10 is padded with a space, not a zero.
        *p++ = byte < 0x10 ? ' ' : kHex[byte >> 4];
        *p++ = kHex[byte & 0x0F];
        *p++ = ' ';
    }
    *p++ = '\r';
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}

bool CPelmData::WriteAscii(std::FILE* out) const {
    char line[kMaxAsciiLineSize];
    const std::size_t length = FormatAscii(line);
    return length == 0 || std::fwrite(line, 1, length, out) == length;
}

bool CPelmData::WriteHex(std::FILE* out) const {
    char line[kHexLineSize];
    const std::size_t length = FormatHex(line);
    return std::fwrite(line, 1, length, out) == length;
}

}  // namespace pelm
