/*
 * Reads the logger's command line, for the window or the headless program, into LoggerOptions, and
 * builds the usage text shown with --help or after an unknown option. ParseLoggerOptions walks the
 * arguments once against two tables: whole numbers with their ranges, and texts with a function
 * that checks and stores each. Once every argument is read, it checks the options that need one
 * another. The first fault ends parsing with exit code 2. LoggerOptions::ApplyTo later lays the
 * set-up options over a SurveySetup, and small helpers parse a port's line and the status page's
 * address.
 */
#include "LoggerOptions.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <string_view>

#include "ExportMain.h"
#include "comms/PortMap.h"
#include "parse/PositionSettings.h"
#include "parse/SounderFormats.h"
#include "parse/WholeNumber.h"
#include "platform/SerialPorts.h"

namespace pelm {

namespace {

// The headless program's help. ParseLoggerOptions replaces its {outputs} mark with the export's
// output names and appends the set-up options after it.
constexpr const char* kHeadlessUsage =
    "usage: pelmlog-headless [--settings FILE.dlt] [--log FILE.dlo] [--json] [--ticks N]\n"
    "                        [SET-UP OPTIONS]\n"
    "       pelmlog-headless export LOG.dlo {outputs} ...\n"
    "  --settings FILE.dlt       take the survey set-up saved by pelmlog: parser layout, limits,\n"
    "                            sound velocity, datagram port and both ports; the set-up\n"
    "                            options override it\n"
    "  --log FILE.dlo            log every sounding and fix to FILE from the start; a log\n"
    "                            that exists is added to\n"
    "  --json                    write one JSON object per sounding and per fix to standard\n"
    "                            output (the live view then goes to standard error), and, at\n"
    "                            most once a second, one per port whose refused lines grew,\n"
    "                            with the counts by reason (\"type\":\"status\"); objects a\n"
    "                            slow reader leaves waiting beyond 256 KB are dropped and\n"
    "                            counted\n"
    "  --web [ADDRESS:]PORT      serve a live status page (depth, position, ports, log, alarms)\n"
    "                            and /status.json on PORT, read-only; on 127.0.0.1, this\n"
    "                            computer alone, unless ADDRESS is given (0.0.0.0: every\n"
    "                            interface), which needs --web-token-file\n"
    "  --web-token-file FILE     the token, in FILE, that every request to the page must give:\n"
    "                            open http://ADDRESS:PORT/?token=TOKEN once (a cookie keeps\n"
    "                            it), or send the header \"Authorization: Bearer TOKEN\"\n"
    "  --ticks N                 run N frame ticks of 100 ms, then stop (default: until Ctrl+C)\n"
    "  --refuse-bad-checksums    refuse every sentence, on either port, whose NMEA checksum\n"
    "                            (*hh) does not match its bytes; sentences without one are\n"
    "                            taken (default: take them, counting the bad checksums)\n"
    "survey lines:\n"
    "  --lines FILE.csv          steer by the survey lines of FILE (a line plan: CSV, a row\n"
    "                            \"coordinates,WGS 84\" or \"coordinates,grid\", the header\n"
    "                            \"name,start_x,start_y,end_x,end_y\", then one row a line);\n"
    "                            the live view and --json (\"type\":\"line\") show the active\n"
    "                            line, the cross-track error and the distance to its end\n"
    "  --active N                make line N of the plan (from 1) the active one (default 1)\n"
    "  --log-by-line             log each run of the active line to a log of its own,\n"
    "                            LINE_runN.dlo, in the folder of --log FILE.dlo (which itself\n"
    "                            is not written): a run starts at a fix heading along the line\n"
    "                            (within 30 degrees, either way) near it from the run-in before\n"
    "                            its start, and ends past the run-out beyond its end or when\n"
    "                            the vessel leaves it; nothing is logged between runs. The run\n"
    "                            list (line, run, start, end, soundings, fixes, length, mean and\n"
    "                            max |XTE|, log) is written at the end to FILE_runs.csv\n"
    "  --auto-next-line          make the next line active once a run reaches the end of its\n"
    "                            line (default: the line stays active, and is not run again\n"
    "                            until chosen)\n"
    "  --on-line-distance M      how near the line, in whole metres, counts as on it (default\n"
    "                            25); a run ends beyond twice this\n"
    "  --run-in M                start logging M metres before the line's start (default 20)\n"
    "  --run-out M               stop logging M metres past the line's end (default 20)\n";

// The window's help is shorter: it has no --json, --ticks or survey line options. It carries the
// {outputs} mark too.
constexpr const char* kWindowUsage =
    "usage: pelmlog [--log FILE.dlo] [SET-UP OPTIONS] [SETTINGS.dlt]\n"
    "       pelmlog export LOG.dlo {outputs} ...\n"
    "       pelmlog report LOG.dlo OUT.pdf [--max-gap SECONDS] [--crs EPSG:CODE]\n"
    "  SETTINGS.dlt              open the survey set-up saved by File > Save; the set-up\n"
    "                            options override it\n"
    "  --log FILE.dlo            log every sounding and fix to FILE from the start; a log\n"
    "                            that exists is added to\n";

// Help for the options both programs share. {sounder formats} is replaced by SounderFormatHelp's
// text, built from kSounderFormats, so the list follows the table.
constexpr const char* kSetupUsage =
    "  --echo-port N             connect the echo sounder on port COM<N> (1 to 50) at start\n"
    "  --gps-port N              connect the GPS on port COM<N> (1 to 50) at start\n"
    "  --echo-line LINE          the echo sounder's line, e.g. 9600 or 4800,7E2: a baud rate\n"
    "  --gps-line LINE           (1200 to 256000), data bits 8 or 7, parity N, O or E, stop\n"
    "                            bits 1 or 2 (default 9600,8N1)\n"
    "{sounder formats}"
    "  --sound-velocity M/S      scale depths to this sound velocity, 1400 to 1600 (default "
    "1500)\n"
    "  --gps-format NAME         read fixes in the layout GGA, GLL, XYZ, GGK, PJK or ATS\n"
    "                            (default: any GGA sentence)\n"
    "  --dgram-address ADDRESS   send sounding datagrams to ADDRESS, a numeric IPv4 address,\n"
    "                            instead of 255.255.255.255\n"
    "  --dgram-port PORT         send sounding datagrams to UDP port PORT (default 1600)\n"
    "  --nmea-depth HOST:PORT    also send each depth as NMEA 0183 DPT and DBT sentences over\n"
    "                            UDP to HOST (a numeric IPv4 address) and PORT, for a chart\n"
    "                            plotter\n";

// An option's help as the others are laid out: the text from column 28, lines of at most 90
// characters.
std::string OptionHelp(const std::string& option, const std::string& text) {
    constexpr std::size_t kTextColumn = 28;
    constexpr std::size_t kWidth = 90;
    std::string help = "  " + option;
    // The option with its indent must be shorter than 28 characters to be padded:
    // "--sounder-format N" is 20 with the indent, so 8 spaces follow it.
    std::string line = help + std::string(kTextColumn - help.size(), ' ');
    // From here on, help collects the finished lines and line holds the one being filled.
    help.clear();
    bool first = true;
    for (std::size_t at = 0; at < text.size();) {
        // A word runs to the next space, or to the end of the text when find gives npos.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        // The first word always stays beside the option, however long. A later word that would
        // take the line past 90 characters starts a new line, indented to column 28.
        if (!first && line.size() + 1 + word.size() > kWidth) {
            help += line + "\n";
            line = std::string(kTextColumn, ' ') + word;
        } else {
            line += (first ? "" : " ") + word;
        }
        first = false;
        // Steps over the space; after the last word this passes the text's size and ends the loop.
        // Two spaces in a row give an empty word, written as an extra space.
        at = end + 1;
    }
    return help + line + "\n";
}

// "read depth sentences as 0 Depthlark (native), 1 NMEA, ... or 4 ASCII (default 0)".
std::string SounderFormatHelp() {
    std::string formats;
    for (std::size_t i = 0; i < kSounderFormats.size(); ++i) {
        // A comma goes before every name but the last, which gets " or ": three formats give "0 A,
        // 1 B or 2 C". A single format gets no separator.
        if (i > 0) formats += i + 1 < kSounderFormats.size() ? ", " : " or ";
        formats += std::to_string(i) + " " + kSounderFormats[i].helpName;
    }
    return OptionHelp("--sounder-format N", "read depth sentences as " + formats + " (default 0)");
}

// A usage text with its "{...}" mark filled in from a table.
std::string Filled(std::string usage, std::string_view mark, const std::string& with) {
    // Only the first mark is replaced, and it must be in the text: std::string::replace throws
    // std::out_of_range when find gives npos.
    usage.replace(usage.find(mark), mark.size(), with);
    return usage;
}

// The parser's list entry for a layout name; "ATS" stands for the list's "(ATS)".
std::optional<int> PresetIndex(const std::string& name) {
    // Entry 0 is never matched, so a found layout's index is at least 1 and passes ApplyTo's
    // gpsPreset > 0 test. The match is exact and case-sensitive, made after the list entry's
    // parentheses are removed.
    for (std::size_t i = 1; i < kPositionPresets.size(); ++i) {
        std::string entry = kPositionPresets[i].listEntry;
        entry.erase(
            std::remove_if(entry.begin(), entry.end(), [](char c) { return c == '(' || c == ')'; }),
            entry.end());
        if (name == entry) return static_cast<int>(i);
    }
    return std::nullopt;
}

// A file name as a path option takes it: an empty one, or another option taken for one
// ("--log --json"), is a slip of the command line.
bool IsFileName(const std::string& text) {
    return !text.empty() && !text.starts_with('-');
}

bool ApplyLine(const std::optional<LineSettings>& line, PortSettings& port) {
    // A line not given leaves the port as it is and adds nothing to ApplyTo's result. A given one
    // sets all four indices, so a bare baud rate also resets the frame to LineSettings' defaults.
    if (!line) return false;
    port.m_baudIndex = line->baudIndex;
    port.m_dataIndex = line->dataIndex;
    port.m_parityIndex = line->parityIndex;
    port.m_stopIndex = line->stopIndex;
    return true;
}

}  // namespace

std::optional<WebListen> ParseWebListen(const std::string& text) {
    if (text.find(':') == std::string::npos) {
        const auto port = NumberIn(text, 1, 65535);
        if (!port) return std::nullopt;
        return WebListen{"127.0.0.1", *port};
    }
    // With a colon, the address and port are read by the same parser as --nmea-depth, so they
    // follow its rules.
    const auto target = ParseNmeaDepthTarget(text);
    if (!target) return std::nullopt;
    return WebListen{target->address, target->port};
}

std::optional<LineSettings> ParseLineSettings(const std::string& text) {
    const std::size_t comma = text.find(',');
    const std::string baudText = text.substr(0, comma);
    LineSettings line;
    // -1 marks no match, replacing the default index 3.
    line.baudIndex = -1;
    // BaudRateForIndex gives 0 after the last listed rate. The text must equal a rate's decimal
    // digits exactly, so " 9600" or "9600.0" is refused. When several indices match, the last one
    // wins.
    for (int i = 0; BaudRateForIndex(i) != 0; ++i) {
        if (baudText == std::to_string(BaudRateForIndex(i))) line.baudIndex = i;
    }
    if (line.baudIndex < 0) return std::nullopt;
    // A bare rate keeps the frame indices at 0, which this parser reads as 8 data bits, no parity
    // and 1 stop bit.
    if (comma == std::string::npos) return line;

    const std::string frame = text.substr(comma + 1);
    constexpr std::string_view kParities = "NOE";
    // The frame must be exactly three characters: "9600," leaves it empty and is refused, as is
    // "9600,8n1" with a lower-case parity.
    if (frame.size() != 3 || (frame[0] != '8' && frame[0] != '7') ||
        kParities.find(frame[1]) == std::string_view::npos ||
        (frame[2] != '1' && frame[2] != '2')) {
        return std::nullopt;
    }
    line.dataIndex = frame[0] == '8' ? 0 : 1;
    // The parity index is the letter's place in "NOE": "4800,7E2" gives data 1, parity 2, stop 1.
    line.parityIndex = static_cast<int>(kParities.find(frame[1]));
    line.stopIndex = frame[2] == '1' ? 0 : 1;
    return line;
}

bool LoggerOptions::ApplyTo(SurveySetup& setup) const {
    // Each field goes in only when it differs from its not-given value, so otherwise the set-up's
    // own value stands.
    bool given = false;
    if (dgramPort > 0) {
        setup.dgram.m_nSocketPort = dgramPort;
        given = true;
    }
    if (sounderFormat >= 0) {
        setup.sounder.m_sounderFormat = sounderFormat;
        given = true;
    }
    if (soundVelocity > 0) {
        setup.sounder.m_soundVelocity = soundVelocity;
        given = true;
    }
    if (gpsPreset > 0) {
        ApplyPositionPreset(gpsPreset, setup.parser);
        setup.parser.Derive();
        given = true;
    }
    if (echoPort > 0) {
        setup.echoPort.m_port = echoPort;
        given = true;
    }
    if (gpsPort > 0) {
        setup.gpsPort.m_port = gpsPort;
        given = true;
    }
    // |= keeps any earlier true while still applying both lines.
    given |= ApplyLine(echoLine, setup.echoPort);
    given |= ApplyLine(gpsLine, setup.gpsPort);
    return given;
}

ParsedOptions ParseLoggerOptions(const std::vector<std::string>& args, LoggerProgram program,
                                 std::ostream& out, std::ostream& err) {
    const bool headless = program == LoggerProgram::Headless;
    const std::string name = headless ? "pelmlog-headless" : "pelmlog";
    // The example device is one this system has: a USB adapter's name, or a COM port's.
    // The export's outputs and the sounder formats come from their tables.
    const std::string usage =
        Filled(headless ? kHeadlessUsage : kWindowUsage, "{outputs}", ExportOutputNames()) +
        "set-up options:\n"
        "  --port N=DEVICE           open DEVICE (e.g. " +
        DefaultSerialDevicePath(11) + ") as port COM<N>\n" +
        Filled(kSetupUsage, "{sounder formats}", SounderFormatHelp());
    // parsed.exitCode stays empty unless parsing ends the program here. o is its options, written
    // by the tables below.
    ParsedOptions parsed;
    LoggerOptions& o = parsed.options;

    // Options taking a whole number, with the range each accepts.
    const struct {
        // Each entry writes through value, a pointer into o. The window filter below tells the
        // options apart by this pointer.
        const char* name;
        int lowest;
        int highest;
        int* value;
    } numbers[] = {
        {"--ticks", 0, INT_MAX, &o.ticks},
        {"--active", 1, 999, &o.activeLine},
        {"--on-line-distance", 1, 1000, &o.onLineDistance},
        {"--run-in", 0, 1000, &o.runIn},
        {"--run-out", 0, 1000, &o.runOut},
        {"--dgram-port", 1, 65535, &o.dgramPort},
        {"--echo-port", 1, kMaxPortNumber, &o.echoPort},
        {"--gps-port", 1, kMaxPortNumber, &o.gpsPort},
        {"--sounder-format", 0, static_cast<int>(kSounderFormats.size()) - 1, &o.sounderFormat},
        {"--sound-velocity", 1400, 1600, &o.soundVelocity},
    };
    // Options taking a text, and what becomes of it.
    const struct {
        const char* name;
        const char* expected;  // what a refused value should have been
        // Says whether the value was accepted and stores it in o as it goes. A refused value
        // leaves the optional fields empty, leaves the file names unchanged, and leaves gpsPreset
        // at -1 for --gps-format.
        std::function<bool(const std::string&)> take;
    } texts[] = {
        {"--settings", "a file name",
         [&](const std::string& v) { return IsFileName(v) && (o.settingsFile = v, true); }},
        {"--log", "a file name",
         [&](const std::string& v) { return IsFileName(v) && (o.logFile = v, true); }},
        {"--lines", "a file name",
         [&](const std::string& v) { return IsFileName(v) && (o.linesFile = v, true); }},
        {"--web", "[ADDRESS:]PORT with a numeric IPv4 address, e.g. 8080 or 192.168.1.20:8080",
         [&](const std::string& v) { return (o.web = ParseWebListen(v)).has_value(); }},
        {"--web-token-file", "a file name",
         [&](const std::string& v) { return IsFileName(v) && (o.webTokenFile = v, true); }},
        {"--dgram-address", "a numeric IPv4 address such as 192.168.1.20 (no host name)",
         [&](const std::string& v) { return IsDottedQuad(v) && (o.address = v, true); }},
        {"--port", "N=DEVICE with N from 1 to 50",
         [](const std::string& v) { return !v.ends_with('=') && SetPortDevicePathFromOption(v); }},
        {"--echo-line", "a line such as 9600 or 4800,7E2",
         [&](const std::string& v) { return (o.echoLine = ParseLineSettings(v)).has_value(); }},
        {"--gps-line", "a line such as 9600 or 4800,7E2",
         [&](const std::string& v) { return (o.gpsLine = ParseLineSettings(v)).has_value(); }},
        {"--nmea-depth",
         "HOST:PORT with a numeric IPv4 address (no host name), e.g. 192.168.1.20:10110",
         [&](const std::string& v) { return (o.nmeaDepth = ParseNmeaDepthTarget(v)).has_value(); }},
        {"--gps-format", "one of GGA, GLL, XYZ, GGK, PJK, ATS",
         [&](const std::string& v) {
             const auto index = PresetIndex(v);
             o.gpsPreset = index.value_or(-1);
             return index.has_value();
         }},
    };

    // Says what is wrong on err, sets exit code 2 and returns a copy of parsed, which the caller
    // returns at once.
    const auto refuse = [&](const std::string& message) {
        err << name << ": " << message << "\n";
        parsed.exitCode = 2;
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The value is the next argument, whatever it looks like. An option at the end of the line
        // has none and is refused.
        const bool hasValue = i + 1 < args.size();
        // Names the refused value in the message: a refused "--dgram-port x" gives "--dgram-port
        // needs a whole number from 1 to 65535, not "x"".
        const std::string given = hasValue ? ", not \"" + args[i + 1] + "\"" : std::string();
        // The window has no tick count to stop after.
        const auto number =
            std::find_if(std::begin(numbers), std::end(numbers), [&](const auto& option) {
                // For the window, the entries for --ticks, --active, --on-line-distance, --run-in
                // and --run-out are not found, so these options fall through to the unknown option
                // message.
                return arg == option.name &&
                       (headless || (option.value != &o.ticks && option.value != &o.activeLine &&
                                     option.value != &o.onLineDistance &&
                                     option.value != &o.runIn && option.value != &o.runOut));
            });
        const auto text = std::find_if(std::begin(texts), std::end(texts), [&](const auto& option) {
            // Likewise the window does not find --lines, --web or --web-token-file; --settings is
            // found by both programs.
            return arg == option.name &&
                   (headless || (arg != "--lines" && !std::string_view(arg).starts_with("--web")));
        });
        if (number != std::end(numbers)) {
            const auto value =
                hasValue ? NumberIn(args[i + 1], number->lowest, number->highest) : std::nullopt;
            if (!value) {
                return refuse(arg + " needs a whole number from " + std::to_string(number->lowest) +
                              " to " + std::to_string(number->highest) + given);
            }
            *number->value = *value;
            // Skips the value just taken. A repeated option keeps its last value.
            ++i;
        } else if (text != std::end(texts)) {
            if (!hasValue || !text->take(args[i + 1])) {
                return refuse(arg + " needs " + text->expected + given);
            }
            ++i;
        } else if (arg == "--json" && headless) {
            o.json = true;
        } else if (arg == "--refuse-bad-checksums" && headless) {
            o.refuseBadChecksums = true;
        } else if (arg == "--log-by-line" && headless) {
            o.logByLine = true;
        } else if (arg == "--auto-next-line" && headless) {
            o.autoNextLine = true;
        } else if (arg == "--help" || arg == "-h") {
            out << usage;
            parsed.exitCode = 0;
            return parsed;
        } else if (!headless && !arg.starts_with('-') && o.settingsFile.empty()) {
            if (arg.empty()) return refuse("the settings file needs a name, not \"\"");
            o.settingsFile = arg;
        } else {
            // Unlike refuse, an unknown option also prints the whole usage.
            err << name << ": unknown option \"" << arg << "\"\n" << usage;
            parsed.exitCode = 2;
            return parsed;
        }
    }
    // The runs' logs go beside the log chosen; line options without a plan are a slip.
    if (o.logByLine && (o.linesFile.empty() || o.logFile.empty())) {
        return refuse(
            "--log-by-line needs --lines FILE.csv and --log FILE.dlo (the runs' logs "
            "go in its folder)");
    }
    if (o.web && !o.web->LoopbackOnly() && o.webTokenFile.empty()) {
        return refuse("--web " + o.web->address + ":" + std::to_string(o.web->port) +
                      " opens the page beyond this computer: it needs --web-token-file FILE, "
                      "the token every phone must give");
    }
    if (!o.webTokenFile.empty() && !o.web) return refuse("--web-token-file needs --web");
    // activeLine is above 0 only when --active was given, since its range starts at 1. When both
    // options come without a plan, --active is the one named.
    if (o.linesFile.empty() && (o.activeLine > 0 || o.autoNextLine)) {
        return refuse(std::string(o.activeLine > 0 ? "--active" : "--auto-next-line") +
                      " needs --lines FILE.csv");
    }
    // An empty exitCode tells the caller to run with these options.
    return parsed;
}

}  // namespace pelm
