#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelm {

// Why a line gave neither a sounding nor a fix.
enum class Refusal : int { DoesNotParse, BadChecksum, BelowMinQa, OutsideLimits, TooLong };
constexpr int kRefusalKinds = 5;

// What one port's reader has seen since the document began.
struct PortTally {
    long lines = 0;         // whole lines read
    long accepted = 0;      // lines that gave a sounding or a fix
    long badChecksums = 0;  // NMEA sentences whose checksum does not match, taken or not
    std::array<long, kRefusalKinds> refused{};  // by reason
    // The last refusal of each reason in the surveyor's words, e.g. "fix quality 1 below
    // Min QA 2".
    std::array<std::string, kRefusalKinds> lastRefusal;

    void Refuse(Refusal why, std::string said, long count = 1);
    long Refused() const;
    long RefusedFor(Refusal why) const { return refused[static_cast<std::size_t>(why)]; }
    const std::string& LastRefusal(Refusal why) const {
        return lastRefusal[static_cast<std::size_t>(why)];
    }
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
FixDetails ReadFixDetails(std::string_view line);

}  // namespace pelm
