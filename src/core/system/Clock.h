#pragma once

#include <cstdint>

namespace pelm {

// Calendar time in UTC with millisecond resolution, as the sounding records keep it.
struct UtcTime {
    int year = 1970;
    int month = 1;      // 1..12
    int dayOfWeek = 4;  // 0 = Sunday
    int day = 1;        // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The two clocks the logger reads: a wrapping millisecond tick for latency and line stamps,
// and the UTC calendar time stamped into every record.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint32_t TickCount() = 0;
    virtual UtcTime UtcNow() = 0;
};

}  // namespace pelm
