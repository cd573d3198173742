#pragma once

#include <cstdint>

#include "Faults.h"
#include "LineSource.h"
#include "Random.h"
#include "SounderSentences.h"
#include "SurveyScene.h"

namespace pelm::sim {

// The simulated echo sounder: a ping at a fixed rate, the depth under the boat with a little
// noise, the boat's motion, and the faults asked for, in one of the five formats.
class EchoSounder final : public LineSource {
  public:
    struct Settings {
        SounderFormat format = SounderFormat::Native;
        NmeaDepth nmea = NmeaDepth::Dpt;
        double rate = 4.0;  // pings a second
        FaultSet faults;
        double faultRate = 0.0;
        double dropout = 2.0;  // seconds of silence
        std::uint64_t seed = 0;
    };

    EchoSounder(const SurveyScene& scene, const Settings& settings);

    double NextDue() const override { return static_cast<double>(m_slot) / m_settings.rate; }
    std::vector<OutgoingLine> TakeDue() override;
    long Taken() const override { return m_taken; }

    // The ping `seconds` after the start; draws its noise.
    Ping PingAt(double seconds);

  private:
    const SurveyScene& m_scene;
    Settings m_settings;
    // The faults a line of this format can have.
    const FaultSet m_possibleFaults;
    Random m_noise;
    FaultDice m_dice;
    long m_slot = 0;
    long m_taken = 0;
    double m_silentUntil = -1.0;
};

}  // namespace pelm::sim
