#include "document/SurveyStatus.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "document/NmeaDepth.h"
#include "parse/WholeNumber.h"

namespace pelm {

namespace {

// The first fields of a sentence, cut at its commas, and how many there are (up to kFields):
// what the fix details read lies within the first eleven.
struct CommaFields {
    static constexpr int kFields = 11;
    std::array<std::string_view, kFields> field;
    int count = 0;

    explicit CommaFields(std::string_view line) {
        const char* at = line.data();
        const char* const end = at + line.size();
        while (count < kFields) {
            const auto* comma =
                static_cast<const char*>(std::memchr(at, ',', static_cast<std::size_t>(end - at)));
            const char* const fieldEnd = comma != nullptr ? comma : end;
            field[static_cast<std::size_t>(count++)] =
                std::string_view(at, static_cast<std::size_t>(fieldEnd - at));
            if (comma == nullptr) return;
            at = comma + 1;
        }
    }
    std::string_view operator[](int i) const { return field[static_cast<std::size_t>(i)]; }
};

int WholeField(std::string_view text) {
    return NumberIn(text, INT_MIN, INT_MAX).value_or(-1);
}

// The value when the whole field is a number as the C library's strtod reads it ("." the point),
// -1 otherwise. Receivers write the dilution as a few digits with a point: with at most fifteen
// digits both the digits and the power of ten are exact doubles, so one division rounds them as
// strtod does. Anything else (a sign, an exponent, more digits) is left to strtod on a copy.
double RealField(std::string_view text) {
    if (text.empty()) return -1.0;
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    bool point = false;
    bool plain = text.size() <= 16;
    for (std::size_t i = 0; plain && i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            ++count;
            if (point) ++decimals;
        } else {
            plain = c == '.' && !point;
            point = true;
        }
    }
    if (plain && count > 0 && count <= 15) return static_cast<double>(digits) / kPow10[decimals];
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() ? value : -1.0;
}

}  // namespace

void PortTally::Refuse(Refusal why, std::string said, long count) {
    const auto at = static_cast<std::size_t>(why);
    refused[at] += count;
    lastRefusal[at] = std::move(said);
}

long PortTally::Refused() const {
    long all = 0;
    for (const long count : refused) all += count;
    return all;
}

bool NmeaChecksumGood(const std::string& line) {
    const std::size_t dollar = line.find('$');
    const std::size_t star = line.find('*', dollar == std::string::npos ? 0 : dollar);
    if (dollar == std::string::npos || star == std::string::npos || star + 3 > line.size()) {
        return true;
    }
    const unsigned sum = NmeaChecksum(std::string_view(line).substr(dollar + 1, star - dollar - 1));
    unsigned given = 0;
    const char* digits = line.data() + star + 1;
    const auto [end, error] = std::from_chars(digits, digits + 2, given, 16);
    return error == std::errc() && end == digits + 2 && given == sum;
}

FixDetails ReadFixDetails(std::string_view line) {
    const CommaFields f(line);
    FixDetails details;
    // $xxGGA,time,lat,N,lon,E,quality,satellites,hdop,...
    if (f.count > 8 && f[0].size() >= 3 && f[0].ends_with("GGA")) {
        details.quality = WholeField(f[6]);
        details.satellites = WholeField(f[7]);
        details.hdop = RealField(f[8]);
    } else if (f.count > 10 && (f[1] == "GGK" || f[1] == "PJK")) {
        // $PTNL,GGK,time,date,lat,N,lon,E,quality,satellites,dop,...
        details.quality = WholeField(f[8]);
        details.satellites = WholeField(f[9]);
        details.hdop = RealField(f[10]);
        details.dopName = "PDOP";
    }
    return details;
}

}  // namespace pelm
