#pragma once

#include <string>

#include "SurveyScene.h"

namespace pelm::sim {

// The survey lines the boat runs, as a logger's line plan (CSV): a row naming the coordinates,
// the header "name,start_x,start_y,end_x,end_y", then L01, L02 ... each from where the boat
// first starts it to where it first ends it. Geographic layouts get WGS 84 degrees to nine
// places, grid layouts UTM metres to three in the zone of the origin.
std::string LinesText(const SurveyScene& scene, bool geographic);

// Writes the text to a scratch file beside path and renames it into place, so a reader never
// finds half a plan; false with the reason otherwise.
bool WriteLinesFile(const std::string& path, const std::string& text, std::string& error);

}  // namespace pelm::sim
