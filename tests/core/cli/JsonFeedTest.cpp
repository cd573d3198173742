// The JSON a program following the survey reads for each fix.
#include <gtest/gtest.h>

#include <cmath>

#include "JsonFeed.h"

namespace pelm {
namespace {

Reading Fix(double x, double y, double z, bool geographic) {
    Reading fix{Reading::Kind::Fix, UtcTime{.year = 2026,
                                            .month = 12,
                                            .dayOfWeek = 3,
                                            .day = 16,
                                            .hour = 9,
                                            .minute = 30,
                                            .second = 5,
                                            .millisecond = 250}};
    fix.x = x;
    fix.y = y;
    fix.z = z;
    fix.geographic = geographic;
    fix.qa = 4;
    return fix;
}

// Degrees keep nine decimals past 100° as below it (a tenth of a millimetre), grid metres and
// the elevation three; what JSON cannot hold goes out as null.
TEST(JsonFeed, FixesKeepTheirCoordinatesToATenthOfAMillimetre) {
    const struct {
        Reading fix;
        const char* coordinates;
    } cases[] = {
        {Fix(-123.4567890123, 49.2827291234, 12.3456, true),
         R"("x":-123.456789012,"y":49.282729123,"z":12.346)"},
        {Fix(179.99999999949, -0.0000000004, -0.0004, true),
         R"("x":179.999999999,"y":-0.000000000,"z":-0.000)"},
        {Fix(500000.12345, 5400000.9876, 0.0, false),
         R"("x":500000.123,"y":5400000.988,"z":0.000)"},
        {Fix(std::nan(""), 54.0, 0.0, true), R"("x":null,"y":54.000000000,"z":0.000)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadingJson(c.fix),
                  std::string(R"({"type":"fix","utc":"2026-12-16T09:30:05.250Z",)") +
                      c.coordinates + R"(,"qa":4})");
    }
}

}  // namespace
}  // namespace pelm
