/*
 * Ties the survey track to the world. Times go to points on the block, then to the globe by
 * offsetting from the origin, then to a UTM grid whose zone is fixed by the origin's longitude. It
 * also gives sine-wave boat motion and the water depth from the seabed model plus the tide.
 */
#include "SurveyScene.h"

#include <cmath>
#include <numbers>

#include "Seabed.h"

namespace pelm::sim {

namespace {

// A sine of the given amplitude and period in seconds, zero at time zero; a 6 s period peaks at
// 1.5 s.
double Swell(double seconds, double amplitude, double period) {
    return amplitude * std::sin(2.0 * std::numbers::pi * seconds / period);
}

}  // namespace

SurveyScene::SurveyScene(Geographic origin, double speed, SurveyTrack::Block block)
    : m_origin(origin), m_zone(UtmZone(origin.longitude)), m_track(block, speed) {}

Geographic SurveyScene::Position(double seconds) const {
    const TrackPoint p = Local(seconds);
    return OffsetFrom(m_origin, p.east, p.north);
}

GridPoint SurveyScene::Grid(double seconds) const {
    return ToUtm(Position(seconds), m_zone);
}

SurveyScene::Motion SurveyScene::MotionAt(double seconds) const {
    // Heave is 0.15 m over 6 s, pitch 1.5° over 7.3 s, and roll 3° over 5.1 s.
    return {Swell(seconds, 0.15, 6.0), Swell(seconds, 1.5, 7.3), Swell(seconds, 3.0, 5.1)};
}

double SurveyScene::WaterDepth(double seconds) const {
    const TrackPoint p = Local(seconds);
    return SeabedDepth(p.east, p.north) + TideHeight(seconds);
}

}  // namespace pelm::sim
