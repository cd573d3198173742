#pragma once

#include <memory>
#include <string>

#include "export/Projection.h"
#include "lines/LineGeneration.h"

namespace pelm {

// The frame geographic lines are laid out in: WGS 84 / UTM in the zone and hemisphere of
// `origin` (longitude, latitude), so spacing is in true metres (within the zone's scale
// factor, at most 1 part in 1000 near the zone's middle and edges). Lines over a zone border
// stay in the origin's zone: the projection holds well a few hundred kilometres beyond it.
// Nothing, with the reason, where the projection library is missing.
std::unique_ptr<PlaneFrame> UtmFrameAt(LinePoint origin, std::string& error);

}  // namespace pelm
