/*
 * Joins numbered sentence parts in a buffer the caller keeps, giving an empty line until the last
 * part arrives.
 */
#include "parse/PositionParts.h"

namespace pelm {

std::string JoinPositionParts(std::string& partBuffer, const std::string& line) {
    if (line.size() <= 2) return line;
    switch (line[1]) {
        case '7':
            partBuffer = line;
            return {};
        case '8':
            // Blanks around each middle part keep its numbers apart from those of its neighbours.
            partBuffer += " " + line + " ";
            return {};
        case '9':
            return partBuffer + line;
        default:
            return line;
    }
}

}  // namespace pelm
