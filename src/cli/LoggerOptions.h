#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "comms/SerialDevice.h"
#include "document/NmeaDepth.h"
#include "document/SettingsFile.h"

namespace pelm {

// A port's line as instrument manuals give it: baud rate, data bits, parity and stop bits.
struct LineSettings {
    int baudIndex = 3;
    int dataIndex = 0;
    int parityIndex = 0;
    int stopIndex = 0;
};

// "9600" or "4800,7E2": a listed baud rate, optionally with 8 or 7 data bits, parity N, O or E
// and 1 or 2 stop bits. Nothing when the text is not such a line.
std::optional<LineSettings> ParseLineSettings(const std::string& text);

// Where the status page listens: a numeric IPv4 address and a TCP port.
struct WebListen {
    std::string address = "127.0.0.1";
    int port = 0;
    // Only this computer reaches it: no token is needed.
    bool LoopbackOnly() const { return address == "127.0.0.1"; }
};

// "8080" (on 127.0.0.1) or "192.168.1.20:8080", "0.0.0.0:8080" (every interface). Nothing
// when the text is not such an address.
std::optional<WebListen> ParseWebListen(const std::string& text);

// The two programs that take a logger's command line.
enum class LoggerProgram { Window, Headless };

// What the command line of the logger asks for, with or without a window. Zero, -1 or empty:
// not given.
struct LoggerOptions {
    int ticks = -1;
    std::string settingsFile;
    std::string logFile;
    std::string address;
    int dgramPort = 0;
    int echoPort = 0;
    int gpsPort = 0;
    int sounderFormat = -1;
    int soundVelocity = 0;
    int gpsPreset = -1;
    std::optional<LineSettings> echoLine;
    std::optional<LineSettings> gpsLine;
    // Each sounding also as NMEA depth sentences to a chart plotter.
    std::optional<NmeaDepthTarget> nmeaDepth;
    bool json = false;
    // The live status page: where it listens (127.0.0.1 unless an address is given) and the
    // file holding the token every request must carry, which another address requires.
    std::optional<WebListen> web;
    std::string webTokenFile;
    bool refuseBadChecksums = false;
    // Survey lines: the plan, the active line (from 1), logging by line and its distances in
    // metres (-1: the logger's own).
    std::string linesFile;
    int activeLine = 0;
    bool logByLine = false;
    bool autoNextLine = false;
    int onLineDistance = -1;
    int runIn = -1;
    int runOut = -1;

    // Puts what was given over the set-up from the settings file or a new document; whether
    // any option changed it.
    bool ApplyTo(SurveySetup& setup) const;
};

// The options, or the exit code when the command line ends the program here: 0 after --help
// (written to out), 2 after saying on err which option or value is wrong. The window also takes
// the settings file as a plain argument; --json, --ticks, --refuse-bad-checksums and the
// survey line options are the headless logger's alone (the window keeps
// --refuse-bad-checksums in its profile).
struct ParsedOptions {
    LoggerOptions options;
    std::optional<int> exitCode;
};
ParsedOptions ParseLoggerOptions(const std::vector<std::string>& args, LoggerProgram program,
                                 std::ostream& out, std::ostream& err);

}  // namespace pelm
