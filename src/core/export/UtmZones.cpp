/*
 * Maps a longitude to its 6-degree UTM zone, and a zone and hemisphere to an EPSG code.
 */
#include <cmath>

#include "export/Projection.h"

namespace pelm {

int UtmZoneOf(double longitude) {
    const int zone = static_cast<int>(std::floor((longitude + 180.0) / 6.0)) + 1;
    // Example: 9.5 gives floor(189.5 / 6) + 1 = 32; 180 would give 61, clamped to 60.
    return zone < 1 ? 1 : zone > 60 ? 60 : zone;
}

int UtmEpsg(int zone, bool south) {
    return (south ? 32700 : 32600) + zone;
}

}  // namespace pelm
