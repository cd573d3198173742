#pragma once

#include <optional>
#include <span>
#include <string>

#include "display/ChartTransform.h"

namespace pelm {

// Where the vessel stands against the To waypoint and the leg that leads to it.
struct LegReadout {
    double distance = 0.0;  // metres from the vessel to the To waypoint
    double bearing = 0.0;   // degrees true from the vessel to the To waypoint, 0 to below 360
    // Metres off the line through From and To; positive with the vessel to the right of it
    // as seen travelling from From to To, negative to the left. None without a From, or when
    // From and To stand at one place.
    std::optional<double> crossTrack;
};

// Positions in store units, geographic (degrees on the sphere, see LocalPlane) or grid
// metres. The measure is taken on a plane about the vessel, so it holds wherever the chart's
// own plane has its origin.
LegReadout MeasureLeg(bool geographic, StorePoint vessel, StorePoint to,
                      std::optional<StorePoint> from);

// Degrees true from a to b on the plane, 0 to below 360.
double BearingDegrees(PlanePoint a, PlanePoint b);

// The course made good over the last fixes, newest last: from the newest fix back to the
// first within `lookBack` fixes that lies at least `baseline` metres from it, so the jitter
// of a slow or idle boat does not swing the vessel's mark. None when no such fix exists.
std::optional<double> CourseFromTrack(std::span<const PlanePoint> track, double baseline = 5.0,
                                      int lookBack = 30);

// The readout as the status bar shows it after the To waypoint's name:
// "245 m  087°  XTE 3.2 m R" (UTF-8), with R and L for the side of the leg the vessel is on
// and no side when it is on the line; without the cross-track part when there is none.
std::string LegText(const LegReadout& readout);

// A bearing in whole degrees as the readouts write it: "087°" (UTF-8), 360 as "000°".
std::string BearingText(double degrees);

// The cross-track part alone: "XTE 3.2 m R", "XTE 12 m L", "XTE 0.0 m" on the line.
std::string CrossTrackText(double crossTrack);

// A distance as the surveyor reads it: "3.2 m", "245 m", "1.25 km", "12.5 km".
std::string FormatDistance(double metres);

}  // namespace pelm
