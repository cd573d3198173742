#pragma once

#include <cstdint>

#include "Faults.h"
#include "GpsSentences.h"
#include "LineSource.h"
#include "SurveyScene.h"

namespace pelm::sim {

// The simulated GPS: an RTK fix of the boat's antenna at a fixed rate in one sentence layout,
// with the faults asked for. Its clock starts at 09:00:00 UTC on 15 June 2026, so a seed always
// gives the same sentences, times included.
class GpsReceiver final : public LineSource {
  public:
    struct Settings {
        GpsLayout layout = GpsLayout::Gga;
        double rate = 1.0;  // fixes a second
        FaultSet faults;
        double faultRate = 0.0;
        double dropout = 2.0;  // seconds of silence
        std::uint64_t seed = 0;
    };

    GpsReceiver(const SurveyScene& scene, const Settings& settings);

    double NextDue() const override { return static_cast<double>(m_slot) / m_settings.rate; }
    std::vector<OutgoingLine> TakeDue() override;
    long Taken() const override { return m_taken; }

    Fix FixAt(double seconds) const;

  private:
    std::vector<OutgoingLine> NoFix(double seconds, const Fix& fix) const;

    const SurveyScene& m_scene;
    Settings m_settings;
    // The faults a fix in this layout can have.
    const FaultSet m_possibleFaults;
    FaultDice m_dice;
    long m_slot = 0;
    long m_taken = 0;
    double m_silentUntil = -1.0;
};

}  // namespace pelm::sim
