#include "GpsReceiver.h"

#include "Seabed.h"
#include "Truth.h"

namespace pelm::sim {

namespace {

constexpr std::uint64_t kFaultStream = 3;
constexpr double kStartOfDay = 9 * 3600.0;
// The antenna stands on a pole above the transducer, this high over the water.
constexpr double kAntennaHeight = 1.8;
// Geoid above the ellipsoid around the survey; a constant is close enough over one block.
constexpr double kGeoidSeparation = 40.3;

// Only NMEA sentences carry a checksum, and only layouts with a way to say so can lose the fix.
FaultSet PossibleFaults(GpsLayout layout) {
    FaultSet possible = FaultSet().With(Fault::Garbage).With(Fault::Dropout).With(Fault::Overlong);
    if (IsNmea(layout)) possible = possible.With(Fault::Checksum);
    if (!NoFixLines(layout, Fix{}).empty()) possible = possible.With(Fault::NoFix);
    return possible;
}

}  // namespace

GpsReceiver::GpsReceiver(const SurveyScene& scene, const Settings& settings)
    : m_scene(scene),
      m_settings(settings),
      m_possibleFaults(PossibleFaults(settings.layout)),
      m_dice(settings.faults, settings.faultRate, settings.seed, kFaultStream) {}

Fix GpsReceiver::FixAt(double seconds) const {
    Fix f;
    const Geographic p = m_scene.Position(seconds);
    const GridPoint g = m_scene.Grid(seconds);
    f.latitude = p.latitude;
    f.longitude = p.longitude;
    f.easting = g.easting;
    f.northing = g.northing;
    f.altitude = kAntennaHeight + TideHeight(seconds) + m_scene.MotionAt(seconds).heave;
    f.geoidSeparation = kGeoidSeparation;
    f.secondsOfDay = kStartOfDay + seconds;
    f.day = 15;
    f.month = 6;
    f.year = 2026;
    return f;
}

std::vector<OutgoingLine> GpsReceiver::NoFix(double seconds, const Fix& fix) const {
    std::vector<OutgoingLine> out;
    for (const std::string& line : NoFixLines(m_settings.layout, fix)) {
        out.push_back({line + "\r\n", ""});
    }
    out.back().truth = NoFixTruth(seconds);
    return out;
}

std::vector<OutgoingLine> GpsReceiver::TakeDue() {
    const double t = NextDue();
    ++m_slot;
    if (t < m_silentUntil) return {};
    const std::optional<Fault> fault = m_dice.Roll(m_possibleFaults);
    if (fault == Fault::Dropout) {
        m_silentUntil = t + m_settings.dropout;
        return {{"", DropoutTruth("fix", t, m_settings.dropout)}};
    }
    ++m_taken;
    const Fix fix = FixAt(t);
    if (fault == Fault::NoFix) return NoFix(t, fix);
    // A fault damages the first line of the fix; the record follows the last.
    const FixLines lines = LinesOfFix(m_settings.layout, fix);
    std::vector<OutgoingLine> out;
    for (const std::string& line : lines.lines) {
        out.push_back({(out.empty() ? m_dice.Damage(fault, line) : line) + "\r\n", ""});
    }
    out.back().truth = FixTruth(t, lines.reading, IsGeographic(m_settings.layout), fault);
    return out;
}

}  // namespace pelm::sim
