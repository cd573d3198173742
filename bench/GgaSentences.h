#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace pelm::bench {

// A boat running survey lines in all four quadrants: GGA sentences as a receiver sends them,
// with times, positions, fix qualities, satellites, HDOP, altitudes and geoid separations that
// change from sentence to sentence, and a true checksum.
inline const std::vector<std::string>& GgaSentences() {
    constexpr int kSentences = 1024;
    static const std::vector<std::string> sentences = [] {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> jitter(-0.5, 0.5);
        std::vector<std::string> lines;
        double lat = 4807.038;
        double lon = 1131.0;
        for (int i = 0; i < kSentences; ++i) {
            lat += 0.013 + jitter(random) * 0.002;
            lon += 0.021 + jitter(random) * 0.002;
            const int seconds = 123519 + i;
            const char ns = (i / 256) % 2 == 0 ? 'N' : 'S';
            const char ew = (i / 128) % 2 == 0 ? 'E' : 'W';
            char body[160];
            std::snprintf(body, sizeof body,
                          "GPGGA,%06d.%02d,%09.4f,%c,%010.4f,%c,%d,%02d,%.1f,%.1f,M,%.1f,M,%s,%s",
                          seconds, i % 100, lat, ns, lon, ew, 2 + i % 4, 4 + i % 9,
                          0.7 + (i % 13) * 0.1, 540.0 + jitter(random) * 20.0,
                          46.9 + jitter(random), i % 3 == 0 ? "1.2" : "", i % 3 == 0 ? "0031" : "");
            unsigned checksum = 0;
            for (const char* p = body; *p != '\0'; ++p) checksum ^= static_cast<unsigned char>(*p);
            char line[200];
            std::snprintf(line, sizeof line, "$%s*%02X", body, checksum);
            lines.emplace_back(line);
        }
        return lines;
    }();
    return sentences;
}

}  // namespace pelm::bench
