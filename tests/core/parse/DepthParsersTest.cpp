/*
 * Checks that the five sounder-sentence parsers read every line exactly as a reference built on
 * sscanf does. Each Library function restates one format with plain C library calls. Each Describe
 * turns a reading into text that shows only what a scan filled in. ExpectSameReading hands one
 * line to all five parsers and their references at once. The lines come from a fixed list of whole
 * and damaged sentences and from 50,000 random strings assembled from format fragments.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "parse/DepthParsers.h"

namespace pelm::test {
namespace {

// The five formats read the plain way, with the C library's sscanf on whole strings. The
// parsers must give exactly the same on every line.
NativeReading LibraryNative(const std::string& line) {
    NativeReading r;
    double discarded = 0.0;
    const int n =
        std::sscanf(line.c_str(), "%d %lf %lf %lf %lf %lf %d %d", &r.sounderIndex, &r.depth,
                    &r.sounderAux, &discarded, &discarded, &discarded, &r.qa, &r.sounderStatus);
    // sscanf returns EOF on an empty or blank line; that counts as nothing converted, so Describe
    // prints "0 values:".
    r.converted = n < 0 ? 0 : n;
    return r;
}

DepthReading LibraryOneReal(const std::string& text) {
    DepthReading r;
    r.ok = std::sscanf(text.c_str(), "%lf", &r.depth) == 1;
    return r;
}

// Gives the text from n on, or an empty string when n lies past the end, so a fixed prefix can be
// skipped on a short line without substr throwing.
std::string From(const std::string& line, std::size_t n) {
    return n <= line.size() ? line.substr(n) : std::string();
}

DepthReading LibraryNmea(const std::string& line) {
    if (line.empty() || line[0] != '$') return {};
    std::vector<std::string> fields;
    std::string gathering;
    // Starting at 1 skips the "$". Each comma or "*" closes a field; text after the last
    // separator, such as the checksum, never becomes a field.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == ',' || line[i] == '*') {
            fields.push_back(gathering);
            // Every field after the address starts with a space, so an empty field is " " and unit
            // letters compare as " f" and " F". For "$SDDBT,40.5,f,12.34,M,6.75,F*hh" the fields
            // are "SDDBT", " 40.5", " f", " 12.34", " M", " 6.75", " F".
            gathering = " ";
        } else {
            gathering += line[i];
        }
    }
    const std::size_t dbt = line.find("DBT");
    // With fewer than four fields, as in "$SDDBT,40.5,f*hh", the line skips this branch and is
    // refused further down, since its address is neither DPT nor one starting with "P".
    if (dbt != std::string::npos && dbt > 0 && fields.size() >= 4) {
        const DepthReading metres = LibraryOneReal(fields[3]);
        // Metres that scan, or that hold anything but spaces, decide the result: " x" gives a
        // refusal rather than a fallback to feet.
        if (metres.ok || fields[3].find_first_not_of(" ") != std::string::npos) return metres;
        // Feet or fathoms, each beside its unit letter, when the metres are empty.
        DepthReading other;
        if (fields.size() > 2 && fields[2] == " f") other = LibraryOneReal(fields[1]);
        if (other.ok) {
            // 40.5 ft × 0.3048 = 12.3444 m; fathoms are tried only when the feet do not scan, with
            // 2.5 fm × 1.8288 = 4.572 m.
            other.depth *= 0.3048;
        } else if (fields.size() > 6 && fields[6] == " F") {
            other = LibraryOneReal(fields[5]);
            other.depth *= 1.8288;
        }
        return other;
    }
    if (fields.size() < 3) return {};
    // Depth and offset come only from a DPT or a maker's own sentence, and only with a depth.
    const std::string& address = fields[0];
    const bool dpt = address.size() >= 3 && address.compare(address.size() - 3, 3, "DPT") == 0;
    if (!dpt && address.rfind('P', 0) != 0) return {};
    // A blank depth refuses the line even when an offset follows, as in "$SDDPT,,0.5*hh".
    if (fields[1].find_first_not_of(" \t\n\v\f\r") == std::string::npos) return {};
    // The appended " 0.0" supplies the offset when its field is blank: "$SDDPT,12.34,*hh" scans "
    // 12.34   0.0" as 12.34 plus 0. A depth field of "12.34x" stops the scan after one value and
    // is refused.
    const std::string text = fields[1] + " " + fields[2] + " 0.0";
    double depth = 0.0;
    double offset = 0.0;
    DepthReading r;
    if (std::sscanf(text.c_str(), "%lf %lf", &depth, &offset) == 2) {
        r.ok = true;
        r.depth = depth + offset;
    }
    return r;
}

OdomReading LibraryOdom(const std::string& line) {
    const std::size_t et = line.find("et");
    const std::size_t e = line.find('E');
    OdomReading r;
    // QA is 20 when an "E" appears after the first character, otherwise 120, so "E 01234" keeps
    // 120.
    r.qa = e != std::string::npos && e > 0 ? 20 : 120;
    const DepthReading centimetres =
        LibraryOneReal(From(line, et == std::string::npos ? 2 : et + 3));
    r.ok = centimetres.ok;
    if (r.ok) r.depth = centimetres.depth / 100.0;
    return r;
}

DepthReading LibraryDeso(const std::string& line) {
    const std::size_t da = line.find("DA");
    if (da == std::string::npos) return {};
    // Reads from just after the first "DA": "xxDA-3.5e0DA" gives -3.5.
    return LibraryOneReal(From(line, da + 2));
}

// A real to the last bit. The C library of mingw-w64 rounds some decimals of more than 17
// significant digits to the neighbour of the nearest double, so there it is compared to 15
// digits; the scanner's exact rounding is checked to the bit where the library rounds exactly.
std::string Real(double value) {
#ifdef _WIN32
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
#else
    // Elsewhere the bit pattern is printed, so -0 and 0 do not match.
    return std::to_string(std::bit_cast<std::uint64_t>(value));
#endif
}

// A reading as text, showing only what the scan converted, each real to the last bit.
std::string Describe(const NativeReading& r) {
    char text[160];
    std::snprintf(text, sizeof text, "%d values:", r.converted);
    std::string out = text;
    // Values beyond the scan's count are left out, so what a parser leaves unset is not compared.
    // Fields four to six never show, since both sides discard them.
    if (r.converted >= 1) out += " index " + std::to_string(r.sounderIndex);
    if (r.converted >= 2) out += " depth " + Real(r.depth);
    if (r.converted >= 3) {
        out += " aux " + Real(r.sounderAux);
    }
    if (r.converted >= 7) out += " qa " + std::to_string(r.qa);
    if (r.converted >= 8) out += " status " + std::to_string(r.sounderStatus);
    return out;
}

std::string Describe(bool ok, double depth) {
    return ok ? "depth " + Real(depth) : "refused";
}

std::string Describe(const DepthReading& r) {
    return Describe(r.ok, r.depth);
}

std::string Describe(const OdomReading& r) {
    return Describe(r.ok, r.depth) + " qa " + std::to_string(r.qa);
}

// Every line goes to all five parsers whatever its format, so each parser also meets the other
// formats' sentences.
void ExpectSameReading(const std::string& line) {
    EXPECT_EQ(Describe(ParseNative(line)), Describe(LibraryNative(line))) << "native: " << line;
    EXPECT_EQ(Describe(ParseNmeaDepth(line)), Describe(LibraryNmea(line))) << "NMEA: " << line;
    EXPECT_EQ(Describe(ParseOdom(line)), Describe(LibraryOdom(line))) << "Odom: " << line;
    EXPECT_EQ(Describe(ParseDeso(line)), Describe(LibraryDeso(line))) << "Deso: " << line;
    EXPECT_EQ(Describe(ParseAscii(line)), Describe(LibraryOneReal(line))) << "ASCII: " << line;
}

// Lines of every format, whole and damaged.
const std::vector<std::string> kLines = {
    "",
    "12.34",
    "  -0.5 m",
    "3 12.34 2.5 0.0 0.0 0.0 85 24",
    "3 12.34 2.5 0.0 0.0 0.0 85",
    "3 12.34 2.5 0.0 0.0 0.0",
    "1 4.50 0.0 0.0 0.0 12.5 100 24",
    "3,12.34,2.5",
    "3 12.34.5 1 2 3 4 5",
    "99999999999 1e400 nan 0x10 inf -0 7 8",
    "$SDDBT,40.5,f,12.34,M,6.75,F*hh",
    "$SDDBT,40.5,f*hh",
    "$SDDBT,,,,",
    "$SDDBT,40.5,f,,M,,F*hh",
    "$SDDBT,,f,,M,2.5,F*hh",
    "$SDDPT,12.34,0.50*hh",
    "$SDDPT,12.34,*hh",
    "$SDDPT,,0.5*hh",
    "$SDDPT,12.34 7,0.50*hh",
    "$SDDPT,12.34x,0.50*hh",
    "$SDDPT,,0.4,*51",
    "$SDDPT, \t,0.4,*51",
    "$INDPT,7.1,0.2*hh",
    "$PXYZ,5.55,0.1*hh",
    "$HCHDG,229.8,,,1.5,W*2C",
    "$GPZDA,160012.71,11,03,2004,-1,00*7D",
    "$GPGSV,3,1,11,03,03,111,00,04,15,270,00*74",
    "$YXMTW,17.75,C*5D",
    "$VWVHW,,T,,M,5.2,N,9.6,K*hh",
    "$DPT,1,2",
    "SDDBT,40.5,f,12.34,M,6.75,F*hh",
    "$",
    "$,,",
    "et 01234",
    "et 01234 E",
    "  01234",
    "E 01234",
    "et",
    "x",
    "et-12e1",
    "DA 12.34",
    "DA",
    "xxDA-3.5e0DA",
    "12.34",
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
};

TEST(DepthParsers, ReadEveryLineAsTheLibraryDoes) {
    for (const std::string& line : kLines) ExpectSameReading(line);
}

TEST(DepthParsers, ReadRandomLinesAsTheLibraryDoes) {
    const std::vector<std::string> pieces = {
        "$",   "SD", "DBT", "DPT",   ",",   ",",   "*",     "et",         "E",
        "DA",  " ",  "P",   "HDG",   "GGA", " ",   "  ",    "\t",         "-",
        "+",   ".",  "e",   "x",     "M",   "f",   "1",     "12",         "12.34",
        "0.5", "-3", "1e3", "01234", "nan", "inf", "0x1p3", "9999999999", "hh"};
    // A fixed seed repeats the same lines on every run. A third of the lines start with "$" so the
    // NMEA paths are reached often.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 16);
    for (int i = 0; i < 50000; ++i) {
        std::string line = i % 3 == 0 ? "$" : "";
        for (int n = count(random); n > 0; --n) line += pieces[pick(random)];
        ExpectSameReading(line);
        // Stops at the first line that disagrees, so one fault does not bury the output under
        // thousands of failures.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace pelm::test
