#include "Seabed.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelm::sim {

namespace {

// A small-boat survey near the shore: 1 to 5 m, inside the echogram's first range.
constexpr double kShallowest = 1.0;
// The channel's axis passes this point at this bearing (degrees from north).
constexpr double kChannelEast = 90.0;
constexpr double kChannelNorth = 200.0;
constexpr double kChannelBearing = 60.0;
constexpr double kChannelDepth = 1.2;
constexpr double kChannelHalfWidth = 25.0;
// Semi-diurnal: 12 h 25 min.
constexpr double kTidePeriod = 44700.0;
constexpr double kTideAmplitude = 0.2;

double DistanceFromChannelAxis(double east, double north) {
    const double bearing = kChannelBearing * std::numbers::pi / 180.0;
    // Across the axis: the offset projected on the axis' normal.
    return (east - kChannelEast) * std::cos(bearing) - (north - kChannelNorth) * std::sin(bearing);
}

}  // namespace

double SeabedDepth(double east, double north) {
    const double slope = 1.8 + 0.003 * north + 0.004 * east;
    const double rolling = 0.3 * std::sin(east / 35.0) * std::cos(north / 50.0);
    const double across = DistanceFromChannelAxis(east, north) / kChannelHalfWidth;
    const double channel = kChannelDepth * std::exp(-across * across);
    return std::max(kShallowest, slope + rolling + channel);
}

double TideHeight(double seconds) {
    return kTideAmplitude * std::sin(2.0 * std::numbers::pi * seconds / kTidePeriod);
}

}  // namespace pelm::sim
