#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace pelm::test {

// One 40-byte log record as the layout gives it, little-endian field by field: the UTC time
// (year, month, day of week, day, hour, minute, second, milliseconds), X and Y as doubles, Z as
// a single, the 16-bit value, the type byte and the QA byte. The day is 14 June 2018.
struct LogRecordSpec {
    std::uint8_t type = 0x10;
    int hour = 10;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    double x = 0.0;
    double y = 0.0;
    float z = 0.0F;
    std::int16_t value = 0;
    std::uint8_t qa = 0;
};

inline std::string LogRecord(const LogRecordSpec& r) {
    std::string bytes;
    const auto put = [&bytes](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    for (int field : {2018, 6, 4, 14, r.hour, r.minute, r.second, r.millisecond}) {
        put(static_cast<std::uint64_t>(field), 2);
    }
    put(std::bit_cast<std::uint64_t>(r.x), 8);
    put(std::bit_cast<std::uint64_t>(r.y), 8);
    put(std::bit_cast<std::uint32_t>(r.z), 4);
    put(static_cast<std::uint16_t>(r.value), 2);
    bytes.push_back(static_cast<char>(r.type));
    bytes.push_back(static_cast<char>(r.qa));
    return bytes;
}

// Shorthands for the four kinds of record at a time of 14 June 2018, 10:MM:SS.mmm.
inline std::string Depth(int minute, int second, int ms, double depth, double pitch = 0.0,
                         double roll = 0.0, float heave = 0.0F, std::uint8_t qa = 100) {
    return LogRecord({0x10, 10, minute, second, ms, pitch, roll, heave,
                      static_cast<std::int16_t>(depth * 100.0 + (depth < 0 ? -0.5 : 0.5)), qa});
}
// A fix with the depth the logger held at its time, in centimetres (0: none).
inline std::string LatLong(int minute, int second, int ms, double longitude, double latitude,
                           float elevation = 0.0F, std::int16_t depthCm = 0) {
    return LogRecord({0x21, 10, minute, second, ms, longitude, latitude, elevation, depthCm, 0});
}
inline std::string Grid(int minute, int second, int ms, double x, double y) {
    return LogRecord({0x20, 10, minute, second, ms, x, y, 0.0F, 0, 0});
}
inline std::string Event(int minute, int second, int ms, std::int16_t number) {
    return LogRecord({0x80, 10, minute, second, ms, 0.0, 0.0, 0.0F, number, 0});
}

}  // namespace pelm::test
