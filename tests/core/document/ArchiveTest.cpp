/*
 * Checks the byte layout of CArchive by writing values, comparing the result as hex with what the
 * Hex and ToHex helpers spell out, then reading the same bytes back and requiring that none are
 * left over. The cases cover fixed-size integers, doubles and bytes, counts and string lengths
 * whose prefix widens at set boundaries, wide strings narrowed on reading, and input that is too
 * short or claims too much, all of which must raise ArchiveError with one fixed message. The
 * object-tag tests show that class records and object references share one running index, so
 * writer and reader must meet the same classes in the same order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "document/Archive.h"
#include "support/ArchiveBytes.h"

namespace pelm::test {
namespace {

// Each descriptor carries a class name and a schema number. The tag tests expect both in the class
// record, and a mismatch in either fails on reading.
constexpr ArchiveClass kPoint{"CxyzData", 1};
constexpr ArchiveClass kOther{"Other", 2};

// Text of the given length whose characters differ from their neighbours, so a shifted or
// clipped copy does not compare equal.
std::string Text(std::size_t length) {
    std::string text;
    // The letters cycle through a to z, so equal characters are always 26 apart and a copy shifted
    // by one position never matches.
    for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

// Values are compared as ToHex strings rather than raw bytes, so a failure prints readable hex.
TEST(Archive, IntsDoublesAndBytesAreLittleEndian) {
    const struct {
        std::int32_t value;
        const char* bytes;
    } ints[] = {
        {0, "00 00 00 00"},
        {1600, "40 06 00 00"},
        {-1, "FF FF FF FF"},
        {-180, "4C FF FF FF"},
        {std::numeric_limits<std::int32_t>::min(), "00 00 00 80"},
    };
    // Least significant byte first: 1600 is 0x640, giving 40 06 00 00. In two's complement -180 is
    // 0xFFFFFF4C, giving 4C FF FF FF, and the minimum has only the top bit set, so it ends in 80.
    for (const auto& c : ints) {
        CArchive out;
        out.WriteInt(c.value);
        EXPECT_EQ(ToHex(out.Bytes()), ToHex(Hex(c.bytes))) << c.value;
        const std::string bytes = Hex(c.bytes);
        CArchive in(bytes);
        EXPECT_EQ(in.ReadInt(), c.value);
        // Nothing remaining proves the read took exactly four bytes, no more and no fewer.
        EXPECT_EQ(in.Remaining(), 0u);
    }

    const struct {
        double value;
        const char* bytes;
    } doubles[] = {
        {1.5, "00 00 00 00 00 00 F8 3F"},
        {-2.0, "00 00 00 00 00 00 00 C0"},
        {0.1, "9A 99 99 99 99 99 B9 3F"},  // not a float: kept to the last bit
    };
    // The eight IEEE 754 bytes are also low first, so the sign and exponent byte (3F or C0) comes
    // last. 0.1 must survive exactly, which it would not if it passed through a float.
    for (const auto& c : doubles) {
        CArchive out;
        out.WriteDouble(c.value);
        EXPECT_EQ(ToHex(out.Bytes()), ToHex(Hex(c.bytes))) << c.value;
        const std::string bytes = Hex(c.bytes);
        CArchive in(bytes);
        // Exact equality is intended: the round trip must restore every bit.
        EXPECT_EQ(in.ReadDouble(), c.value);
        EXPECT_EQ(in.Remaining(), 0u);
    }

    // 0xAB is above 127, so reading it back as a signed char would give -171's byte value -85 and
    // fail the comparison.
    CArchive out;
    out.WriteByte(0xAB);
    EXPECT_EQ(ToHex(out.Bytes()), "AB");
    CArchive in(out.Bytes());
    EXPECT_EQ(in.ReadByte(), 0xAB);
}

// A count below 0xFFFF takes two little-endian bytes. From 0xFFFF up the writer emits FF FF as an
// escape, then four bytes, so 0xFFFE is the largest short form and 0xFFFF itself must go long.
TEST(Archive, CountsTakeTheLongFormFromFFFF) {
    const struct {
        std::uint32_t count;
        const char* bytes;
    } cases[] = {
        {0, "00 00"},
        {0x1234, "34 12"},
        {0xFFFE, "FE FF"},
        {0xFFFF, "FF FF FF FF 00 00"},
        {0x12345678, "FF FF 78 56 34 12"},
    };
    for (const auto& c : cases) {
        CArchive out;
        out.WriteCount(c.count);
        EXPECT_EQ(ToHex(out.Bytes()), ToHex(Hex(c.bytes))) << c.count;
        const std::string bytes = Hex(c.bytes);
        CArchive in(bytes);
        EXPECT_EQ(in.ReadCount(), c.count);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

// The length prefix is one byte up to 254. FF escapes to a two-byte length, for example 300 =
// 0x012C giving FF 2C 01. FF FF escapes to a four-byte length.
TEST(Archive, StringLengthsChangeFormAtTheirBoundaries) {
    const struct {
        std::size_t length;
        const char* lengthBytes;
    } cases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF 00"},
        {300, "FF 2C 01"},
        {0xFFFD, "FF FD FF"},
        // 0xFFFE after FF marks the wide form, so an 8-bit string this long takes four bytes.
        {0xFFFE, "FF FF FF FE FF 00 00"},
        {0x10000, "FF FF FF 00 00 01 00"},
    };
    for (const auto& c : cases) {
        // Tags every failure in the loop with the length being tested.
        SCOPED_TRACE(c.length);
        const std::string text = Text(c.length);
        const std::string expected = Hex(c.lengthBytes) + text;
        CArchive out;
        out.WriteString(text);
        // The size is asserted first because a wrong length would make the later comparisons
        // pointless. Only the first eight bytes are shown as hex, since strings of 64 KiB would
        // flood the output.
        ASSERT_EQ(out.Bytes().size(), expected.size());
        EXPECT_EQ(ToHex(out.Bytes().substr(0, 8)), ToHex(expected.substr(0, 8)));
        EXPECT_TRUE(out.Bytes() == expected);

        CArchive in(expected);
        EXPECT_TRUE(in.ReadString() == text);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

// A wide string: FF, the mark FE FF, then a length in 16-bit characters in the same forms.
TEST(Archive, WideStringsAreReadAsLatin1) {
    // FF FE FF marks a wide string. Its length FF 2C 01 is 300 characters, each 42 00, which is
    // 'B' as a 16-bit little-endian unit.
    std::string long300 = Hex("FF FE FF FF 2C 01");
    for (int i = 0; i < 300; ++i) long300 += Hex("42 00");
    // In these cases a unit up to 0xFF becomes the same byte, and anything above it (0x100, 0x3A9,
    // 0x20AC) becomes '?'.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {Hex("FF FE FF 00"), ""},
        {Hex("FF FE FF 04 41 00 E9 00 FF 00 00 01"), "A\xE9\xFF?"},
        {Hex("FF FE FF 02 A9 03 AC 20"), "??"},  // Greek omega, euro sign
        {long300, std::string(300, 'B')},
    };
    for (const auto& c : cases) {
        CArchive in(c.bytes);
        EXPECT_EQ(in.ReadString(), c.text) << ToHex(c.bytes.substr(0, 8));
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(Archive, ReadingBeyondTheBytesFails) {
    using Read = std::function<void(CArchive&)>;
    // std::function lets one table pair each case with a different read call.
    const Read readInt = [](CArchive& ar) { ar.ReadInt(); };
    const Read readDouble = [](CArchive& ar) { ar.ReadDouble(); };
    const Read readByte = [](CArchive& ar) { ar.ReadByte(); };
    const Read readCount = [](CArchive& ar) { ar.ReadCount(); };
    const Read readString = [](CArchive& ar) { ar.ReadString(); };
    // Besides plainly short input, the table includes lengths of 0xFFFFFFF0 followed by two bytes,
    // which must be rejected, and a wide string of 2 characters that needs four bytes but has only
    // three.
    const struct {
        const char* what;
        Read read;
        std::string bytes;
    } cases[] = {
        {"int of three bytes", readInt, Hex("01 02 03")},
        {"double of seven bytes", readDouble, Hex("00 00 00 00 00 00 F8")},
        {"byte of none", readByte, ""},
        {"count of one byte", readCount, Hex("05")},
        {"long count cut short", readCount, Hex("FF FF 01 02 03")},
        {"string shorter than its length", readString, Hex("05 61 62 63 64")},
        {"two-byte length cut short", readString, Hex("FF 2C")},
        {"four-byte length cut short", readString, Hex("FF FF FF 00 00 01")},
        {"string of four giga characters", readString, Hex("FF FF FF F0 FF FF FF 61 62")},
        {"wide string of odd bytes", readString, Hex("FF FE FF 02 41 00 42")},
        {"wide length cut short", readString, Hex("FF FE FF FF 2C")},
        {"wide string of four giga characters", readString,
         Hex("FF FE FF FF FF FF F0 FF FF FF 41 00")},
    };
    for (const auto& c : cases) {
        CArchive in(c.bytes);
        try {
            c.read(in);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const ArchiveError& e) {
            EXPECT_STREQ(e.what(), "Unexpected file format.") << c.what;
        }
    }
}

// Archive indexes count from 1 over classes and objects alike, in the order met: a class is
// written in full once, later objects of it refer to its index.
TEST(Archive, ObjectTagsReferToTheirClassByArchiveIndex) {
    // Trace: the first kPoint writes a new class record (FF FF, schema 01 00, name length 08 00,
    // name) and takes index 1, with its object taking index 2. The next kPoint refers to class 1
    // with the top bit set (0x8001, giving 01 80) and is object 3. kOther is new and takes 4, its
    // object 5. Then come references 0x8001 and 0x8004.
    const std::string expected = Hex("FF FF 01 00 08 00") + "CxyzData" +  // class 1, object 2
                                 Hex("01 80") +                           // object 3
                                 Hex("FF FF 02 00 05 00") + "Other" +     // class 4, object 5
                                 Hex("01 80") +                           // object 6
                                 Hex("04 80");                            // object 7
    CArchive out;
    // The reader checks each tag against the class it is told to expect, so this list must match
    // the one used for reading.
    for (const ArchiveClass* type : {&kPoint, &kPoint, &kOther, &kPoint, &kOther}) {
        out.WriteObjectTag(*type);
    }
    EXPECT_EQ(ToHex(out.Bytes()), ToHex(expected));

    CArchive in(expected);
    for (const ArchiveClass* type : {&kPoint, &kPoint, &kOther, &kPoint, &kOther}) {
        EXPECT_NO_THROW(in.ReadObjectTag(*type));
    }
    EXPECT_EQ(in.Remaining(), 0u);

    // The long reference form names the class with its top bit set.
    const std::string big = Hex("FF FF 01 00 08 00") + "CxyzData" + Hex("FF 7F 01 00 00 80");
    CArchive bigIn(big);
    EXPECT_NO_THROW(bigIn.ReadObjectTag(kPoint));
    EXPECT_NO_THROW(bigIn.ReadObjectTag(kPoint));
    EXPECT_EQ(bigIn.Remaining(), 0u);
}

// Each bad case names an index that is not a known class (or names an object, or nothing), or
// gives a class record whose name, name length or schema differs from kPoint, or is cut short.
TEST(Archive, ObjectTagsNamingNoClassReadBeforeFail) {
    const std::string record = Hex("FF FF 01 00 08 00") + "CxyzData";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"reference before any class", Hex("01 80")},
        {"null object", Hex("00 00")},
        {"reference to an earlier object", record + Hex("01 00")},
        {"reference to index 0", record + Hex("00 80")},
        {"reference to the first object", record + Hex("02 80")},
        {"long reference without the class bit", record + Hex("FF 7F 01 00 00 00")},
        {"long reference to the first object", record + Hex("FF 7F 02 00 00 80")},
        {"another class name", Hex("FF FF 01 00 08 00") + "CxyzDatb"},
        {"a longer class name", Hex("FF FF 01 00 09 00") + "CxyzData2"},
        {"another schema", Hex("FF FF 02 00 08 00") + "CxyzData"},
        {"class name cut short", Hex("FF FF 01 00 08 00") + "CxyzDat"},
        {"class record cut short", Hex("FF FF 01")},
    };
    for (const auto& c : cases) {
        CArchive in(c.bytes);
        try {
            // Every case ends in the tag at fault, so reading all tags must fail.
            while (in.Remaining() > 0) in.ReadObjectTag(kPoint);
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const ArchiveError& e) {
            EXPECT_STREQ(e.what(), "Unexpected file format.") << c.what;
        }
    }
}

}  // namespace
}  // namespace pelm::test
