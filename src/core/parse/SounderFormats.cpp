/*
 * Gives each sounder format number a reader that turns one line into a Sounding, then scales the
 * depth to the chosen sound velocity. The native reader copies each field its scan converted,
 * counted in order. The other readers carry only a depth, and Odom also a QA value.
 */
#include "parse/SounderFormats.h"

#include <cmath>

#include "parse/DepthParsers.h"

namespace pelm {

namespace {

Sounding ReadNative(std::string_view line) {
    const NativeReading r = ParseNative(line);
    Sounding s;
    // Fields 4 to 6 of the native scan are not copied, so QA needs at least seven converted fields
    // and status needs eight.
    if (r.converted >= 1) s.sounderIndex = r.sounderIndex;
    if (r.converted >= 2) s.depth = r.depth;
    if (r.converted >= 3) s.sounderAux = r.sounderAux;
    if (r.converted >= 7) s.qa = r.qa;
    if (r.converted >= 8) s.sounderStatus = r.sounderStatus;
    s.ok = r.ok();
    return s;
}

Sounding DepthOnly(const DepthReading& r) {
    Sounding s;
    s.ok = r.ok;
    if (r.ok) s.depth = r.depth;
    return s;
}

Sounding ReadNmea(std::string_view line) {
    return DepthOnly(ParseNmeaDepth(line));
}

// Odom's QA comes from the line whether or not it holds a depth.
Sounding ReadOdom(std::string_view line) {
    const OdomReading r = ParseOdom(line);
    Sounding s = DepthOnly({r.ok, r.depth});
    s.qa = r.qa;
    return s;
}

Sounding ReadDeso(std::string_view line) {
    return DepthOnly(ParseDeso(line));
}

Sounding ReadAscii(std::string_view line) {
    return DepthOnly(ParseAscii(line));
}

}  // namespace

const std::array<SounderFormat, 5> kSounderFormats = {{
    {"Depthlark", "Depthlark (native)", ReadNative, true},
    {" NMEA", "NMEA", ReadNmea, false},
    {" Odom", "Odom", ReadOdom, false},
    {" Deso", "Deso", ReadDeso, false},
    {" ASCII", "ASCII", ReadAscii, false},
}};

const SounderFormat* SounderFormatAt(int index) {
    if (index < 0 || index >= static_cast<int>(kSounderFormats.size())) return nullptr;
    return &kSounderFormats[static_cast<std::size_t>(index)];
}

Sounding ReadSounding(const SounderSettings& settings, std::string_view line) {
    const SounderFormat* format = SounderFormatAt(settings.m_sounderFormat);
    // An unknown format number gives a default Sounding: ok is false and no field is set.
    if (format == nullptr) return {};
    Sounding s = format->read(line);
    if (!s.ok) return s;
    // For example, a raw 10 m at 1450 m/s gives 10 × 1450 / 1500 ≈ 9.67 m. A failed reading never
    // reaches this line.
    s.depth = s.depth * settings.m_soundVelocity / 1500.0;
    // A velocity of 0 gives depth 0, which is finite and still counts as a depth.
    s.ok = std::isfinite(s.depth);
    return s;
}

}  // namespace pelm
