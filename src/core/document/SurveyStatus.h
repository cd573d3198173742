#pragma once

#include <cstdint>
#include <string>

namespace pelm {

// What one port's reader has seen since the document began.
struct PortTally {
    long lines = 0;         // whole lines read
    long accepted = 0;      // lines that gave a sounding or a fix
    long badChecksums = 0;  // NMEA sentences whose checksum does not match
    long Refused() const { return lines - accepted; }
};

// The fix quality the last accepted sentence gave, where its layout carries it; -1 unknown.
struct FixDetails {
    int quality = -1;
    int satellites = -1;
    double hdop = -1.0;  // the dilution of precision the sentence gives
    const char* dopName = "HDOP";
};

// How the instruments are doing, for the status at a glance. Kept under the document lock by
// the readers; ticks are the clock's millisecond tick count.
struct SurveyStatus {
    PortTally echo;
    PortTally gps;
    bool depthSeen = false;
    bool fixSeen = false;
    std::uint32_t lastDepthTick = 0;
    std::uint32_t lastFixTick = 0;
    FixDetails fix;
};

// Whether an NMEA sentence's "*hh" checksum matches the XOR of the bytes between "$" and "*";
// a line without both has nothing to check and counts as good.
bool NmeaChecksumGood(const std::string& line);

// Quality, satellites and HDOP of a GGA sentence, or of a Trimble GGK or PJK sentence; unknown
// for anything else.
FixDetails ReadFixDetails(const std::string& line);

}  // namespace pelm
