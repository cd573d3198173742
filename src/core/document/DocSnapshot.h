#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/ChartTransform.h"
#include "document/Reading.h"
#include "document/SurveyStatus.h"
#include "lines/LineLogger.h"

namespace pelm {

// A port as the screens show it.
struct PortView {
    int number = 0;  // the COM number; 0 while closed
    bool open = false;
    bool lost = false;  // its device went away and the port waits for it to come back
};

// What the views, the frame, the status panel, the menus and the headless logger read of the
// document: copied in one step under the document's lock, then read without it.
struct DocSnapshot {
    // The current reading and its texts.
    double depth = 0.0;
    double heave = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    int qa = 0;
    std::string depthText;
    std::string positionText;
    int textMode = 1;

    // Records logged, and the echogram's pace.
    int depthCount = 0;
    int positionCount = 0;
    int tickCount = 0;
    int samplePeriod = 4;

    // The log and its replay.
    std::string logFile;  // empty while no log is chosen
    bool logOpen = false;
    bool logging = false;
    bool replay = false;
    bool replayRunning = false;

    // Modes and the settings the menus show.
    bool testData = false;
    bool debug = false;
    bool refuseBadChecksums = false;
    bool geographic = false;
    std::string gpsStartId;

    PortView sounder;
    PortView gps;

    // The point store as the waypoint commands need it.
    int pointCount = 0;
    int waypointCount = 0;
    bool hasWaypointNames = false;
    bool hasToWaypoint = false;

    SurveyStatus status;
    // The last sounding and the last fix accepted from the instruments, for the steering
    // readout; when they came is in status (lastDepthTick, lastFixTick).
    std::optional<Reading> lastSounding;
    std::optional<Reading> lastFix;
    // The active survey line, where the vessel stands against it, and the runs logged.
    LineStatus lines;

    // The text a text-mode view shows.
    const std::string& DisplayText() const { return textMode == 0 ? positionText : depthText; }
};

// The point store's waypoints and leg, in store units, for the plan and the readout; copied
// under the lock without the track.
struct WaypointList {
    bool geographic = true;
    std::vector<StorePoint> points;
    std::vector<std::string> names;  // one a point, empty where the store has no name
    int from = -1;
    int to = -1;
    bool leg = false;  // a From waypoint leads to the To one
    // Changes whenever the track points a settings file brought change (FileTrack()).
    std::uint64_t fileTrackGeneration = 0;

    bool HasTo() const { return to >= 0 && to < static_cast<int>(points.size()); }
    bool HasFrom() const { return leg && from >= 0 && from < static_cast<int>(points.size()); }
};

// The track points a settings file brought into the point store, oldest first, in store
// units, with their depth codes (whole metres): the track of an earlier session, which the
// plan draws apart from the session's own.
struct FileTrack {
    bool geographic = true;
    std::vector<StorePoint> points;
    std::vector<std::uint8_t> depthCodes;
    std::uint64_t generation = 0;
};

}  // namespace pelm
