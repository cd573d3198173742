#pragma once

#include <cstdint>

namespace pelm {

// A date of the proleptic Gregorian calendar.
struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Days from 1970-01-01 to a date, and back: the era-of-400-years arithmetic, exact for every
// date a record can hold.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
CivilDate CivilFromDays(std::int64_t days);

// Milliseconds from 1970-01-01 in ISO 8601 as UTC with milliseconds, "2018-06-14T09:05:07.250Z":
// exactly kIsoTimeSize bytes written at out; returns their end.
constexpr int kIsoTimeSize = 24;
char* PutIsoTime(char* out, std::int64_t milliseconds);

}  // namespace pelm
