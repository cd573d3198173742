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

// A settings file is a few kilobytes; anything far beyond is not one.
constexpr std::uintmax_t kMaxSettingsFileSize = 64U << 20;

// Reads a whole settings file; false with the reason, naming the file, when it cannot be read.
bool ReadSettingsFile(const std::string& path, std::string& bytes, std::string& error);
// Reads a settings file over a set-up; false with the text the surveyor is shown when the file
// cannot be read or used, the set-up then partly overwritten and not to be taken.
bool LoadSettingsFile(const std::string& path, SurveySetup& setup, std::string& error);

}  // namespace pelm
