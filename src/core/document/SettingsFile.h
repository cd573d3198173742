#pragma once

#include <cstdint>
#include <string>

#include "comms/Comms.h"
#include "display/XyzArray.h"
#include "document/DatagramSettings.h"
#include "parse/PositionSettings.h"
#include "parse/SounderSettings.h"

namespace pelm {

class CArchive;

// The survey set-up as a settings file carries it. A load starts from a copy of the document's
// own set-up and overwrites what the file holds, so what the file leaves out (the sounder
// format, the QA position, the datagram address, the last fix) stays as it was.
struct SurveySetup {
    PositionSettings parser;
    SounderSettings sounder;
    DatagramSettings dgram;
    CxyzArray points;
    PortSettings echoPort;
    PortSettings gpsPort;

    // The file's twenty items in order. Loading throws ArchiveError on bytes that are not a
    // settings file and std::invalid_argument on a leg that names no waypoint.
    void Serialize(CArchive& ar);
};

// A settings file is a few kilobytes: the track keeps 500 points of 28 bytes, and a waypoint
// with the longest name takes 128. This bound leaves room for some 60,000 such waypoints; a
// file beyond it is refused before any of it is read.
constexpr std::uintmax_t kMaxSettingsFileSize = 8U << 20;

// Reads a whole settings file; false with the reason, naming the file, when it cannot be read
// or is larger than a settings file can be.
bool ReadSettingsFile(const std::string& path, std::string& bytes, std::string& error);
// Reads a settings file over a set-up; false with the text the surveyor is shown when the file
// cannot be read or used, the set-up then partly overwritten and not to be taken. Bytes after
// the settings are left unread, as they always were, and notice then says so, naming the file.
bool LoadSettingsFile(const std::string& path, SurveySetup& setup, std::string& error,
                      std::string& notice);

}  // namespace pelm
