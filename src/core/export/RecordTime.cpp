#include "export/RecordTime.h"

namespace pelm {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// A day counted from 1970-01-01 as a date of the proleptic Gregorian calendar: the
// era-of-400-years arithmetic, the inverse of the record's own (RecordMilliseconds).
struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

char* PutDigits(char* out, unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
}

}  // namespace

char* PutIsoTime(char* out, std::int64_t milliseconds) {
    std::int64_t days = milliseconds / kMsPerDay;
    std::int64_t inDay = milliseconds % kMsPerDay;
    if (inDay < 0) {
        inDay += kMsPerDay;
        --days;
    }
    const Civil date = CivilFromDays(days);
    const auto ms = static_cast<unsigned>(inDay);
    out = PutDigits(out, static_cast<unsigned>(date.year), 4);
    *out++ = '-';
    out = PutDigits(out, date.month, 2);
    *out++ = '-';
    out = PutDigits(out, date.day, 2);
    *out++ = 'T';
    out = PutDigits(out, ms / 3600000, 2);
    *out++ = ':';
    out = PutDigits(out, ms / 60000 % 60, 2);
    *out++ = ':';
    out = PutDigits(out, ms / 1000 % 60, 2);
    *out++ = '.';
    out = PutDigits(out, ms % 1000, 3);
    *out++ = 'Z';
    return out;
}

}  // namespace pelm
