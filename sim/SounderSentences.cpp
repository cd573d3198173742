/*
 * Builds the text one ping gives in each sounder format, along with the depth and QA a reader of
 * that format would take from it. The simulator uses these for output, truth and rate estimates.
 * SounderLines picks the builder or builders for the format and the NMEA choice. The remaining
 * functions name formats for the start-up lines and parse the NMEA choice.
 */
#include "SounderSentences.h"

#include <cmath>
#include <cstdio>

#include "SentenceText.h"

namespace pelm::sim {

namespace {

// The QA a reader gives every depth of a format that carries none.
constexpr int kPlainQa = 100;
// Odom's QA while its line has no error mark.
constexpr int kOdomQa = 120;
// Fixed channel and status fields written in every native line.
constexpr int kNativeChannel = 1;
constexpr int kNativeStatus = 24;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerFathom = 1.8288;

// For example, 1234 cm gives 12.34 m.
double Metres(long centimetres) {
    return static_cast<double>(centimetres) / 100.0;
}

}  // namespace

// The reader's QA here is the ping's own quality, unlike the fixed QA of the other formats.
SounderLine NativeLine(const Ping& ping) {
    // Channel, depth, low-frequency depth, heave, pitch, roll, quality, status.
    const std::string text =
        std::to_string(kNativeChannel) + " " + FixedText(ping.depthCm, 2) + " " +
        FixedText(ping.lowFrequencyCm, 2) + " " + FixedText(Scaled(ping.heave, 2), 2) + " " +
        FixedText(Scaled(ping.pitch, 1), 1) + " " + FixedText(Scaled(ping.roll, 1), 1) + " " +
        std::to_string(ping.quality) + " " + std::to_string(kNativeStatus);
    return {text, Metres(ping.depthCm), ping.quality};
}

// The sentence gives the depth below the transducer plus the draft. Their sum is the truth depth,
// so 1234 cm gives 11.84 + 0.50 = 12.34 m.
SounderLine DptLine(const Ping& ping) {
    const long belowTransducer = ping.depthCm - kTransducerDraftCm;
    const std::string body =
        "SDDPT," + FixedText(belowTransducer, 2) + "," + FixedText(kTransducerDraftCm, 2);
    return {NmeaSentence(body), Metres(belowTransducer) + Metres(kTransducerDraftCm), kPlainQa};
}

// The truth depth is below the transducer, not the water line. For example, 1234 cm gives 11.84 m,
// about 38.8 feet and 6.47 fathoms.
SounderLine DbtLine(const Ping& ping) {
    const long belowTransducer = ping.depthCm - kTransducerDraftCm;
    const double metres = Metres(belowTransducer);
    const std::string body = "SDDBT," + FixedText(Scaled(metres / kMetresPerFoot, 1), 1) + ",f," +
                             FixedText(belowTransducer, 2) + ",M," +
                             FixedText(Scaled(metres / kMetresPerFathom, 2), 2) + ",F";
    return {NmeaSentence(body), metres, kPlainQa};
}

SounderLine OdomLine(const Ping& ping) {
    // Centimetres, five digits at least.
    return {"et " + FixedText(ping.depthCm, 0, 5), Metres(ping.depthCm), kOdomQa};
}

// The width of %8s is a minimum, so longer depth text is not cut; only the 48-byte buffer limits
// the line.
SounderLine DesoLine(const Ping& ping) {
    char text[48];
    std::snprintf(text, sizeof text, "DA%8s m", FixedText(ping.depthCm, 2).c_str());
    return {text, Metres(ping.depthCm), kPlainQa};
}

SounderLine AsciiLine(const Ping& ping) {
    return {FixedText(ping.depthCm, 2), Metres(ping.depthCm), kPlainQa};
}

std::vector<SounderLine> SounderLines(SounderFormat format, NmeaDepth nmea, const Ping& ping) {
    switch (format) {
        case SounderFormat::Native:
            return {NativeLine(ping)};
        case SounderFormat::Nmea:
            if (nmea == NmeaDepth::Dpt) return {DptLine(ping)};
            if (nmea == NmeaDepth::Dbt) return {DbtLine(ping)};
            // Any NMEA choice other than DPT or DBT sends both sentences, DPT first.
            return {DptLine(ping), DbtLine(ping)};
        case SounderFormat::Odom:
            return {OdomLine(ping)};
        case SounderFormat::Deso:
            return {DesoLine(ping)};
        case SounderFormat::Ascii:
            return {AsciiLine(ping)};
    }
    // Reached only for values outside the enumeration.
    return {};
}

std::string SounderFormatName(SounderFormat format, NmeaDepth nmea) {
    switch (format) {
        case SounderFormat::Native:
            return "Depthlark native";
        case SounderFormat::Nmea:
            return nmea == NmeaDepth::Dpt   ? "NMEA DPT"
                   : nmea == NmeaDepth::Dbt ? "NMEA DBT"
                                            : "NMEA DPT and DBT";
        case SounderFormat::Odom:
            return "Odom";
        case SounderFormat::Deso:
            return "Deso";
        case SounderFormat::Ascii:
            return "ASCII";
    }
    return "?";
}

// Matching is exact and case-sensitive; any other name gives no value.
std::optional<NmeaDepth> NmeaDepthFromName(std::string_view name) {
    if (name == "DPT") return NmeaDepth::Dpt;
    if (name == "DBT") return NmeaDepth::Dbt;
    if (name == "BOTH") return NmeaDepth::Both;
    return std::nullopt;
}

}  // namespace pelm::sim
