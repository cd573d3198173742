/*
 * Formats a millisecond count as an ISO 8601 UTC timestamp: it splits the count into a day number
 * for CivilFromDays and a time of day, then writes fixed-width digits.
 */
#include "export/RecordTime.h"

#include "system/Calendar.h"

namespace pelm {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Writes value in exactly count digits, right-aligned with leading zeros, dropping higher digits:
// 7 with count 2 gives "07".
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
    // Division truncates toward zero, so -1 ms gives day 0 and -1 within it; this moves it to day
    // -1 at 86399999 ms, 23:59:59.999.
    if (inDay < 0) {
        inDay += kMsPerDay;
        --days;
    }
    const CivilDate date = CivilFromDays(days);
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
