#pragma once

#include "Geodesy.h"
#include "SurveyTrack.h"

namespace pelm::sim {

// The boat on its survey block: where it is after a number of seconds, on the globe and on the
// UTM grid of the block's origin, and how much water lies under it.
class SurveyScene {
  public:
    SurveyScene(Geographic origin, double speed, SurveyTrack::Block block = {});

    TrackPoint Local(double seconds) const { return m_track.At(seconds); }
    Geographic Position(double seconds) const;
    GridPoint Grid(double seconds) const;
    const SurveyTrack& Track() const { return m_track; }
    // A point of the block on the globe, and on the UTM grid of the block's origin.
    Geographic Place(TrackPoint p) const { return OffsetFrom(m_origin, p.east, p.north); }
    GridPoint GridPlace(TrackPoint p) const { return ToUtm(Place(p), m_zone); }
    int Zone() const { return m_zone; }
    bool South() const { return m_origin.latitude < 0.0; }
    // The boat on the swell: heave in metres, pitch and roll in degrees.
    struct Motion {
        double heave;
        double pitch;
        double roll;
    };
    Motion MotionAt(double seconds) const;
    // Depth below the water line: the seabed below datum plus the tide.
    double WaterDepth(double seconds) const;

  private:
    Geographic m_origin;
    int m_zone;
    SurveyTrack m_track;
};

}  // namespace pelm::sim
