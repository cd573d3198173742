#include <gtest/gtest.h>

#include <chrono>

#include "system/Clock.h"

namespace pelm::test {
namespace {

// Instants on the system clock as records stamp them; the calendar of each worked out by hand
// (leap days, the turn of a century, the last millisecond of a day).
TEST(UtcTimeOf, GivesTheCalendarOfAnInstant) {
    using std::chrono::milliseconds;
    const struct {
        long long ms;  // since 1970-01-01 00:00 UTC
        UtcTime expected;
    } cases[] = {
        {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {951868800000, {2000, 3, 3, 1, 0, 0, 0, 0}},
        {1709251199999, {2024, 2, 4, 29, 23, 59, 59, 999}},
        {1781266335042, {2026, 6, 5, 12, 12, 12, 15, 42}},
        {4102444799500, {2099, 12, 4, 31, 23, 59, 59, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        const UtcTime t = UtcTimeOf(std::chrono::system_clock::time_point(milliseconds(c.ms)));
        EXPECT_EQ(t.year, c.expected.year);
        EXPECT_EQ(t.month, c.expected.month);
        EXPECT_EQ(t.dayOfWeek, c.expected.dayOfWeek);
        EXPECT_EQ(t.day, c.expected.day);
        EXPECT_EQ(t.hour, c.expected.hour);
        EXPECT_EQ(t.minute, c.expected.minute);
        EXPECT_EQ(t.second, c.expected.second);
        EXPECT_EQ(t.millisecond, c.expected.millisecond);
    }
}

}  // namespace
}  // namespace pelm::test
