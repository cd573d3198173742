#include "Headless.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <optional>

#include "ConsoleUserInterface.h"
#include "ExportMain.h"
#include "comms/PortMap.h"
#include "document/PelmDoc.h"
#include "posix/PosixLogFile.h"
#include "posix/PosixSerialDevice.h"
#include "posix/StopSignals.h"
#include "posix/SystemClock.h"
#include "posix/UdpDatagramSocket.h"
#include "shell/MainFrameLogic.h"
#include "system/HintQueue.h"

namespace pelm {

namespace {

constexpr const char* kUsage =
    "usage: pelmlog-headless [--settings FILE.dlt] [--ticks N] [--dgram-address ADDRESS]\n"
    "                        [--dgram-port PORT] [--port N=DEVICE]... [--echo-port N]\n"
    "                        [--gps-port N] [--sounder-format N] [--sound-velocity M/S]\n"
    "                        [--log FILE.dlo]\n"
    "  --settings FILE.dlt       take the survey set-up saved by pelmlog: parser layout, limits,\n"
    "                            sound velocity, datagram port and both ports; the options\n"
    "                            below override it\n"
    "  --ticks N                 run N frame ticks of 100 ms, then stop (default: until Ctrl+C)\n"
    "  --dgram-address ADDRESS   send sounding datagrams to ADDRESS instead of 255.255.255.255\n"
    "  --dgram-port PORT         send sounding datagrams to UDP port PORT (default 1600)\n"
    "  --port N=DEVICE           open DEVICE (e.g. /dev/ttyUSB0) as port COM<N>\n"
    "  --echo-port N             connect the echo sounder on port COM<N> (1 to 50) at start\n"
    "  --gps-port N              connect the GPS on port COM<N> (1 to 50) at start\n"
    "  --sounder-format N        read depth sentences as 0 Depthlark (native), 1 NMEA, 2 Odom,\n"
    "                            3 Deso or 4 ASCII (default 0)\n"
    "  --sound-velocity M/S      scale depths to this sound velocity, 1400 to 1600 (default "
    "1500)\n";

// A whole number from lowest to highest, or nothing.
std::optional<int> WholeNumber(const std::string& text, int lowest, int highest) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// The frame's heartbeat on a plain thread, with the counts pane written to the output.
class ConsoleFrame : public FrameWindow {
  public:
    explicit ConsoleFrame(std::ostream& out) : m_out(out) {}
    unsigned SetTimer(unsigned id, int periodMs) override {
        m_periodMs = periodMs;
        return id;
    }
    void KillTimer(unsigned) override {}
    void ShowPaneText(int paneId, const std::string& text) override {
        if (paneId == kPaneCounts) m_out << text << std::endl;
    }
    int m_periodMs = kNormalTickMs;

  private:
    std::ostream& m_out;
};

}  // namespace

int HeadlessMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // "export LOG OUT" converts a log without starting the logger.
    if (!args.empty() && args[0] == "export") {
        return ExportMain({args.begin() + 1, args.end()}, out, err);
    }
    int ticks = -1;
    std::string settingsFile;
    std::string logFile;
    std::string address;
    int dgramPort = 0;
    int echoPort = 0;
    int gpsPort = 0;
    int sounderFormat = -1;
    int soundVelocity = 0;
    // Options taking a whole number, with the range each accepts.
    const struct {
        const char* name;
        int lowest;
        int highest;
        int* value;
    } numbers[] = {
        {"--ticks", 0, INT_MAX, &ticks},
        {"--dgram-port", 1, 65535, &dgramPort},
        {"--echo-port", 1, kMaxPortNumber, &echoPort},
        {"--gps-port", 1, kMaxPortNumber, &gpsPort},
        {"--sounder-format", 0, 4, &sounderFormat},
        {"--sound-velocity", 1400, 1600, &soundVelocity},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const auto number = std::find_if(std::begin(numbers), std::end(numbers),
                                         [&](const auto& option) { return arg == option.name; });
        if (number != std::end(numbers)) {
            const auto value =
                hasValue ? WholeNumber(args[i + 1], number->lowest, number->highest) : std::nullopt;
            if (!value) {
                err << "pelmlog-headless: " << arg << " needs a whole number from "
                    << number->lowest << " to " << number->highest
                    << (hasValue ? ", not \"" + args[i + 1] + "\"" : std::string()) << "\n";
                return 2;
            }
            *number->value = *value;
            ++i;
        } else if (arg == "--settings" && hasValue) {
            settingsFile = args[++i];
        } else if (arg == "--log" && hasValue) {
            logFile = args[++i];
        } else if (arg == "--dgram-address" && hasValue) {
            address = args[++i];
        } else if (arg == "--port" && hasValue && SetPortDevicePathFromOption(args[i + 1])) {
            ++i;
        } else if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        } else {
            err << "pelmlog-headless: unknown or incomplete option \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }

    // Held back before any reader thread starts, so a stop is never caught by one of them.
    StopSignals stop;

    ConsoleUserInterface ui(err);
    SystemClock clock;
    UdpNetwork network;
    HintQueue hints([](int) {}, nullptr);
    CPelmDoc doc({ui, clock, network, MakePosixSerialDevice,
                  [&hints](int hint) { hints.Post(hint); }, MakePosixLogFile});
    if (!address.empty()) doc.m_dgram.m_strDgramAddress = address;
    doc.OnNewDocument();
    SurveySetup setup = doc.Setup();
    std::string error;
    if (!settingsFile.empty() && !LoadSettingsFile(settingsFile, setup, error)) {
        err << "pelmlog-headless: " << error << "\n";
        return 1;
    }
    if (dgramPort > 0) setup.dgram.m_nSocketPort = dgramPort;
    if (sounderFormat >= 0) setup.sounder.m_sounderFormat = sounderFormat;
    if (soundVelocity > 0) setup.sounder.m_soundVelocity = soundVelocity;
    if (echoPort > 0) setup.echoPort.m_port = echoPort;
    if (gpsPort > 0) setup.gpsPort.m_port = gpsPort;
    // Logging is on before the first line can arrive.
    if (!logFile.empty()) {
        if (!doc.OpenLog(logFile)) return 1;
        doc.OnLogging();
    }
    // The ports connect as from a loaded settings file, readers started last.
    doc.TakeSetup(setup);

    ConsoleFrame window(out);
    CMainFrameLogic frame(window);
    frame.OnCreate();

    auto next = std::chrono::steady_clock::now();
    for (long tick = 0; ticks < 0 || tick < ticks; ++tick) {
        next += std::chrono::milliseconds(window.m_periodMs);
        if (stop.WaitUntil(next)) break;
        frame.OnTimer(&doc);
        hints.Drain();
    }
    frame.OnDestroy();
    return 0;
}

}  // namespace pelm
