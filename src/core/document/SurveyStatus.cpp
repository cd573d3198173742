#include "document/SurveyStatus.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "document/NmeaDepth.h"
#include "parse/WholeNumber.h"

namespace pelm {

namespace {

std::vector<std::string> CommaFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

int WholeField(const std::string& text) {
    return NumberIn(text, INT_MIN, INT_MAX).value_or(-1);
}

double RealField(const std::string& text) {
    if (text.empty()) return -1.0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? value : -1.0;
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

FixDetails ReadFixDetails(const std::string& line) {
    const std::vector<std::string> f = CommaFields(line);
    FixDetails details;
    // $xxGGA,time,lat,N,lon,E,quality,satellites,hdop,...
    if (f.size() > 8 && f[0].size() >= 3 && f[0].ends_with("GGA")) {
        details.quality = WholeField(f[6]);
        details.satellites = WholeField(f[7]);
        details.hdop = RealField(f[8]);
    } else if (f.size() > 10 && (f[1] == "GGK" || f[1] == "PJK")) {
        // $PTNL,GGK,time,date,lat,N,lon,E,quality,satellites,dop,...
        details.quality = WholeField(f[8]);
        details.satellites = WholeField(f[9]);
        details.hdop = RealField(f[10]);
        details.dopName = "PDOP";
    }
    return details;
}

}  // namespace pelm
