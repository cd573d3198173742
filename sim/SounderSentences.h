#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelm::sim {

// The five echo sounder outputs Pelmlog reads, in the order of its format list.
enum class SounderFormat { Native = 0, Nmea = 1, Odom = 2, Deso = 3, Ascii = 4 };

// Which NMEA depth sentences the sounder sends for each ping.
enum class NmeaDepth { Dpt, Dbt, Both };

// One ping as the sounder measured it, depths below the water line at 1500 m/s.
struct Ping {
    long depthCm = 0;
    // The low-frequency channel, a little deeper in soft sediment.
    long lowFrequencyCm = 0;
    double heave = 0.0;  // metres
    double pitch = 0.0;  // degrees
    double roll = 0.0;   // degrees
    // Bottom-lock quality the native format reports, 0 to 100.
    int quality = 100;
};

// The transducer's depth below the water line. NMEA DBT gives the depth below the transducer;
// DPT gives that and this offset, whose sum is the depth below the water line.
constexpr long kTransducerDraftCm = 50;

// One line as the sounder sends it (without its line terminator), with the depth in metres and
// the QA value a reader of that format takes from it.
struct SounderLine {
    std::string text;
    double depth = 0.0;
    int qa = 0;
};

SounderLine NativeLine(const Ping& ping);
SounderLine DptLine(const Ping& ping);
SounderLine DbtLine(const Ping& ping);
SounderLine OdomLine(const Ping& ping);
SounderLine DesoLine(const Ping& ping);
SounderLine AsciiLine(const Ping& ping);

// Every line one ping gives in the format: two for NMEA with both sentences, otherwise one.
std::vector<SounderLine> SounderLines(SounderFormat format, NmeaDepth nmea, const Ping& ping);

// How the start-up lines name the format, e.g. "Depthlark native" or "NMEA DPT".
std::string SounderFormatName(SounderFormat format, NmeaDepth nmea);

std::optional<NmeaDepth> NmeaDepthFromName(std::string_view name);

}  // namespace pelm::sim
