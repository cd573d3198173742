/*
 * Formats one receiver fix as the text lines of each position layout, together with the values a
 * reader would parse back from that text. Each layout function scales the fix once, into integers
 * or NmeaAngle fields, and builds both the sentence and the FixReading from those same values, so
 * the reading matches the printed digits rather than the raw doubles. LinesOfFix and NoFixLines
 * dispatch on the layout. IsNmea and IsGeographic classify layouts, and the name functions map
 * layouts to and from their upper-case names.
 */
#include "GpsSentences.h"

#include <cstdio>

#include "SentenceText.h"

namespace pelm::sim {

namespace {

// Fix quality of an RTK fixed solution: GGA's code and Trimble's.
constexpr int kGgaRtkFixed = 4;
constexpr int kTrimbleRtkFixed = 3;
// Seconds since the base station's last correction, and its identity.
constexpr const char* kCorrectionAge = "1.0";
constexpr const char* kStation = "0001";
constexpr int kNmeaMinuteDecimals = 5;
constexpr int kTrimbleMinuteDecimals = 8;

std::string TwoDigits(int value) {
    char text[8];
    // % 100 keeps two digits: year 2026 gives 26.
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

// Trimble's date field: mmddyy.
std::string TrimbleDate(const Fix& fix) {
    // Month 6, day 15, year 2026 gives "061526".
    return TwoDigits(fix.month) + TwoDigits(fix.day) + TwoDigits(fix.year);
}

// Height above the ellipsoid in millimetres: what the Trimble and grid layouts carry.
long long EllipsoidalMm(const Fix& fix) {
    // Sums before scaling, so the two heights are scaled once together rather than each on its
    // own.
    return Scaled(fix.altitude + fix.geoidSeparation, 3);
}

double Millimetres(long long mm) {
    return static_cast<double>(mm) / 1000.0;
}

// The grid position and ellipsoidal height, rounded to millimetres as the grid layouts send them.
struct GridText {
    long long eastMm;
    long long northMm;
    long long heightMm;
};
GridText GridOf(const Fix& fix) {
    return {Scaled(fix.easting, 3), Scaled(fix.northing, 3), EllipsoidalMm(fix)};
}

FixReading GridReading(const GridText& g, int qa) {
    return {Millimetres(g.eastMm), Millimetres(g.northMm), Millimetres(g.heightMm), qa};
}

std::string Signed(long long scaled, int decimals) {
    // A leading plus only for zero and up; a negative value keeps whatever sign FixedText gives
    // it.
    return (scaled >= 0 ? "+" : "") + FixedText(scaled, decimals);
}

}  // namespace

FixLines GgaLines(const Fix& fix) {
    const NmeaAngle lat = NmeaLatitude(fix.latitude, kNmeaMinuteDecimals);
    const NmeaAngle lon = NmeaLongitude(fix.longitude, kNmeaMinuteDecimals);
    const long long altitudeDm = Scaled(fix.altitude, 1);
    const long long separationDm = Scaled(fix.geoidSeparation, 1);
    const std::string body = "GPGGA," + NmeaTime(fix.secondsOfDay) + "," + lat.text + "," +
                             lat.hemisphere + "," + lon.text + "," + lon.hemisphere + "," +
                             std::to_string(kGgaRtkFixed) + "," + TwoDigits(fix.satellites) + "," +
                             FixedText(Scaled(fix.hdop, 1), 1) + "," + FixedText(altitudeDm, 1) +
                             ",M," + FixedText(separationDm, 1) + ",M," + kCorrectionAge + "," +
                             kStation;
    // A GGA reader takes the height above the ellipsoid: altitude plus geoid separation.
    const double z = static_cast<double>(altitudeDm + separationDm) / 10.0;
    // Z adds the two decimetre integers as printed, so it agrees with what a reader adds from the
    // sentence's two height fields.
    return {{NmeaSentence(body)}, {lon.degrees, lat.degrees, z, kGgaRtkFixed}};
}

FixLines GllLines(const Fix& fix) {
    const NmeaAngle lat = NmeaLatitude(fix.latitude, kNmeaMinuteDecimals);
    const NmeaAngle lon = NmeaLongitude(fix.longitude, kNmeaMinuteDecimals);
    // Status A (valid), mode D (differential).
    const std::string body = "GPGLL," + lat.text + "," + lat.hemisphere + "," + lon.text + "," +
                             lon.hemisphere + "," + NmeaTime(fix.secondsOfDay) + ",A,D";
    // GLL carries no height and no quality field, so Z and the quality stay 0.
    return {{NmeaSentence(body)}, {lon.degrees, lat.degrees, 0.0, 0}};
}

FixLines GgkLines(const Fix& fix) {
    const NmeaAngle lat = NmeaLatitude(fix.latitude, kTrimbleMinuteDecimals);
    const NmeaAngle lon = NmeaLongitude(fix.longitude, kTrimbleMinuteDecimals);
    const long long heightMm = EllipsoidalMm(fix);
    // The height follows the EHT label directly, with no comma between them.
    const std::string body = "PTNL,GGK," + NmeaTime(fix.secondsOfDay) + "," + TrimbleDate(fix) +
                             "," + lat.text + "," + lat.hemisphere + "," + lon.text + "," +
                             lon.hemisphere + "," + std::to_string(kTrimbleRtkFixed) + "," +
                             TwoDigits(fix.satellites) + "," + FixedText(Scaled(fix.hdop, 1), 1) +
                             ",EHT" + FixedText(heightMm, 3) + ",M";
    return {{NmeaSentence(body)},
            {lon.degrees, lat.degrees, Millimetres(heightMm), kTrimbleRtkFixed}};
}

FixLines PjkLines(const Fix& fix) {
    const GridText g = GridOf(fix);
    // PJK sends northing before easting, each followed by its axis letter, and signs the height
    // the same way.
    const std::string body = "PTNL,PJK," + NmeaTime(fix.secondsOfDay) + "," + TrimbleDate(fix) +
                             "," + Signed(g.northMm, 3) + ",N," + Signed(g.eastMm, 3) + ",E," +
                             std::to_string(kTrimbleRtkFixed) + "," + TwoDigits(fix.satellites) +
                             "," + FixedText(Scaled(fix.hdop, 1), 1) + ",EHT" +
                             Signed(g.heightMm, 3) + ",M";
    return {{NmeaSentence(body)}, GridReading(g, kTrimbleRtkFixed)};
}

FixLines XyzLines(const Fix& fix) {
    const GridText g = GridOf(fix);
    // No sentence wrapper and no checksum: easting, northing and height separated by spaces, with
    // no quality field (0).
    return {
        {FixedText(g.eastMm, 3) + " " + FixedText(g.northMm, 3) + " " + FixedText(g.heightMm, 3)},
        GridReading(g, 0)};
}

FixLines AtsLines(const Fix& fix) {
    // Each value behind its label; the label's second digit numbers the part, 7 to 9, and a
    // reader joins the three parts into one record.
    const GridText g = GridOf(fix);
    return {{"37=" + FixedText(g.northMm, 3), "38=" + FixedText(g.eastMm, 3),
             "39=" + FixedText(g.heightMm, 3)},
            GridReading(g, 0)};
}

FixLines LinesOfFix(GpsLayout layout, const Fix& fix) {
    switch (layout) {
        case GpsLayout::Gga:
            return GgaLines(fix);
        case GpsLayout::Gll:
            return GllLines(fix);
        case GpsLayout::Ggk:
            return GgkLines(fix);
        case GpsLayout::Pjk:
            return PjkLines(fix);
        case GpsLayout::Xyz:
            return XyzLines(fix);
        case GpsLayout::Ats:
            return AtsLines(fix);
    }
    // A layout value outside the enum falls past the switch to an empty FixLines.
    return {};
}

std::vector<std::string> NoFixLines(GpsLayout layout, const Fix& fix) {
    const std::string time = NmeaTime(fix.secondsOfDay);
    switch (layout) {
        case GpsLayout::Gga:
            // Quality 0, no satellites and an HDOP of 99.9, with every position and height field
            // left empty.
            return {NmeaSentence("GPGGA," + time + ",,,,,0,00,99.9,,,,,,")};
        case GpsLayout::Gll:
            // Without a fix the receiver knows no time either.
            return {NmeaSentence("GPGLL,,,,,,V,N")};
        case GpsLayout::Ggk:
            return {NmeaSentence("PTNL,GGK," + time + "," + TrimbleDate(fix) + ",,,,,0,00,,,M")};
        case GpsLayout::Pjk:
            return {NmeaSentence("PTNL,PJK," + time + "," + TrimbleDate(fix) + ",,,,,0,00,,,M")};
        case GpsLayout::Xyz:
        // These give nothing, which PossibleFaults in GpsReceiver reads as a layout that cannot
        // report a lost fix.
        case GpsLayout::Ats:
            return {};
    }
    return {};
}

bool IsGeographic(GpsLayout layout) {
    // The layouts whose reading is longitude and latitude; PJK, XYZ and ATS report grid metres.
    return layout == GpsLayout::Gga || layout == GpsLayout::Gll || layout == GpsLayout::Ggk;
}

bool IsNmea(GpsLayout layout) {
    // Trimble's PTNL sentences count as NMEA too: they go through NmeaSentence and so carry a
    // checksum.
    return layout != GpsLayout::Xyz && layout != GpsLayout::Ats;
}

const char* GpsLayoutName(GpsLayout layout) {
    // Indexed by the enum's value, so this order must match GpsLayout's declaration order.
    static constexpr const char* kNames[] = {"GGA", "GLL", "GGK", "PJK", "XYZ", "ATS"};
    return kNames[static_cast<int>(layout)];
}

std::optional<GpsLayout> GpsLayoutFromName(std::string_view name) {
    // Tries every layout up to Ats, the last, with exact case-sensitive comparison: "gga" finds
    // nothing.
    for (int i = 0; i <= static_cast<int>(GpsLayout::Ats); ++i) {
        const auto layout = static_cast<GpsLayout>(i);
        if (name == GpsLayoutName(layout)) return layout;
    }
    return std::nullopt;
}

}  // namespace pelm::sim
