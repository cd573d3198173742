/*
 * Builds a line plan as CSV text from the scene's survey track and writes it so it appears whole
 * or not at all. LinesText places each line's start and end through the scene, in degrees or grid
 * metres, and WriteLinesFile moves the text into place through a scratch file.
 */
#include "LinesOut.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pelm::sim {

std::string LinesText(const SurveyScene& scene, bool geographic) {
    std::string text =
        geographic ? "coordinates,WGS 84\n"
                   : "coordinates,grid,EPSG:" +
                         std::to_string((scene.South() ? 32700 : 32600) + scene.Zone()) + "\n";
    text += "name,start_x,start_y,end_x,end_y\n";
    const SurveyTrack& track = scene.Track();
    // At least one row, even when the track reports no lines.
    const int count = track.Lines().lineCount < 1 ? 1 : track.Lines().lineCount;
    for (int i = 0; i < count; ++i) {
        char row[160];
        const TrackPoint a = track.LineStart(i);
        const TrackPoint b = track.LineEnd(i);
        // Two digits up to 99 lines, three from 100: a 120-line plan runs L001 to L120.
        const char* name = count < 100 ? "L%02d" : "L%03d";
        int at = std::snprintf(row, sizeof row, name, i + 1);
        if (geographic) {
            const Geographic s = scene.Place(a);
            const Geographic e = scene.Place(b);
            std::snprintf(row + at, sizeof row - at, ",%.9f,%.9f,%.9f,%.9f\n", s.longitude,
                          s.latitude, e.longitude, e.latitude);
        } else {
            const GridPoint s = scene.GridPlace(a);
            const GridPoint e = scene.GridPlace(b);
            std::snprintf(row + at, sizeof row - at, ",%.3f,%.3f,%.3f,%.3f\n", s.easting,
                          s.northing, e.easting, e.northing);
        }
        text += row;
    }
    return text;
}

bool WriteLinesFile(const std::string& path, const std::string& text, std::string& error) {
    const std::string scratch = path + ".part";
    std::FILE* file = std::fopen(scratch.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + scratch + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved because fclose may change errno; a write failure reports its own cause, a close
    // failure the close's.
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + scratch + ": " + std::strerror(written ? errno : savedErrno);
        // Removed on failure so no stray .part file is left beside the plan.
        std::remove(scratch.c_str());
        return false;
    }
    if (std::rename(scratch.c_str(), path.c_str()) != 0) {
        error = "cannot put the lines in place as " + path + ": " + std::strerror(errno);
        std::remove(scratch.c_str());
        return false;
    }
    return true;
}

}  // namespace pelm::sim
