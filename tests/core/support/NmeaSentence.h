#pragma once

#include <cstdio>
#include <string>

namespace pelm::test {

// "$" + body + "*hh" with the checksum NMEA 0183 defines: the XOR of the body's bytes.
inline std::string NmeaSentence(const std::string& body) {
    unsigned sum = 0;
    for (const char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

}  // namespace pelm::test
