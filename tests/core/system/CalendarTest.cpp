#include <gtest/gtest.h>

#include "system/Calendar.h"

namespace pelm::test {
namespace {

// Days from 1970-01-01 worked out by hand: a day before the epoch, a century year that is not
// a leap year (1900), one that is (2000), and a leap day.
TEST(Calendar, DaysAndDatesGoBothWays) {
    const struct {
        std::int64_t days;
        CivilDate date;
    } cases[] = {
        {0, {1970, 1, 1}},       {-1, {1969, 12, 31}},  {-25508, {1900, 3, 1}},
        {-25509, {1900, 2, 28}}, {11017, {2000, 3, 1}}, {11016, {2000, 2, 29}},
        {19782, {2024, 2, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(DaysFromCivil(c.date.year, c.date.month, c.date.day), c.days);
        const CivilDate back = CivilFromDays(c.days);
        EXPECT_EQ(back.year, c.date.year);
        EXPECT_EQ(back.month, c.date.month);
        EXPECT_EQ(back.day, c.date.day);
    }
}

}  // namespace
}  // namespace pelm::test
