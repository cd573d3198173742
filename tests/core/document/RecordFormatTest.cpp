/*
 * Checks how CPelmData records become text and how they are read back from log files. FormatAscii
 * and FormatHex write into a caller's buffer and return the length; their output is compared with
 * lines traced by hand, with snprintf over 200000 seeded random records, and PutFixed is compared
 * with the C library's %f on delicate values. A fixture then writes raw record bytes to a scratch
 * file and reads them through CLogFile and ReadRecord, checking that damaged, torn or junk blocks
 * cost only the records they touch.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "document/LogFile.h"
#include "document/PelmData.h"
#include "parse/NumberText.h"
#include "support/ScratchDir.h"

namespace pelm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Year, month, weekday, day, hour, minute, second, milliseconds: 4 is the weekday, 14 the day.
const UtcTime kJune14 = {2018, 6, 4, 14, 9, 5, 7, 250};  // Thursday 14 June 2018 09:05:07.250

// FormatAscii returns the count written, so the string holds exactly the line; an invalid record
// gives an empty string.
std::string Ascii(const CPelmData& record) {
    char line[kMaxAsciiLineSize];
    return std::string(line, record.FormatAscii(line));
}

// Every hex line shown here is 124 characters, within kHexLineSize.
std::string Hex(const CPelmData& record) {
    char line[kHexLineSize];
    return std::string(line, record.FormatHex(line));
}

// A record from its 40 bytes, laid out field by field as the log holds them.
Bytes RecordBytes(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                  std::uint16_t minute, std::uint16_t second, double x, std::int16_t value,
                  std::uint8_t type) {
    // Built apart from CPelmData so tests can plant values no setter produces; weekday and
    // milliseconds are 0, y is 0.0, z is four zero bytes and QA is 0.
    Bytes b;
    // Writes the low n bytes of v, least significant first, matching the little-endian layout.
    auto put = [&b](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (std::uint16_t field :
         {year, month, std::uint16_t{0}, day, hour, minute, second, std::uint16_t{0}}) {
        put(field, 2);
    }
    // bit_cast keeps the exact bit pattern, a NaN's sign bit included.
    put(std::bit_cast<std::uint64_t>(x), 8);
    put(std::bit_cast<std::uint64_t>(0.0), 8);
    put(0, 4);
    // Going through uint16 keeps the two's-complement bytes of a negative value, e.g. -50 as 0xCE
    // 0xFF.
    put(static_cast<std::uint16_t>(value), 2);
    b.push_back(type);
    b.push_back(0);
    return b;
}

CPelmData FromRecordBytes(const Bytes& bytes) {
    CPelmData record;
    // The fixed-extent span reads kLogRecordSize bytes, so the vector must hold at least that
    // many.
    record.FromBytes(std::span<const std::uint8_t, kLogRecordSize>(bytes.data(), kLogRecordSize));
    return record;
}

TEST(RecordFormat, AsciiLinesOfADepthAndOfEvents) {
    CPelmData depth;
    depth.SetDepth(12.34, 3.0, -1.0, 0.0, 100, kJune14);
    const std::string line = Ascii(depth);
    // Pitch 3.00 and roll -1.00 in %8.2f, heave 0.00, 1234 cm shown as 12.34, a zero column, QA
    // 100, then the date with seconds 7 + 250/1000 = 7.25: 65 characters plus CR LF.
    EXPECT_EQ(line, "D     3.00    -1.00   0.00  12.34   0.00 100 2018 6 14 9 5   7.25\r\n");
    EXPECT_EQ(line.size(), 65U + 2U);

    CPelmData event;
    // An event's value goes into the depth column divided by 100 like a depth, so 3 shows as 0.03.
    event.SetEvent(3, kJune14);
    EXPECT_EQ(Ascii(event),
              "E     0.00     0.00   0.00   0.03   0.00   0 2018 6 14 9 5   7.25\r\n");
    event.SetEvent(7, kJune14);
    EXPECT_EQ(Ascii(event),
              "E     0.00     0.00   0.00   0.07   0.00   0 2018 6 14 9 5   7.25\r\n");

    CPelmData fix;
    fix.SetPosition(-1.5, 52.25, 10.0, true, kJune14);
    fix.SetPositionDepth(-0.5);
    // The flagged position gives an L line with %12.7f coordinates; the position depth -0.5
    // appears in the fourth column.
    EXPECT_EQ(Ascii(fix),
              "L   -1.5000000   52.2500000  10.00  -0.50   0.00   0 2018 6 14 9 5   7.25\r\n");
}

// A damaged record's NaN keeps its sign, on Windows as on Linux, so both export the same bytes.
TEST(RecordFormat, ANegativeNanIsWrittenWithItsSignOnEverySystem) {
    // The NaN sits in x with its sign bit set; milliseconds are 0, so seconds print as 7.00.
    const CPelmData damaged = FromRecordBytes(RecordBytes(
        2018, 6, 14, 9, 5, 7, -std::numeric_limits<double>::quiet_NaN(), 1234, REC_DEPTH));
    EXPECT_EQ(Ascii(damaged),
              "D     -nan     0.00   0.00  12.34   0.00   0 2018 6 14 9 5   7.00\r\n");
}

TEST(RecordFormat, HexLineIsTheFortyBytesInCellsOfThree) {
    CPelmData depth;
    depth.SetDepth(12.345, 3.0, -1.0, 0.0, 100, kJune14);
    // 12.345 m is truncated to 1234 cm, which shows as D2 4 in the data cells.
    const std::string line = Hex(depth);
    EXPECT_EQ(line,
              "D "
              "E2  7  6  0  4  0  E  0  9  0  5  0  7  0 FA  0 "  // 2018-06 Thu 14 09:05:07.250
              " 0  0  0  0  0  0  8 40 "                          // pitch 3.0
              " 0  0  0  0  0  0 F0 BF "                          // roll -1.0
              " 0  0  0  0 "                                      // heave 0
              "D2  4 10 64 "                                      // 1234 cm, D, QA 100
              "\r\n");
    // Two prefix characters, 40 cells of three ("%2X " pads a single digit with a space) and CR
    // LF: 2 + 120 + 2 = 124.
    EXPECT_EQ(line.size(), 124U);
}

TEST(RecordFormat, ValidityDecidesTheAsciiLineAndTheHexPrefixFollowsTheType) {
    struct Case {
        std::uint16_t year, month, day, hour, minute, second;
        std::uint8_t type;
        bool valid;
    };
    const Case cases[] = {
        {1989, 6, 14, 9, 5, 7, 0x10, false},  {1990, 6, 14, 9, 5, 7, 0x10, true},
        {2100, 6, 14, 9, 5, 7, 0x10, true},   {2101, 6, 14, 9, 5, 7, 0x10, false},
        {2018, 0, 14, 9, 5, 7, 0x10, false},  {2018, 13, 14, 9, 5, 7, 0x10, false},
        {2018, 6, 0, 9, 5, 7, 0x10, false},   {2018, 6, 32, 9, 5, 7, 0x10, false},
        {2018, 6, 14, 24, 5, 7, 0x10, true},  {2018, 6, 14, 25, 5, 7, 0x10, false},
        {2018, 6, 14, 9, 60, 7, 0x10, false}, {2018, 6, 14, 9, 5, 60, 0x10, false},
        {2018, 6, 14, 9, 5, 7, 15, false},    {2018, 6, 14, 9, 5, 7, 129, false},
        {2018, 6, 14, 9, 5, 7, 0x30, true},
    };
    for (const Case& c : cases) {
        const CPelmData record = FromRecordBytes(
            RecordBytes(c.year, c.month, c.day, c.hour, c.minute, c.second, 1.0, 5, c.type));
        SCOPED_TRACE(::testing::Message()
                     << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute
                     << ":" << c.second << " type " << int{c.type});
        EXPECT_EQ(record.IsValid(), c.valid);
        // A valid record of type 0x30 still gives no ASCII line, while a hex line is written even
        // for invalid records, starting "D " only for 0x10 and "? " for the other types tried
        // here.
        EXPECT_EQ(Ascii(record).empty(), !c.valid || c.type == 0x30);
        const std::string hex = Hex(record);
        EXPECT_EQ(hex.size(), 124U);
        EXPECT_EQ(hex.substr(0, 2), c.type == 0x10 ? "D " : "? ");
    }
    // Hour 24 passes validity and is printed as it stands, not carried into the next day.
    EXPECT_EQ(Ascii(FromRecordBytes(RecordBytes(2018, 6, 14, 24, 0, 0, 1.0, 5, 0x10))),
              "D     1.00     0.00   0.00   0.05   0.00   0 2018 6 14 24 0   0.00\r\n");
}

// The hand-made digits against the C library, over values where rounding is delicate and over
// random records of every kind, realistic and arbitrary bit patterns alike.
// The Windows runtime drops a NaN's sign, which the records' writer keeps on every system
// (NumberText's cases check the sign itself): there both texts are compared with each NaN's
// sign and padding taken out.
std::string AsOnLinux(std::string text) {
#ifdef _WIN32
    // Erases the run of '-' and spaces before each "nan", so "    -nan" and "nan" compare equal;
    // the erase moves "nan" to from, hence at is reset before stepping past it.
    for (std::size_t at = 0; (at = text.find("nan", at)) != std::string::npos; at += 3) {
        std::size_t from = at;
        while (from > 0 && (text[from - 1] == '-' || text[from - 1] == ' ')) --from;
        text.erase(from, at - from);
        at = from;
    }
#endif
    // Elsewhere the text is returned unchanged, so the comparison is exact, sign and padding
    // included.
    return text;
}

TEST(RecordFormat, NumbersAndLinesMatchTheLibraryByteForByte) {
    // Exact binary halves, decimal literals lying just off a halfway point, subnormals, values
    // whose rounding carries into a new digit, huge magnitudes, signed zero, and infinities and
    // NaNs of both signs.
    const double edges[] = {0.0,
                            -0.0,
                            0.125,
                            0.375,
                            2.675,
                            -0.005,
                            -0.001,
                            0.005,
                            1e-300,
                            5e-324,
                            -5e-324,
                            9999999999.995,
                            1e10,
                            -1e10,
                            1.5e15,
                            1e300,
                            -1e308,
                            0.045,
                            1.0000005,
                            179.99999995,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN()};
    char mine[400];
    char theirs[400];
    for (double v : edges) {
        // Width 0 with precision 0 checks the bare form: no padding and no decimal point.
        for (auto [width, precision] : {std::pair{8, 2}, {12, 7}, {6, 2}, {0, 0}}) {
            const std::string made(mine, PutFixed(mine, v, width, precision));
            std::snprintf(theirs, sizeof theirs, "%*.*f", width, precision, v);
            EXPECT_EQ(AsOnLinux(made), AsOnLinux(theirs))
                << v << " %" << width << "." << precision << "f";
        }
    }

    // A fixed seed makes a failing record number reproducible.
    std::mt19937_64 random(20180614);
    std::uniform_real_distribution<double> grid(-1e7, 1e7);
    std::uniform_real_distribution<double> small(-400.0, 400.0);
    const std::uint8_t types[] = {REC_DEPTH, REC_POSITION, REC_LATLONG, REC_EVENT};
    for (int i = 0; i < 200000; ++i) {
        Bytes bytes(kLogRecordSize);
        // Random bytes fill every field; the date and type are then forced into range so each
        // record passes IsValid and gets a line.
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        CPelmData record = FromRecordBytes(bytes);
        LOGRECORD r = record.Record();
        // Ranges match what IsValid accepts: year 1990..2100, month 1..12, day 1..31, hour 0..24,
        // minute and second 0..59.
        r.stTime.wYear = static_cast<std::uint16_t>(1990 + random() % 111);
        r.stTime.wMonth = static_cast<std::uint16_t>(1 + random() % 12);
        r.stTime.wDay = static_cast<std::uint16_t>(1 + random() % 31);
        r.stTime.wHour = static_cast<std::uint16_t>(random() % 25);
        r.stTime.wMinute = static_cast<std::uint16_t>(random() % 60);
        r.stTime.wSecond = static_cast<std::uint16_t>(random() % 60);
        r.bType = types[random() % 4];
        // Rows with i % 4 == 0 draw x and y from ±1e7, the other even rows from ±400 with y
        // quartered; odd rows keep random bits, which may be NaN, infinite or subnormal.
        if (i % 2 == 0) {  // realistic magnitudes; odd rows keep arbitrary bit patterns
            r.dX = (i % 4 == 0) ? grid(random) : small(random);
            r.dY = (i % 4 == 0) ? grid(random) : small(random) / 4;
            r.fZ = static_cast<float>(small(random) / 10);
        }
        CPelmData filled;
        const Bytes raw = [&] {
            Bytes out(kLogRecordSize);
            // Copies the LOGRECORD object as it lies in memory, which must be the 40 bytes in file
            // order.
            std::memcpy(out.data(), &r, kLogRecordSize);  // the layout is little-endian here
            return out;
        }();
        // Going through bytes means the formatted record is exactly the one just edited.
        filled = FromRecordBytes(raw);
        const bool latLong = r.bType == REC_LATLONG;
        const char letter = r.bType == REC_DEPTH      ? 'D'
                            : r.bType == REC_POSITION ? 'P'
                            : latLong                 ? 'L'
                                                      : 'E';
        // The writer's layout: the letter, %12.7f coordinates for lat/long and %8.2f otherwise,
        // heave, value over 100, a zero column and QA.
        const std::string format =
            std::string(1, letter) + (latLong ? " %12.7f %12.7f %6.2f %6.2f %6.2f %3d "
                                              : " %8.2f %8.2f %6.2f %6.2f %6.2f %3d ");
        std::vector<char> expected(2048);
        int n = std::snprintf(expected.data(), expected.size(), format.c_str(), r.dX, r.dY,
                              static_cast<double>(r.fZ), r.nValue / 100.0, 0.0,
                              static_cast<unsigned>(r.bQA));
        // The date follows, seconds and milliseconds combined, e.g. 7 and 250 into 7.25.
        n += std::snprintf(expected.data() + n, expected.size() - static_cast<std::size_t>(n),
                           "%d %d %d %d %d %6.2f\r\n", r.stTime.wYear, r.stTime.wMonth,
                           r.stTime.wDay, r.stTime.wHour, r.stTime.wMinute,
                           r.stTime.wSecond + r.stTime.wMilliseconds / 1000.0);
        // ASSERT stops at the first mismatch, so a fault reports one record rather than thousands.
        ASSERT_EQ(AsOnLinux(Ascii(filled)),
                  AsOnLinux(std::string(expected.data(), static_cast<std::size_t>(n))))
            << "record " << i;

        // The expected hex line is built independently: letter, space, then every raw byte as "%2X
        // ".
        std::string hex = letter + std::string(" ");
        for (std::uint8_t b : raw) {
            char cell[4];
            std::snprintf(cell, sizeof cell, "%2X ", b);
            hex += cell;
        }
        ASSERT_EQ(Hex(filled), hex + "\r\n") << "record " << i;
    }
}

// Real log files in a scratch folder.
class LogRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name includes the process id and test name, so concurrent runs and tests
        // never share files; removing first clears whatever an interrupted run left behind.
        m_dir = fs::temp_directory_path() /
                ("pelm-records-" + std::to_string(ProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const Bytes& bytes) {
        // Each Write replaces the same file, since ofstream truncates it on opening.
        const std::string path = (m_dir / "survey.dlo").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // The minutes of every record the reader returns: each test record has its own minute.
    std::vector<int> ReadMinutes(const Bytes& bytes) {
        // A fresh CLogFile for each call; reading stops when ReadRecord returns false, and every
        // record it hands back must be valid.
        CLogFile file;
        EXPECT_TRUE(file.Open(Write(bytes)));
        CPelmData record;
        std::vector<int> minutes;
        while (record.ReadRecord(file)) {
            EXPECT_TRUE(record.IsValid());
            minutes.push_back(record.Record().stTime.wMinute);
        }
        return minutes;
    }

    // Records differ only in minute, so the minute list shows which ones survived.
    static Bytes Record(int minute) {
        return RecordBytes(2018, 6, 14, 9, static_cast<std::uint16_t>(minute), 7, 3.0, 1234,
                           REC_DEPTH);
    }
    static Bytes Join(std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }

    fs::path m_dir;
};

TEST_F(LogRecords, DamagedOrTornRecordsCostNoMoreThanThemselves) {
    // One damaged record (month 13) in the middle: every other record is read.
    Bytes damaged = Record(2);
    // Byte 2 is the low byte of the month.
    damaged[2] = 13;
    EXPECT_EQ(ReadMinutes(Join({Record(0), Record(1), damaged, Record(3), Record(4)})),
              (std::vector<int>{0, 1, 3, 4}));

    // A record torn after 20 bytes, then more records: at most the one it runs into is lost.
    const Bytes whole = Record(9);
    const Bytes torn(whole.begin(), whole.begin() + 20);
    const std::vector<int> afterTear =
        ReadMinutes(Join({Record(0), Record(1), torn, Record(2), Record(3), Record(4)}));
    // After the tear, records sit 20 bytes off the 40-byte grid; the reader may lose Record(2),
    // the one the tear runs into, but 0 and 1 must come first and 3 and 4 last.
    ASSERT_GE(afterTear.size(), 4U);
    EXPECT_EQ(std::vector<int>(afterTear.begin(), afterTear.begin() + 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(std::vector<int>(afterTear.end() - 2, afterTear.end()), (std::vector<int>{3, 4}));

    // A torn final record is ignored; an invalid first block does not hide the record behind it.
    const Bytes tail(whole.begin(), whole.begin() + 25);
    // Twenty-five trailing bytes, short of a record, are skipped rather than read.
    EXPECT_EQ(ReadMinutes(Join({Record(0), Record(1), tail})), (std::vector<int>{0, 1}));
    Bytes junk(40, 0xFF);
    // Forty 0xFF bytes fail IsValid, yet the record behind them must still be read.
    EXPECT_EQ(ReadMinutes(Join({junk, Record(7)})), (std::vector<int>{7}));
    // One extra byte leaves Record(8) off the 40-byte grid; it must still be found.
    EXPECT_EQ(ReadMinutes(Join({junk, Bytes{0}, Record(8)})), (std::vector<int>{8}));
    EXPECT_TRUE(ReadMinutes(junk).empty());
    // An empty file yields no records and no failed expectation.
    EXPECT_TRUE(ReadMinutes({}).empty());
}

TEST_F(LogRecords, DepthsGoThroughTheFileAsTruncatedCentimetres) {
    CLogFile file;
    // Open must succeed on a path that does not exist yet.
    ASSERT_TRUE(file.Open((m_dir / "depths.dlo").string()));
    CPelmData written;
    // 1e6 m and -infinity clamp to 32767 and -32768, as SetDepth converts.
    for (double depth : {12.345, -0.5, 1e6, -std::numeric_limits<double>::infinity()}) {
        written.SetDepth(depth, 0, 0, 0, 0, kJune14);
        ASSERT_TRUE(written.AppendRecord(file));
    }
    // Appending leaves the position at the end, so reading must start again from the beginning.
    file.SeekToBegin();
    CPelmData read;
    std::vector<int> centimetres;
    while (read.ReadRecord(file)) centimetres.push_back(read.Record().nValue);
    EXPECT_EQ(centimetres, (std::vector<int>{1234, -50, 32767, -32768}));
    // 160 bytes: each append writes exactly one 40-byte record, with nothing before or between
    // them.
    EXPECT_EQ(fs::file_size(m_dir / "depths.dlo"), 4U * 40U);
}

}  // namespace
}  // namespace pelm::test
