#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "comms/Comms.h"
#include "display/DepthColours.h"
#include "display/FixFeed.h"
#include "display/XyzArray.h"
#include "document/DatagramSettings.h"
#include "document/DatagramSocket.h"
#include "document/DocServices.h"
#include "document/DocSnapshot.h"
#include "document/LogFile.h"
#include "document/NmeaDepth.h"
#include "document/PelmData.h"
#include "document/Reading.h"
#include "document/SurveyStatus.h"
#include "lines/LineLogger.h"
#include "parse/PositionSettings.h"
#include "parse/SounderSettings.h"

namespace pelm {

// Everything the document holds, each item guarded by the document's lock. The document keeps
// it private: the views, the frame and the programs read a DocSnapshot and change it through
// the document's commands.
struct DocumentState {
    // Acquisition, timing and modes.
    CComms m_sounderPort;
    CComms m_gpsPort;
    bool m_depthHandlerIdle = false;
    bool m_gpsHandlerIdle = false;
    int m_tickCount = 0;
    int m_samplePeriod = 4;
    int m_updateHint = 0;
    int m_positionTimeout = 500;
    int m_depthTimeout = 500;
    bool m_testData = false;
    bool m_debug = false;
    int m_textMode = 1;
    int m_nDepthCount = 0;
    int m_nPosCount = 0;

    // Current depth reading and status texts.
    double m_depth = 0.0;
    double m_heave = 0.0;
    double m_pitch = 0.0;
    double m_roll = 0.0;
    int m_qa = 0;
    int m_sounderIndex = 0;
    double m_sounderAux = 0.0;
    int m_sounderStatus = 0;
    std::string m_depthText;
    std::string m_positionText;

    // Settings: each taken whole, under the lock, from a dialog, a settings file or the
    // command line.
    SounderSettings m_sounder;
    PositionSettings m_parser;
    DatagramSettings m_dgram;

    // A multi-part position sentence as far as it has come.
    std::string m_partBuffer;

    // Log, record, events and datagrams.
    std::string m_strLogFile;
    std::unique_ptr<CLogFile> m_pLogFile;
    bool m_bLogging = false;
    bool m_bReplay = false;
    bool m_bReplayRunning = false;
    std::unique_ptr<CPelmData> m_pRecord;
    std::uint16_t m_wEventNo = 0;
    std::unique_ptr<DatagramSocket> m_pDgramSocket;
    int m_nSocketErrors = 0;
    // Where the NMEA depth sentences go; port 0 while there is no such output.
    NmeaDepthTarget m_nmeaDepth;
    std::unique_ptr<DatagramSocket> m_pNmeaSocket;

    // Display.
    CxyzArray m_points;
    // Every fix the store takes, newest kept, for the plan's whole-session track.
    FixFeed m_fixFeed;
    // The track points of the point store as the last settings file brought them.
    FileTrack m_fileTrack;
    DepthColours m_depthColours{};

    // How the instruments are doing, for the status panel.
    SurveyStatus m_status;
    // The last sounding and fix accepted, for the steering readout.
    std::optional<Reading> m_lastSounding;
    std::optional<Reading> m_lastFix;
    // Sentences whose NMEA checksum does not match are refused on both ports, on request.
    bool m_refuseBadChecksums = false;

    // Survey lines: the plan, the active line and, when logging by line, the runs. Each run
    // goes to a log of its own in m_lineLogFolder (LineLogging.cpp); a run's log that ended on
    // a reader waits here to be closed once the lock is released.
    LineLogger m_lines;
    std::string m_lineLogFolder;
    std::unique_ptr<CLogFile> m_endedRunLog;
    // The line's calls made by the readers, to be told at the next tick.
    std::vector<LineCallout> m_lineCallouts;

    explicit DocumentState(const DocServices& services);
};

}  // namespace pelm
