#pragma once

#include <cstdint>

#include "document/PelmData.h"

namespace pelm {

// A record's UTC time as milliseconds since 1970-01-01T00:00:00Z. Fields past their calendar
// range that a valid record may hold (hour 24, 31 February) carry into the next day or month.
std::int64_t RecordMilliseconds(const SystemTime& time);

// The time in ISO 8601 as UTC with milliseconds, "2018-06-14T09:05:07.250Z": exactly
// kIsoTimeSize bytes written at out; returns their end.
constexpr int kIsoTimeSize = 24;
char* PutIsoTime(char* out, std::int64_t milliseconds);

}  // namespace pelm
