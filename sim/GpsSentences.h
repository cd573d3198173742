#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelm::sim {

// The sentence layouts of Pelmlog's position parser presets.
enum class GpsLayout { Gga, Gll, Ggk, Pjk, Xyz, Ats };

// One position solution of the receiver.
struct Fix {
    double latitude = 0.0;   // decimal degrees, north positive
    double longitude = 0.0;  // decimal degrees, east positive
    double easting = 0.0;    // grid metres
    double northing = 0.0;   // grid metres
    double altitude = 0.0;   // antenna above mean sea level, metres
    double geoidSeparation = 0.0;
    double secondsOfDay = 0.0;  // UTC
    int day = 1;
    int month = 1;
    int year = 2026;
    int satellites = 12;
    double hdop = 0.8;
};

// The values a reader of the layout takes from its sentences: X the longitude or easting, Y
// the latitude or northing (decimal degrees signed by hemisphere, or grid metres), Z the
// elevation the layout carries, and its fix quality (0 where it has none).
struct FixReading {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int qa = 0;
};

// The lines one fix goes out as (one, or three numbered parts for ATS), without terminators.
struct FixLines {
    std::vector<std::string> lines;
    FixReading reading;
};

FixLines GgaLines(const Fix& fix);
FixLines GllLines(const Fix& fix);
FixLines GgkLines(const Fix& fix);
FixLines PjkLines(const Fix& fix);
FixLines XyzLines(const Fix& fix);
FixLines AtsLines(const Fix& fix);
FixLines LinesOfFix(GpsLayout layout, const Fix& fix);

// What the receiver sends while it has no fix: quality 0 and empty position fields. Layouts
// without a quality field have no such sentence and give nothing.
std::vector<std::string> NoFixLines(GpsLayout layout, const Fix& fix);

bool IsGeographic(GpsLayout layout);
bool IsNmea(GpsLayout layout);
const char* GpsLayoutName(GpsLayout layout);
std::optional<GpsLayout> GpsLayoutFromName(std::string_view name);

}  // namespace pelm::sim
