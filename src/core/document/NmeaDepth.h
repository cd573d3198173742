#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelm {

// The NMEA 0183 checksum of a sentence's body (between "$" and "*"): its bytes XORed.
unsigned NmeaChecksum(std::string_view body);
// The sentence with its frame: "$", the body, "*", the checksum (two upper-case hexadecimal
// digits) and CR LF.
std::string NmeaSentence(std::string_view body);

// Depth below the transducer as NMEA 0183 gives it to chart plotters, talker SD (sounder):
// DPT in metres with the transducer offset (unknown here, so 0.0), and DBT in feet, metres and
// fathoms (1 ft = 0.3048 m, 1 fathom = 6 ft).
std::string DptSentence(double depth);
std::string DbtSentence(double depth);

// A numeric IPv4 address as the datagram sender takes it: four numbers from 0 to 255 without
// leading zeros, "192.168.1.20". Host names are not looked up.
bool IsDottedQuad(std::string_view text);

// Where the depth sentences go: a dotted IPv4 address and a UDP port, "192.168.1.20:10110".
// Nothing when the text is not such a target.
struct NmeaDepthTarget {
    std::string address;
    int port = 0;
    bool operator==(const NmeaDepthTarget&) const = default;
};
std::optional<NmeaDepthTarget> ParseNmeaDepthTarget(const std::string& text);

}  // namespace pelm
