/*
 * Checks CPelmData's 40-byte log record: the little-endian layout each setter leaves, the round
 * trip through ToBytes and FromBytes, how depths become whole centimetres and heave a float, and
 * which date, time and type values IsValid accepts. Each expected record is kJune14Bytes for the
 * 16 time bytes followed by the 24 data bytes that fill should produce, written out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "document/PelmData.h"

namespace pelm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields run year, month, weekday, day, hour, minute, second, milliseconds, so 4 is the weekday
// and 14 the day; 250 ms becomes 0xFA 0x00 in the last two time bytes.
const UtcTime kJune14 = {2018, 6, 4, 14, 9, 5, 7, 250};  // Thursday 14 June 2018 09:05:07.250

// Copies the fixed-size record bytes into a vector so EXPECT_EQ can compare them with the
// hand-built expectations and print any difference.
Bytes BytesOf(const CPelmData& record) {
    const LogRecordBytes b = record.ToBytes();
    return Bytes(b.begin(), b.end());
}

// The time fields of kJune14, little-endian, as the first 16 bytes of every record.
const Bytes kJune14Bytes = {0xE2, 0x07, 0x06, 0x00, 0x04, 0x00, 0x0E, 0x00,
                            0x09, 0x00, 0x05, 0x00, 0x07, 0x00, 0xFA, 0x00};

// Takes its first argument by value so the copy can be extended and returned while the shared
// constants stay untouched.
Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PelmData, EachFillLaysOutItsFortyBytes) {
    const LogRecordBytes made = CPelmData(kJune14).ToBytes();
    EXPECT_EQ(Bytes(made.begin(), made.begin() + 16), kJune14Bytes);

    // 12.345 m is stored truncated to 1234 cm, 0x04D2, low byte first; the quality value 356 keeps
    // only its low byte, 100.
    CPelmData depth;
    depth.SetDepth(12.345, 3.0, -1.0, 0.5, 356, kJune14);
    EXPECT_EQ(BytesOf(depth),
              Join(kJune14Bytes, {
                                     0,    0,    0, 0,    0, 0, 0x08, 0x40,  // pitch 3.0
                                     0,    0,    0, 0,    0, 0, 0xF0, 0xBF,  // roll -1.0
                                     0,    0,    0, 0x3F,                    // heave 0.5
                                     0xD2, 0x04,                             // 1234 cm
                                     0x10,                                   // D
                                     0x64,                                   // QA 356 & 0xFF
                                 }));

    CPelmData position;
    position.SetDepth(1.0, 1.0, 1.0, 1.0, 9, kJune14);
    // Filling a position over a depth replaces everything: the expected QA byte is 0, not the
    // earlier 9, and -0.5 m becomes -50 cm, 0xFFCE in two's complement.
    position.SetPosition(-1.5, 52.25, 10.0, true, kJune14);
    position.SetPositionDepth(-0.5);
    EXPECT_EQ(BytesOf(position),
              Join(kJune14Bytes, {
                                     0,    0,    0,    0,    0, 0,    0xF8, 0xBF,  // -1.5
                                     0,    0,    0,    0,    0, 0x20, 0x4A, 0x40,  // 52.25
                                     0,    0,    0x20, 0x41,                       // 10.0
                                     0xCE, 0xFF,                                   // -50 cm
                                     0x21,                                         // L
                                     0x00,
                                 }));
    // A second fill without the flag gives REC_POSITION and puts the value field back to 0,
    // dropping the depth set before.
    position.SetPosition(1.0, 2.0, 3.0, false, kJune14);
    EXPECT_EQ(position.Record().bType, REC_POSITION);
    EXPECT_EQ(position.Record().nValue, 0);

    CPelmData event;
    event.SetDepth(1.0, 1.0, 1.0, 1.0, 9, kJune14);
    // 65535 lands in the signed 16-bit value field as 0xFFFF, and the 20 data bytes that SetDepth
    // had filled must be zero again.
    event.SetEvent(65535, kJune14);
    Bytes expected = Join(kJune14Bytes, Bytes(20, 0));
    expected.insert(expected.end(), {0xFF, 0xFF, 0x80, 0x00});
    EXPECT_EQ(BytesOf(event), expected);
}

TEST(PelmData, BytesReadBackIntoTheSameRecord) {
    CPelmData written;
    // Every value survives exactly: -7.25 m is a whole -725 cm, -0.125 fits a float, and pitch and
    // roll are doubles, so 1/3 and -2e-9 come back bit for bit.
    written.SetDepth(-7.25, 1.0 / 3.0, -2.0e-9, -0.125, 77, kJune14);
    CPelmData read;
    read.FromBytes(written.ToBytes());
    EXPECT_EQ(read.ToBytes(), written.ToBytes());
    double depth = 0;
    double pitch = 0;
    double roll = 0;
    double heave = 0;
    int qa = 0;
    read.GetDepth(depth, pitch, roll, heave, qa);
    EXPECT_EQ(depth, -7.25);
    EXPECT_EQ(pitch, 1.0 / 3.0);
    EXPECT_EQ(roll, -2.0e-9);
    EXPECT_EQ(heave, -0.125);
    EXPECT_EQ(qa, 77);
}

TEST(PelmData, DepthIsWholeCentimetresSaturatingAtTheSixteenBitRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double depth;
        std::int16_t centimetres;
    } cases[] = {
        {12.345, 1234},    {-0.5, -50},    {0.009, 0},        {-0.009, 0},  {327.675, 32767},
        {327.68, 32767},   {400.0, 32767}, {1e300, 32767},    {inf, 32767}, {-327.685, -32768},
        {-1000.0, -32768}, {-inf, -32768}, {std::nan(""), 0},
    };
    // SetDepth and SetPositionDepth must convert alike: truncation toward zero, so ±0.009 give 0,
    // then clamping to 16 bits, so 327.675 gives 32767 and -327.685 gives -32768; infinities clamp
    // and NaN gives 0.
    for (const auto& c : cases) {
        CPelmData record;
        record.SetDepth(c.depth, 0, 0, 0, 0, kJune14);
        EXPECT_EQ(record.Record().nValue, c.centimetres) << "depth " << c.depth;
        record.SetPositionDepth(c.depth);
        EXPECT_EQ(record.Record().nValue, c.centimetres) << "position depth " << c.depth;
    }
    CPelmData record;
    record.SetDepth(12.345, 0, 0, 0, 0, kJune14);
    double depth = 0;
    double unused = 0;
    int qa = 0;
    // GetDepth divides the stored centimetres by 100, so 12.345 reads back as 12.34.
    record.GetDepth(depth, unused, unused, unused, qa);
    EXPECT_EQ(depth, 12.34);
}

TEST(PelmData, HeaveBeyondSinglePrecisionBecomesInfinite) {
    CPelmData record;
    // Heave is held as a float; 1e300 is past the float range and becomes +infinity, and the z of
    // a position goes the same way to -infinity.
    record.SetDepth(1.0, 0, 0, 1e300, 0, kJune14);
    EXPECT_EQ(record.Record().fZ, std::numeric_limits<float>::infinity());
    record.SetPosition(0, 0, -1e300, false, kJune14);
    EXPECT_EQ(record.Record().fZ, -std::numeric_limits<float>::infinity());
}

TEST(PelmData, ValidityChecksDateTimeAndType) {
    CPelmData base;
    base.SetDepth(1.0, 0, 0, 0, 100, kJune14);
    ASSERT_TRUE(base.IsValid());

    // Offsets into the record: year 0, month 2, weekday 4, day 6, hour 8, minute 10,
    // second 12, milliseconds 14, type 38.
    const struct {
        std::size_t offset;
        std::uint16_t value;
        bool valid;
    } cases[] = {
        {0, 1989, false}, {0, 1990, true},  {0, 2100, true},  {0, 2101, false}, {2, 0, false},
        {2, 1, true},     {2, 12, true},    {2, 13, false},   {6, 0, false},    {6, 31, true},
        {6, 32, false},   {8, 24, true},    {8, 25, false},   {10, 59, true},   {10, 60, false},
        {12, 59, true},   {12, 60, false},  {14, 9999, true}, {4, 9, true},     {38, 15, false},
        {38, 16, true},   {38, 0x33, true}, {38, 128, true},  {38, 129, false},
    };
    for (const auto& c : cases) {
        // A fresh copy of the valid base for each case, so only the one changed field can decide
        // validity.
        LogRecordBytes bytes = base.ToBytes();
        bytes[c.offset] = static_cast<std::uint8_t>(c.value & 0xFF);
        // The type at offset 38 is a single byte, so only the other fields get a high byte. The
        // cases put the edges at years 1990 and 2100, months 1 and 12, days 1 and 31, hour 24,
        // minute and second 59, types 16 and 128; weekday 9 and 9999 ms still pass.
        if (c.offset != 38) bytes[c.offset + 1] = static_cast<std::uint8_t>(c.value >> 8);
        CPelmData record;
        record.FromBytes(bytes);
        EXPECT_EQ(record.IsValid(), c.valid) << "offset " << c.offset << " value " << c.value;
    }
}

}  // namespace
}  // namespace pelm::test
