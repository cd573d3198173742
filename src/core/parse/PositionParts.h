#pragma once

#include <string>

namespace pelm {

// Multi-part position sentences: the line to parse for one received part, by the part's second
// character (7 first, 8 middle, 9 last); the parts gather in partBuffer.
std::string JoinPositionParts(std::string& partBuffer, const std::string& line);

}  // namespace pelm
