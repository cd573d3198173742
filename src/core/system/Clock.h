#pragma once

#include <chrono>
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

// The calendar time of a point on the system clock, whose epoch is 1970-01-01 00:00 UTC.
inline UtcTime UtcTimeOf(std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    const auto day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{floor<milliseconds>(at - day)};
    UtcTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    t.hour = static_cast<int>(time.hours().count());
    t.minute = static_cast<int>(time.minutes().count());
    t.second = static_cast<int>(time.seconds().count());
    t.millisecond = static_cast<int>(time.subseconds().count());
    return t;
}

// The two clocks the logger reads: a wrapping millisecond tick for latency and line stamps,
// and the UTC calendar time stamped into every record.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint32_t TickCount() = 0;
    virtual UtcTime UtcNow() = 0;
};

}  // namespace pelm
