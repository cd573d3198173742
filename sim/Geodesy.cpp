/*
 * Turns metre offsets from a survey origin into WGS 84 latitude and longitude, and geographic
 * positions into UTM grid metres. OffsetFrom and ToUtm share the ellipsoid constants and
 * EccentricitySquared, and both pass longitudes through WrappedLongitude so a position across 180
 * degrees stays continuous. UtmZone picks the zone that ToUtm is then given.
 */
#include "Geodesy.h"

#include <cmath>
#include <numbers>

namespace pelm::sim {

namespace {

// WGS 84 semi-major axis in metres and its flattening; the UTM central scale factor, false easting
// and southern false northing follow.
constexpr double kSemiMajor = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257223563;
constexpr double kScale = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;

constexpr double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
constexpr double Degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

double EccentricitySquared() {
    return kFlattening * (2.0 - kFlattening);
}

}  // namespace

double WrappedLongitude(double longitude) {
    // fmod keeps the sign of its argument, so negatives need the +360: 190 gives fmod(370, 360) =
    // 10, then -170; -190 gives -10, then 350, then 170.
    const double wrapped = std::fmod(longitude + 180.0, 360.0);
    return (wrapped < 0.0 ? wrapped + 360.0 : wrapped) - 180.0;
}

Geographic OffsetFrom(Geographic origin, double east, double north) {
    const double e2 = EccentricitySquared();
    auto radii = [e2](double latitude, double& meridian, double& normal) {
        const double s = std::sin(Radians(latitude));
        const double w = 1.0 - e2 * s * s;
        meridian = kSemiMajor * (1.0 - e2) / (w * std::sqrt(w));
        normal = kSemiMajor / std::sqrt(w);
    };
    double meridian = 0.0;
    double normal = 0.0;
    radii(origin.latitude, meridian, normal);
    // The radii at the origin only estimate the middle latitude; they are taken again there, so
    // the step uses the curvature halfway along.
    const double middle = origin.latitude + Degrees(north / meridian) / 2.0;
    radii(middle, meridian, normal);
    const double latitude = origin.latitude + Degrees(north / meridian);
    const double longitude =
        origin.longitude + Degrees(east / (normal * std::cos(Radians(middle))));
    return {latitude, WrappedLongitude(longitude)};
}

int UtmZone(double longitude) {
    // Zones are 6 degrees wide from -180: -0.5 gives floor(179.5 / 6) + 1 = 30; exactly 180 would
    // give 61 and is held to 60.
    const int zone = static_cast<int>(std::floor((longitude + 180.0) / 6.0)) + 1;
    return zone < 1 ? 1 : (zone > 60 ? 60 : zone);
}

GridPoint ToUtm(Geographic p, int zone) {
    const double n = kFlattening / (2.0 - kFlattening);
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double rectifying = kSemiMajor / (1.0 + n) * (1.0 + n2 / 4.0);
    const double alpha[3] = {n / 2.0 - 2.0 * n2 / 3.0 + 5.0 * n3 / 16.0,
                             13.0 * n2 / 48.0 - 3.0 * n3 / 5.0, 61.0 * n3 / 240.0};
    const double e = std::sqrt(EccentricitySquared());

    const double phi = Radians(p.latitude);
    // From the zone's central meridian the short way round, so a boat across 180 degrees stays
    // in the zone it started in.
    const double lambda = Radians(WrappedLongitude(p.longitude - (zone * 6.0 - 183.0)));
    const double t = std::sinh(std::atanh(std::sin(phi)) - e * std::atanh(e * std::sin(phi)));
    const double xi0 = std::atan2(t, std::cos(lambda));
    const double eta0 = std::atanh(std::sin(lambda) / std::sqrt(1.0 + t * t));
    double xi = xi0;
    double eta = eta0;
    for (int j = 1; j <= 3; ++j) {
        xi += alpha[j - 1] * std::sin(2.0 * j * xi0) * std::cosh(2.0 * j * eta0);
        eta += alpha[j - 1] * std::cos(2.0 * j * xi0) * std::sinh(2.0 * j * eta0);
    }
    GridPoint g{kFalseEasting + kScale * rectifying * eta, kScale * rectifying * xi};
    // Chosen by the point's own latitude, not by the zone.
    if (p.latitude < 0.0) g.northing += kFalseNorthingSouth;
    return g;
}

}  // namespace pelm::sim
