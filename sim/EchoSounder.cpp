#include "EchoSounder.h"

#include <algorithm>

#include "SentenceText.h"
#include "Truth.h"

namespace pelm::sim {

namespace {

// Random streams of the echo sounder.
constexpr std::uint64_t kNoiseStream = 1;
constexpr std::uint64_t kFaultStream = 2;
// Spread of a single depth about the seabed, metres.
constexpr double kDepthNoise = 0.03;
// Soft mud over the seabed that the low frequency goes through.
constexpr double kSediment = 0.2;

// Only NMEA sentences carry a checksum to get wrong.
FaultSet PossibleFaults(SounderFormat format) {
    FaultSet possible = FaultSet().With(Fault::Garbage).With(Fault::Dropout).With(Fault::Overlong);
    if (format == SounderFormat::Nmea) possible = possible.With(Fault::Checksum);
    return possible;
}

}  // namespace

EchoSounder::EchoSounder(const SurveyScene& scene, const Settings& settings)
    : m_scene(scene),
      m_settings(settings),
      m_possibleFaults(PossibleFaults(settings.format)),
      m_noise(settings.seed, kNoiseStream),
      m_dice(settings.faults, settings.faultRate, settings.seed, kFaultStream) {}

Ping EchoSounder::PingAt(double seconds) {
    Ping p;
    const SurveyScene::Motion motion = m_scene.MotionAt(seconds);
    p.heave = motion.heave;
    p.pitch = motion.pitch;
    p.roll = motion.roll;
    // The sounder sees the water under the transducer as the boat heaves on it.
    const double depth = m_scene.WaterDepth(seconds) + p.heave + kDepthNoise * m_noise.Normal();
    p.depthCm = static_cast<long>(Scaled(std::max(0.6, depth), 2));
    p.lowFrequencyCm =
        p.depthCm + static_cast<long>(Scaled(kSediment + 0.05 * m_noise.Normal(), 2));
    p.quality = 85 + m_noise.Below(16);
    return p;
}

std::vector<OutgoingLine> EchoSounder::TakeDue() {
    const double t = NextDue();
    ++m_slot;
    if (t < m_silentUntil) return {};
    const Ping ping = PingAt(t);
    std::vector<OutgoingLine> out;
    bool sent = false;
    for (const SounderLine& line : SounderLines(m_settings.format, m_settings.nmea, ping)) {
        const std::optional<Fault> fault = m_dice.Roll(m_possibleFaults);
        if (fault == Fault::Dropout) {
            m_silentUntil = t + m_settings.dropout;
            out.push_back({"", DropoutTruth("sounding", t, m_settings.dropout)});
            break;
        }
        out.push_back({m_dice.Damage(fault, line.text) + "\r\n", SoundingTruth(t, line, fault)});
        sent = true;
    }
    if (sent) ++m_taken;
    return out;
}

}  // namespace pelm::sim
