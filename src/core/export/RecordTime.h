#pragma once

#include <cstdint>

#include "document/PelmData.h"

namespace pelm {

// RecordMilliseconds, a record's time as milliseconds, stands with the record
// (document/PelmData.h).

// The time in ISO 8601 as UTC with milliseconds, "2018-06-14T09:05:07.250Z": exactly
// kIsoTimeSize bytes written at out; returns their end.
constexpr int kIsoTimeSize = 24;
char* PutIsoTime(char* out, std::int64_t milliseconds);

}  // namespace pelm
