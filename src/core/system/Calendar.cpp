/*
 * Converts between calendar dates and days since 1970-01-01 in the Gregorian calendar, extended to
 * any year, and writes millisecond times as UTC ISO 8601 text. Both conversions start the year in
 * March, so the leap day ends it, and split time into 400-year eras of 146097 days.
 */
#include "system/Calendar.h"

namespace pelm {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

char* PutDigits(char* out, unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        // Right to left, zero-padded: 7 with count 2 gives "07"; digits above count are dropped.
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + count;
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count in the year before, so 1970-01-01 is worked as day 306 of 1969.
    year -= month <= 2 ? 1 : 0;
    // Rounds down for negative years, so each era starts on a multiple of 400.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Subtracting 719468 puts 1970-01-01 at 0: era 4 gives 584388 days and year 369 of that era
    // gives 135080, and their sum is exactly 719468.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

CivilDate CivilFromDays(std::int64_t days) {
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

char* PutIsoTime(char* out, std::int64_t milliseconds) {
    std::int64_t days = milliseconds / kMsPerDay;
    std::int64_t inDay = milliseconds % kMsPerDay;
    // Floors toward earlier days, so -1 ms becomes 1969-12-31T23:59:59.999Z.
    if (inDay < 0) {
        inDay += kMsPerDay;
        --days;
    }
    const CivilDate date = CivilFromDays(days);
    const auto ms = static_cast<unsigned>(inDay);
    // Writes exactly 24 characters with no terminator, returning the position just past the 'Z'.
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
