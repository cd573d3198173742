#pragma once

namespace pelm::sim {

// Where the boat is, in metres east and north of the start of the first survey line.
struct TrackPoint {
    double east = 0.0;
    double north = 0.0;
};

// The boat runs a block of parallel survey lines: up the first line, a half-circle turn onto the
// next one, back down it, and so on; after the last line it runs the block again in reverse,
// so it never jumps. Distance along the run is speed times time.
class SurveyTrack {
  public:
    struct Block {
        double lineLength = 400.0;
        double lineSpacing = 20.0;
        int lineCount = 10;
        // Direction of the first line, degrees clockwise from north; the block steps out to
        // the right of it.
        double heading = 0.0;
    };

    SurveyTrack(Block block, double speed) : m_block(block), m_speed(speed) {}

    TrackPoint At(double seconds) const;
    const Block& Lines() const { return m_block; }
    // Where line `index` (from 0) starts and ends, run the way the boat first runs it:
    // the even lines out along the heading, the odd ones back.
    TrackPoint LineStart(int index) const;
    TrackPoint LineEnd(int index) const;

  private:
    // A point in the block's own frame: along the first line and across to its right.
    struct BlockPoint {
        double along;
        double across;
    };
    BlockPoint OnBlock(double distance) const;
    TrackPoint Rotated(BlockPoint p) const;
    double TurnRadius() const { return m_block.lineSpacing / 2.0; }
    double BlockLength() const;

    Block m_block;
    double m_speed;
};

}  // namespace pelm::sim
