// The five sounder formats on any line. Numbers must read as the C library's "%d" and "%lf" read
// them in the "C" locale, so the library is the yardstick: the native sentence converts as many
// values as sscanf does, with the same results, and the ASCII format reads what "%lf" reads. A
// line without its format's mark gives no depth, and Odom's QA is one of its two values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "parse/DepthParsers.h"

namespace {

using pelm::fuzz::Check;

bool SameReal(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// The library reads a C string: it stops where the line holds a zero byte.
std::string AsCString(std::string_view line) {
    return std::string(line.substr(0, line.find('\0')));
}

void CheckNative(std::string_view line) {
    const pelm::NativeReading r = pelm::ParseNative(line);
    const std::string text = AsCString(line);
    int index = 0;
    int qa = 0;
    int status = 0;
    double depth = 0;
    double aux = 0;
    double other = 0;
    int converted = std::sscanf(text.c_str(), "%d%lf%lf%lf%lf%lf%d%d", &index, &depth, &aux, &other,
                                &other, &other, &qa, &status);
    if (converted == EOF) converted = 0;
    Check(r.converted == converted, "native: as many values as sscanf converts");
    Check(r.ok() == (converted >= 7), "native: a depth needs seven values");
    if (converted >= 1) Check(r.sounderIndex == index, "native: sounder index as %d");
    if (converted >= 2) Check(SameReal(r.depth, depth), "native: depth as %lf");
    if (converted >= 3) Check(SameReal(r.sounderAux, aux), "native: auxiliary value as %lf");
    if (converted >= 7) Check(r.qa == qa, "native: QA as %d");
    if (converted >= 8) Check(r.sounderStatus == status, "native: status as %d");
}

void CheckAscii(std::string_view line) {
    const pelm::DepthReading r = pelm::ParseAscii(line);
    const std::string text = AsCString(line);
    double depth = 0;
    const bool read = std::sscanf(text.c_str(), "%lf", &depth) == 1;
    Check(r.ok == read, "ASCII: a depth exactly when %lf reads one");
    if (read) Check(SameReal(r.depth, depth), "ASCII: the depth %lf reads");
}

void CheckMarks(std::string_view line) {
    const pelm::DepthReading nmea = pelm::ParseNmeaDepth(line);
    if (line.empty() || line[0] != '$') Check(!nmea.ok, "NMEA: no depth without the leading $");

    const pelm::OdomReading odom = pelm::ParseOdom(line);
    Check(odom.qa == 20 || odom.qa == 120, "Odom: QA is 20 or 120");
    const std::size_t e = line.find('E');
    Check((odom.qa == 20) == (e != std::string_view::npos && e > 0),
          "Odom: QA 20 exactly when an E follows the first character");

    const pelm::DepthReading deso = pelm::ParseDeso(line);
    const std::size_t da = line.find("DA");
    if (da == std::string_view::npos) {
        Check(!deso.ok, "DESO: no depth without DA");
    } else {
        // The depth behind the mark reads as an ASCII line starting there would.
        const pelm::DepthReading rest = pelm::ParseAscii(line.substr(da + 2));
        Check(deso.ok == rest.ok && (!deso.ok || SameReal(deso.depth, rest.depth)),
              "DESO: the number after DA");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    CheckNative(line);
    CheckAscii(line);
    CheckMarks(line);
    return 0;
}
