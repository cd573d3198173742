#pragma once

namespace pelm::sim {

// Decimal degrees on WGS 84, north and east positive.
struct Geographic {
    double latitude = 0.0;
    double longitude = 0.0;
};

// Metres on a UTM grid; northings south of the equator carry the 10 000 km false northing.
struct GridPoint {
    double easting = 0.0;
    double northing = 0.0;
};

// A longitude in degrees brought into -180 up to, not including, 180.
double WrappedLongitude(double longitude);

// The point `east` and `north` metres from `origin`, its longitude wrapped across 180 degrees as
// a receiver gives it. The ellipsoid's radii of curvature at the middle latitude are used:
// within a survey block of a few kilometres that is good to millimetres, far below what the
// sentences carry.
Geographic OffsetFrom(Geographic origin, double east, double north);

// The UTM zone (1 to 60) of a longitude; a survey keeps the zone of its origin throughout.
int UtmZone(double longitude);

// Transverse Mercator on WGS 84 in the given zone (Krueger's series to the third order in n,
// well under a millimetre within the zone).
GridPoint ToUtm(Geographic p, int zone);

}  // namespace pelm::sim
