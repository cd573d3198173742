/*
 * Turns time into a point on a block of parallel lines joined by half-circle turns. At folds speed
 * times time into a run that goes out over the whole block and back. OnBlock finds the line or
 * turn holding a distance, in the block's own along and across frame. Rotated turns that frame
 * into east and north by the heading.
 */
#include "SurveyTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelm::sim {

// With the defaults this is 10 × 400 + 9 × π × 10, about 4282.7 m.
double SurveyTrack::BlockLength() const {
    const int lines = std::max(1, m_block.lineCount);
    return lines * m_block.lineLength + (lines - 1) * std::numbers::pi * TurnRadius();
}

SurveyTrack::BlockPoint SurveyTrack::OnBlock(double distance) const {
    const double r = TurnRadius();
    const double lineAndTurn = m_block.lineLength + std::numbers::pi * r;
    // A line count below one is treated as one.
    const int lastLine = std::max(1, m_block.lineCount) - 1;
    int line = static_cast<int>(distance / lineAndTurn);
    double into = distance - line * lineAndTurn;
    // Keeps a distance past the last line, such as from rounding at the block's end, on the end of
    // the last line.
    if (line > lastLine) {
        line = lastLine;
        into = m_block.lineLength;
    }
    const double across = line * m_block.lineSpacing;
    const bool outward = line % 2 == 0;
    if (into <= m_block.lineLength) {
        return {outward ? into : m_block.lineLength - into, across};
    }
    // The turn bulges beyond the line's end and comes back one spacing further across.
    const double angle = (into - m_block.lineLength) / r;
    const double beyond = r * std::sin(angle);
    // Odd lines run back toward zero, so their turns bulge before the start, at negative along.
    return {outward ? m_block.lineLength + beyond : -beyond, across + r - r * std::cos(angle)};
}

TrackPoint SurveyTrack::At(double seconds) const {
    const double block = BlockLength();
    // Negative times count as zero. With the default block at 2 m/s, 3000 s is 6000 m, which is
    // past 4282.7 m, so the boat is 8565.5 − 6000 = 2565.5 m along the reversed run.
    double distance = std::fmod(std::max(0.0, m_speed * seconds), 2.0 * block);
    // The second half of each cycle runs the block backwards.
    if (distance > block) distance = 2.0 * block - distance;
    return Rotated(OnBlock(distance));
}

TrackPoint SurveyTrack::Rotated(BlockPoint p) const {
    const double heading = m_block.heading * std::numbers::pi / 180.0;
    const double s = std::sin(heading);
    const double c = std::cos(heading);
    // Along points at (sin h, cos h) in east and north, and across points to its right at (cos h,
    // −sin h). For a heading of 90°, along is east and across is south.
    return {p.along * s + p.across * c, p.along * c - p.across * s};
}

TrackPoint SurveyTrack::LineStart(int index) const {
    const bool outward = index % 2 == 0;
    return Rotated({outward ? 0.0 : m_block.lineLength, index * m_block.lineSpacing});
}

TrackPoint SurveyTrack::LineEnd(int index) const {
    const bool outward = index % 2 == 0;
    return Rotated({outward ? m_block.lineLength : 0.0, index * m_block.lineSpacing});
}

}  // namespace pelm::sim
