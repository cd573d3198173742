#pragma once

#include <cstdint>
#include <optional>

#include "lines/SurveyLines.h"

namespace pelm {

// Where the vessel stands against a line, as the steering readout and the line logging read
// it. Distances in metres, angles in degrees.
struct LineMeasure {
    // Whether the vessel runs the line from its end back to its start: taken from the
    // vessel's course where that is nearer the line's reverse, else the line's own way.
    bool reversed = false;
    // Off the line, positive with the vessel to the right of it as seen running it the way
    // it is run, negative to the left.
    double crossTrack = 0.0;
    // Along the line from the start of the run (the line's end when reversed): negative
    // before it, above length past its far end.
    double along = 0.0;
    double length = 0.0;
    // To the far end, along the line: negative once past it.
    double toEnd = 0.0;
    // Degrees true of the line the way it is run.
    double lineBearing = 0.0;
    // The vessel's course less the line's bearing, -180 to 180, positive when the vessel
    // heads to the right of the line; none without a course.
    std::optional<double> headingError;
};

// The measure of a position (and, when known, a course) against a line, on a plane about the
// vessel as the leg readout measures (display/LegGeometry). A run under way keeps its way
// (`reversed` given) through the turn at its end.
LineMeasure MeasureLine(const SurveyLine& line, bool geographic, LinePoint vessel,
                        std::optional<double> course, std::optional<bool> reversed = {});

// What the surveyor is told about the active line.
enum class LineState {
    OffLine,      // not heading along the line near it
    Approaching,  // heading along it, within the approach distance before the run-in
    OnLine,       // heading along it from the run-in before the start to the end
    EndOfLine,    // near the line past its end, whichever way the vessel heads
};

// The words the readouts and the JSON use: "off line", "approaching line", "on line",
// "end of line".
const char* LineStateText(LineState state);

// The limits the line logging and the readout's states go by.
struct LineLimits {
    // Within this of the line (either side) and heading along it within maxHeadingError, the
    // vessel is taken to be running it.
    double onLineDistance = 25.0;
    double maxHeadingError = 30.0;
    // Logging starts this far before the start, and stops this far past the end.
    double runIn = 20.0;
    double runOut = 20.0;
    // "approaching line" from this far before the run-in starts.
    double approach = 200.0;
};

// The state of a measure: where the vessel is and which way it heads, nothing of what came
// before (the logger keeps a run on past a moment's swerve; see LineLogger).
LineState LineStateOf(const LineMeasure& measure, const LineLimits& limits);

}  // namespace pelm
