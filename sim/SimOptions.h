#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Faults.h"
#include "Geodesy.h"
#include "GpsSentences.h"
#include "SounderSentences.h"
#include "SurveyTrack.h"

namespace pelm::sim {

// Everything the command line sets, with the defaults of a plain run.
struct SimOptions {
    bool echo = true;
    bool gps = true;
    std::string echoDevice;
    std::string gpsDevice;
    std::string echoLink;
    std::string gpsLink;
    bool wait = true;

    SounderFormat sounderFormat = SounderFormat::Native;
    NmeaDepth nmeaDepth = NmeaDepth::Dpt;
    GpsLayout gpsLayout = GpsLayout::Gga;
    double depthRate = 4.0;
    double fixRate = 1.0;
    int baud = 9600;

    // Kiel Fjord.
    Geographic origin{54.33, 10.16};
    double speed = 2.0;
    SurveyTrack::Block block;
    std::string linesOutPath;
    std::optional<std::uint64_t> seed;

    FaultSet faults;
    double faultRate = 0.05;
    double dropout = 2.0;

    std::string truthPath;
    std::optional<long> count;
    std::optional<double> duration;

    std::string replayPath;
    bool replayToGps = false;
    bool asFast = false;

    bool help = false;
};

// The options, or the message for a bad one (exit code 2).
struct ParsedOptions {
    std::optional<SimOptions> options;
    std::string error;
};

ParsedOptions ParseSimOptions(const std::vector<std::string>& args);

extern const char* const kSimHelp;

}  // namespace pelm::sim
