/*
 * Measures the vessel's position and course against one survey line and turns that measure into a
 * steering state. MeasureLine settles which way the line is run, then measures the vessel as on a
 * leg from the run's start to its far end, splitting the distance into cross track and the
 * distance left along the line; LineStateOf reads only that measure and the limits.
 */
#include "lines/LineSteering.h"

#include <cmath>

#include "display/LegGeometry.h"
#include "display/XyzArray.h"

namespace pelm {

namespace {

StorePoint ToStore(LinePoint p, bool geographic) {
    if (!geographic) return {p.x, p.y};
    return {p.x / kDegreesPerStoreUnit, p.y / kDegreesPerStoreUnit};
}

// a - b in degrees, -180 to 180.
double AngleBetween(double a, double b) {
    // fmod keeps the sign of a - b, so d lies within ±360 before folding: 350 - 10 gives 340,
    // folded to -20, and -180 comes out as 180.
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

}  // namespace

LineMeasure MeasureLine(const SurveyLine& line, bool geographic, LinePoint vessel,
                        std::optional<double> course, std::optional<bool> reversed) {
    const StorePoint here = ToStore(vessel, geographic);
    const StorePoint start = ToStore(line.start, geographic);
    const StorePoint end = ToStore(line.end, geographic);
    LineMeasure measure;
    // The line's own bearing and length, measured as the leg readout measures a leg.
    const LegReadout whole = MeasureLeg(geographic, start, end, std::nullopt);
    measure.length = whole.distance;
    const double forward = whole.bearing;
    // A given way wins; else reversed only where a course is more than 90 degrees off the line's
    // own bearing, so without a course it is the line's own way.
    measure.reversed =
        reversed.value_or(course && std::fabs(AngleBetween(*course, forward)) > 90.0);
    measure.lineBearing = measure.reversed ? std::fmod(forward + 180.0, 360.0) : forward;
    const StorePoint from = measure.reversed ? end : start;
    const StorePoint to = measure.reversed ? start : end;
    // To the far end as a leg from the run's start: its cross track is the line's, and the
    // way to the end splits into that and the distance left along the line.
    const LegReadout leg = MeasureLeg(geographic, here, to, from);
    measure.crossTrack = leg.crossTrack.value_or(0.0);
    // The distance left follows from the distance to the end and the cross track as sides of a
    // right triangle; max keeps rounding from taking a negative root.
    const double left = std::sqrt(
        std::max(0.0, leg.distance * leg.distance - measure.crossTrack * measure.crossTrack));
    // The far end lies behind when its bearing is more than 90 degrees off the line's. E.g. on a
    // 500 m line with the end 30 m behind, toEnd is -30 and along 530.
    const bool beyond = std::fabs(AngleBetween(leg.bearing, measure.lineBearing)) > 90.0;
    measure.toEnd = beyond ? -left : left;
    measure.along = measure.length - measure.toEnd;
    if (course) measure.headingError = AngleBetween(*course, measure.lineBearing);
    return measure;
}

const char* LineStateText(LineState state) {
    switch (state) {
        case LineState::Approaching:
            return "approaching line";
        case LineState::OnLine:
            return "on line";
        case LineState::EndOfLine:
            return "end of line";
        case LineState::OffLine:
            break;
    }
    return "off line";
}

LineState LineStateOf(const LineMeasure& measure, const LineLimits& limits) {
    const bool near = std::fabs(measure.crossTrack) <= limits.onLineDistance;
    // Tested before the heading, so the end holds whichever way the vessel heads, through the turn
    // too.
    if (near && measure.along > measure.length) return LineState::EndOfLine;
    const bool heading =
        measure.headingError && std::fabs(*measure.headingError) <= limits.maxHeadingError;
    if (!heading || !near) return LineState::OffLine;
    // With the defaults, along from -20 on is on line, and from -220 to -20 approaching.
    if (measure.along >= -limits.runIn) return LineState::OnLine;
    if (measure.along >= -limits.runIn - limits.approach) return LineState::Approaching;
    return LineState::OffLine;
}

}  // namespace pelm
