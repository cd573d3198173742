#include "platform/SystemClock.h"

#include <windows.h>

namespace pelm {

// The system's own tick count: milliseconds since start, wrapping at 32 bits.
std::uint32_t SystemClock::TickCount() {
    return GetTickCount();
}

UtcTime SystemClock::UtcNow() {
    ::SYSTEMTIME now{};
    GetSystemTime(&now);
    UtcTime t;
    t.year = now.wYear;
    t.month = now.wMonth;
    t.dayOfWeek = now.wDayOfWeek;
    t.day = now.wDay;
    t.hour = now.wHour;
    t.minute = now.wMinute;
    t.second = now.wSecond;
    t.millisecond = now.wMilliseconds;
    return t;
}

}  // namespace pelm
