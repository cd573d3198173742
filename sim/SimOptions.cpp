/*
 * Turns the simulator's command line into SimOptions and holds its help text. OptionReader walks
 * the arguments left to right. It tries each one as a flag first, then looks it up in a table of
 * options that take a value; that entry's handler checks the next argument and stores it in the
 * reader's SimOptions. The first unknown option, missing value or rejected value ends reading with
 * a message. After the loop, --help returns the options without further checks; otherwise
 * CheckTogether applies rules that span several options.
 */
#include "SimOptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace pelm::sim {

// The ranges given here must agree with those in ValuedOptions, and the replay bounds with
// kLongestRun and kLongestLine in Replay.
const char* const kSimHelp =
    "usage: pelmlog-sim [OPTION]...\n"
    "A boat in a box: an echo sounder and a GPS on two serial lines, running survey lines over a\n"
    "synthetic seabed, for trying Pelmlog out and testing it without instruments. Each\n"
    "instrument gets a new pseudo-terminal; the start-up lines name them, one an instrument,\n"
    "e.g. \"echo sounder (Depthlark native): /dev/pts/7\". The boat sets off once a program\n"
    "holds every pseudo-terminal open. Stops after --count or --duration, or on Ctrl+C or\n"
    "SIGTERM, removing its links; exit code 0, 1 when a port or file fails, 2 for bad options.\n"
    "\n"
    "Ports:\n"
    "  --echo-device PATH   write the echo sounder to PATH (a serial port, FIFO or existing\n"
    "                       file, emptied first) instead of a pseudo-terminal\n"
    "  --gps-device PATH    the same for the GPS\n"
    "  --echo-link PATH     publish the echo sounder's pseudo-terminal as the symbolic link\n"
    "                       PATH, removed on exit\n"
    "  --gps-link PATH      the same for the GPS\n"
    "  --no-echo            no echo sounder\n"
    "  --no-gps             no GPS\n"
    "  --no-wait            talk at once, without waiting for a program to open the\n"
    "                       pseudo-terminals (lines sent to no one are lost)\n"
    "  --baud N             line rate the bytes trickle at, 300 to 4000000 (default 9600);\n"
    "                       a serial port named by --*-device is set to it\n"
    "\n"
    "Sentences:\n"
    "  --sounder-format N   0 Depthlark native, 1 NMEA, 2 Odom, 3 Deso, 4 ASCII (default 0)\n"
    "  --nmea-depth KIND    NMEA depth sentences: DPT, DBT or BOTH, one of each a ping\n"
    "                       (default DPT)\n"
    "  --gps-format NAME    GGA, GLL, GGK, PJK, XYZ or ATS (default GGA); PJK, XYZ and ATS\n"
    "                       give UTM eastings and northings in the zone of --origin\n"
    "  --depth-rate HZ      soundings a second, 0.1 to 100 (default 4)\n"
    "  --fix-rate HZ        fixes a second, 0.1 to 20 (default 1)\n"
    "\n"
    "Survey:\n"
    "  --origin LAT,LON     start of the first survey line in decimal degrees, south and west\n"
    "                       negative, LAT -80 to 84, LON -180 to 180 (default 54.33,10.16);\n"
    "                       ten 400 m lines 20 m apart run north, stepping east, then back\n"
    "  --line-length M      length of each survey line, 10 to 100000 (default 400)\n"
    "  --line-spacing M     distance between the lines, 2 to 10000 (default 20); the boat\n"
    "                       turns from one to the next on a half circle of this across\n"
    "  --line-count N       number of lines, 1 to 999 (default 10)\n"
    "  --lines-out FILE     write the survey lines as a line plan for the logger (CSV: a row\n"
    "                       \"coordinates,WGS 84\", or \"coordinates,grid,EPSG:326NN\" for the\n"
    "                       grid layouts, the header \"name,start_x,start_y,end_x,end_y\", then\n"
    "                       L01, L02 ... each the way the boat first runs it)\n"
    "  --speed M/S          boat speed, 0.1 to 20 (default 2)\n"
    "  --seed N             seed of the noise and faults, 0 to 18446744073709551615: the same\n"
    "                       seed and options give the same bytes (default: a new one each run,\n"
    "                       shown on stderr)\n"
    "\n"
    "Faults:\n"
    "  --faults LIST        comma-separated: garbage (noise bytes running into the next line),\n"
    "                       dropout (silence), checksum (a wrong NMEA checksum), nofix (GPS\n"
    "                       sentences without a fix: quality 0, empty fields), overlong (a\n"
    "                       line past 255 bytes); each only where the sentence allows it\n"
    "  --fault-rate P       chance that a line is faulty, 0 to 1 (default 0.05)\n"
    "  --dropout S          seconds a dropout lasts, 0.1 to 600 (default 2)\n"
    "\n"
    "Run:\n"
    "  --truth FILE         write the ground truth as JSON lines, one a sentence sent whole:\n"
    "                       {\"type\":\"sounding\",\"t\":S,\"depth\":D,\"qa\":Q} and\n"
    "                       {\"type\":\"fix\",\"t\":S,\"x\":X,\"y\":Y,\"z\":Z,\"qa\":Q}, the "
    "values a\n"
    "                       logger reads (x, y in decimal degrees signed by hemisphere, or\n"
    "                       grid metres), t the simulated seconds; a faulty sentence carries\n"
    "                       \"fault\":\"NAME\", and a dropout is noted with \"silent\":SECONDS\n"
    "  --count N            stop after N soundings (fixes with --no-echo, lines with --replay),\n"
    "                       1 to 1000000000\n"
    "  --duration S         stop after S seconds, 0.1 to 10000000\n"
    "  --replay FILE        play back a capture, one sentence a line, instead of simulating;\n"
    "                       a line may begin with a time stamp \"[SECONDS] \" (seconds from\n"
    "                       any fixed moment, one blank after the bracket) and goes out as\n"
    "                       long after the start as it was stamped after the first stamp; a\n"
    "                       line without one goes out one --depth-rate or --fix-rate interval\n"
    "                       after the line before. A line stamped more than 10000000 s after\n"
    "                       the first is skipped with a warning; a line of more than 4096\n"
    "                       bytes ends the replay with a failure\n"
    "  --replay-to WHICH    echo or gps: the port the capture goes to (default echo)\n"
    "  --as-fast            replay each line as soon as the one before is out, at --baud\n"
    "  --help               show this help\n";

namespace {

// Every message starts with this, as Replay's warnings do.
constexpr const char* kProgram = "pelmlog-sim: ";

// Up to ten significant digits, so the bounds in messages read "0.1" and "10000000", not in fixed
// or exponent form.
std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::optional<double> Decimal(const std::string& text, double lowest, double highest) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars must take the whole text, so "4x", "+4", " 4" and "" fail. The range test is
    // negated so that "nan", which from_chars accepts and every comparison rejects, fails too.
    if (error != std::errc() || stop != end || !(value >= lowest && value <= highest)) {
        return std::nullopt;
    }
    return value;
}

template <typename Whole>
std::optional<Whole> WholeNumber(const std::string& text, Whole lowest, Whole highest) {
    Whole value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Text beyond the type's range gives an error, and a minus sign fails for the unsigned seed
    // type.
    if (error != std::errc() || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<Geographic> Origin(const std::string& text) {
    // The text is split at the first comma: "54.33,10.16" gives 54.33 and 10.16. A second comma
    // stays in the longitude text and makes Decimal fail.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto latitude = Decimal(text.substr(0, comma), -80.0, 84.0);
    const auto longitude = Decimal(text.substr(comma + 1), -180.0, 180.0);
    if (!latitude || !longitude) return std::nullopt;
    return Geographic{*latitude, *longitude};
}

// Reads the arguments one option at a time; the first bad one ends the reading.
class OptionReader {
  public:
    // Only a reference to the arguments is kept, so the vector must outlive the reader;
    // ParseSimOptions uses the reader within one expression.
    explicit OptionReader(const std::vector<std::string>& args) : m_args(args) {}

    ParsedOptions Read();

  private:
    using Handler = std::function<bool(const std::string& value)>;
    struct Valued {
        // This text follows "needs" both when the value is missing and when it is rejected.
        std::string needs;  // what the message says the option needs
        Handler take;
    };

    // Each handler writes into m_o through a reference, so the map may be used only while this
    // reader lives.
    std::map<std::string, Valued> ValuedOptions();
    bool Flag(const std::string& arg);
    // Returns false so that a check can end with return Fail(...).
    bool Fail(const std::string& message) {
        m_error = kProgram + message;
        return false;
    }
    bool CheckTogether();

    const std::vector<std::string>& m_args;
    SimOptions m_o;
    std::string m_error;
};

std::map<std::string, OptionReader::Valued> OptionReader::ValuedOptions() {
    SimOptions& o = m_o;
    // The returned handler stores the value only when it parses and lies in range; `store` is
    // captured by copy.
    auto decimal = [](double lowest, double highest, auto store) {
        return Valued{"a number from " + Shown(lowest) + " to " + Shown(highest),
                      [=](const std::string& v) {
                          const auto value = Decimal(v, lowest, highest);
                          if (value) store(*value);
                          return value.has_value();
                      }};
    };
    // Whole numbers are parsed as long; each store narrows them to the field's type within the
    // range checked here.
    auto whole = [](long lowest, long highest, auto store) {
        return Valued{
            "a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest),
            [=](const std::string& v) {
                const auto value = WholeNumber<long>(v, lowest, highest);
                if (value) store(*value);
                return value.has_value();
            }};
    };
    // The field is captured by reference; an empty value is rejected.
    auto text = [](const char* needs, std::string& into) {
        return Valued{needs, [&into](const std::string& v) {
                          into = v;
                          return !v.empty();
                      }};
    };
    // Keys are exact spellings with no "--name=value" form: a value is always the next argument. A
    // repeated option keeps the last value, and a later --faults list replaces an earlier one.
    return {
        {"--depth-rate", decimal(0.1, 100, [&o](double v) { o.depthRate = v; })},
        {"--fix-rate", decimal(0.1, 20, [&o](double v) { o.fixRate = v; })},
        {"--speed", decimal(0.1, 20, [&o](double v) { o.speed = v; })},
        {"--line-length", decimal(10, 100000, [&o](double v) { o.block.lineLength = v; })},
        {"--line-spacing", decimal(2, 10000, [&o](double v) { o.block.lineSpacing = v; })},
        {"--line-count", whole(1, 999, [&o](long v) { o.block.lineCount = static_cast<int>(v); })},
        {"--fault-rate", decimal(0, 1, [&o](double v) { o.faultRate = v; })},
        {"--dropout", decimal(0.1, 600, [&o](double v) { o.dropout = v; })},
        {"--duration", decimal(0.1, 1e7, [&o](double v) { o.duration = v; })},
        {"--baud", whole(300, 4000000, [&o](long v) { o.baud = static_cast<int>(v); })},
        {"--sounder-format",
         whole(0, 4, [&o](long v) { o.sounderFormat = static_cast<SounderFormat>(v); })},
        {"--count", whole(1, 1000000000, [&o](long v) { o.count = v; })},
        {"--seed",
         {"a whole number from 0 to 18446744073709551615",
          [&o](const std::string& v) {
              // UINT64_MAX as the upper bound lets any 64-bit value through; a rejected value
              // leaves the seed empty, but reading stops there anyway.
              o.seed = WholeNumber<std::uint64_t>(v, 0, UINT64_MAX);
              return o.seed.has_value();
          }}},
        {"--origin",
         {"LAT,LON in decimal degrees, LAT from -80 to 84 and LON from -180 to 180",
          [&o](const std::string& v) {
              const auto origin = Origin(v);
              if (origin) o.origin = *origin;
              return origin.has_value();
          }}},
        {"--gps-format",
         {"one of GGA, GLL, GGK, PJK, XYZ, ATS",
          [&o](const std::string& v) {
              const auto layout = GpsLayoutFromName(v);
              if (layout) o.gpsLayout = *layout;
              return layout.has_value();
          }}},
        {"--nmea-depth",
         {"one of DPT, DBT, BOTH",
          [&o](const std::string& v) {
              const auto kind = NmeaDepthFromName(v);
              if (kind) o.nmeaDepth = *kind;
              return kind.has_value();
          }}},
        {"--faults",
         {"a comma-separated list of garbage, dropout, checksum, nofix, overlong",
          [&o](const std::string& v) {
              const auto faults = ParseFaultList(v);
              if (faults) o.faults = *faults;
              return faults.has_value();
          }}},
        {"--replay-to",
         {"echo or gps",
          [&o](const std::string& v) {
              // The flag is set before the value is checked; anything but "echo" or "gps" still
              // ends reading.
              o.replayToGps = v == "gps";
              return v == "gps" || v == "echo";
          }}},
        {"--echo-device", text("a device path", o.echoDevice)},
        {"--gps-device", text("a device path", o.gpsDevice)},
        {"--echo-link", text("a path for the link", o.echoLink)},
        {"--gps-link", text("a path for the link", o.gpsLink)},
        {"--truth", text("a file name", o.truthPath)},
        {"--lines-out", text("a file name", o.linesOutPath)},
        {"--replay", text("a file name", o.replayPath)},
    };
}

// "-h" is the only short spelling. Any other argument returns false so that Read tries the valued
// options.
bool OptionReader::Flag(const std::string& arg) {
    if (arg == "--no-echo") {
        m_o.echo = false;
    } else if (arg == "--no-gps") {
        m_o.gps = false;
    } else if (arg == "--no-wait") {
        m_o.wait = false;
    } else if (arg == "--as-fast") {
        m_o.asFast = true;
    } else if (arg == "--help" || arg == "-h") {
        m_o.help = true;
    } else {
        return false;
    }
    return true;
}

bool OptionReader::CheckTogether() {
    if (!m_o.replayPath.empty()) {
        // With --replay, the port choice overrides --no-echo and --no-gps: exactly one instrument
        // runs. So the "nothing to simulate" check below can only fire without a replay.
        m_o.echo = !m_o.replayToGps;
        m_o.gps = m_o.replayToGps;
    } else if (m_o.asFast) {
        return Fail("--as-fast only goes with --replay");
    }
    if (!m_o.echo && !m_o.gps) return Fail("--no-echo and --no-gps leave nothing to simulate");
    // A link names a pseudo-terminal, so it cannot go with a device, which replaces the
    // pseudo-terminal.
    if (!m_o.echoDevice.empty() && !m_o.echoLink.empty()) {
        return Fail("--echo-link publishes a pseudo-terminal and cannot go with --echo-device");
    }
    if (!m_o.gpsDevice.empty() && !m_o.gpsLink.empty()) {
        return Fail("--gps-link publishes a pseudo-terminal and cannot go with --gps-device");
    }
    return true;
}

ParsedOptions OptionReader::Read() {
    const auto valued = ValuedOptions();
    for (std::size_t i = 0; i < m_args.size(); ++i) {
        const std::string& arg = m_args[i];
        // Flags are tried first, so a flag never takes the next argument as its value.
        if (Flag(arg)) continue;
        const auto option = valued.find(arg);
        if (option == valued.end()) {
            Fail("unknown option \"" + arg + "\" (see --help)");
            return {std::nullopt, m_error};
        }
        // A valued option as the last argument has nothing to read.
        if (i + 1 >= m_args.size()) {
            Fail(arg + " needs " + option->second.needs);
            return {std::nullopt, m_error};
        }
        // The next argument is taken whatever it looks like: "--truth --no-gps" writes the truth
        // to a file named "--no-gps".
        const std::string& value = m_args[++i];
        if (!option->second.take(value)) {
            Fail(arg + " needs " + option->second.needs + ", not \"" + value + "\"");
            return {std::nullopt, m_error};
        }
    }
    // --help skips the combination checks, so "--help --no-echo --no-gps" still shows the help; an
    // unknown or bad option before or after it is still an error.
    if (m_o.help) return {m_o, ""};
    if (!CheckTogether()) return {std::nullopt, m_error};
    return {m_o, ""};
}

}  // namespace

// A new reader for each call, so no state carries over from one parse to the next.
ParsedOptions ParseSimOptions(const std::vector<std::string>& args) {
    return OptionReader(args).Read();
}

}  // namespace pelm::sim
