/*
 * Measures the vessel against the To waypoint and its leg, finds a course from the recent track,
 * and writes the results as status-bar text. MeasureLeg lays the vessel and waypoints on a plane
 * centred on the vessel and takes distance, bearing and cross-track there. LegText joins the
 * formatted parts.
 */
#include "display/LegGeometry.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace pelm {

namespace {

double Length(PlanePoint v) {
    return std::hypot(v.east, v.north);
}

PlanePoint Minus(PlanePoint a, PlanePoint b) {
    return {a.east - b.east, a.north - b.north};
}

}  // namespace

double BearingDegrees(PlanePoint a, PlanePoint b) {
    const PlanePoint d = Minus(b, a);
    // atan2 of east over north turns clockwise from north: one metre due east gives 90.
    double bearing = std::atan2(d.east, d.north) * 180.0 / std::numbers::pi;
    if (bearing < 0.0) bearing += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360.
    if (bearing >= 360.0) bearing -= 360.0;
    return bearing;
}

LegReadout MeasureLeg(bool geographic, StorePoint vessel, StorePoint to,
                      std::optional<StorePoint> from) {
    const LocalPlane plane(geographic, vessel);
    const PlanePoint here = plane.ToPlane(vessel);
    const PlanePoint target = plane.ToPlane(to);
    LegReadout readout;
    readout.distance = Length(Minus(target, here));
    readout.bearing = BearingDegrees(here, target);
    if (from) {
        const PlanePoint start = plane.ToPlane(*from);
        const PlanePoint leg = Minus(target, start);
        const double legLength = Length(leg);
        // From and To at one place give the leg no direction, so crossTrack stays empty.
        if (legLength > 1e-6) {
            // The cross product of the leg with the way to the vessel is positive when the
            // vessel lies to the left (anticlockwise) of the leg; right is positive here.
            const PlanePoint off = Minus(here, start);
            // Take a leg due north (0, 1) with the vessel 1 m east (1, 0): the cross product is
            // -1, so crossTrack is +1, right.
            readout.crossTrack = -(leg.east * off.north - leg.north * off.east) / legLength;
        }
    }
    return readout;
}

std::optional<double> CourseFromTrack(std::span<const PlanePoint> track, double baseline,
                                      int lookBack) {
    if (track.size() < 2) return std::nullopt;
    const PlanePoint newest = track.back();
    int looked = 0;
    // Starts at the fix before the newest: with fixes 1 m apart in a line and baseline 5, the
    // fifth one back gives the course.
    for (auto it = track.rbegin() + 1; it != track.rend() && looked < lookBack; ++it, ++looked) {
        if (Length(Minus(newest, *it)) >= baseline) return BearingDegrees(*it, newest);
    }
    return std::nullopt;
}

std::string FormatDistance(double metres) {
    char buffer[32];
    if (metres < 10.0) {
        std::snprintf(buffer, sizeof buffer, "%.1f m", metres);
    } else if (metres < 1000.0) {
        std::snprintf(buffer, sizeof buffer, "%.0f m", metres);
    } else if (metres < 10000.0) {
        std::snprintf(buffer, sizeof buffer, "%.2f km", metres / 1000.0);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f km", metres / 1000.0);
    }
    return buffer;
}

std::string BearingText(double degrees) {
    // Whole degrees, 360 shown as 000.
    int bearing = static_cast<int>(std::lround(degrees));
    // 359.6 rounds to 360, which is written 000.
    if (bearing >= 360) bearing -= 360;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d\xC2\xB0", bearing);
    return buffer;
}

std::string LegText(const LegReadout& readout) {
    std::string text = FormatDistance(readout.distance) + "  " + BearingText(readout.bearing);
    if (readout.crossTrack) text += "  " + CrossTrackText(*readout.crossTrack);
    return text;
}

std::string CrossTrackText(double crossTrack) {
    // On the line within the shown precision: no side.
    const std::string amount = FormatDistance(std::fabs(crossTrack));
    // Anything under 0.05 m formats as 0.0 m and gets no side; -0.06 gives XTE 0.1 m L.
    const bool onLine = amount == "0.0 m";
    return "XTE " + amount + (onLine ? "" : crossTrack > 0.0 ? " R" : " L");
}

}  // namespace pelm
