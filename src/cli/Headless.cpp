#include "Headless.h"

#include <algorithm>
#include <chrono>

#include "ConsoleUserInterface.h"
#include "ConsoleView.h"
#include "ExportMain.h"
#include "JsonFeed.h"
#include "LineStatusJson.h"
#include "LoggerOptions.h"
#include "PortStatusJson.h"
#include "WebFrames.h"
#include "WebServer.h"
#include "WebStatusJson.h"
#include "WebToken.h"
#include "document/LinePlanFile.h"
#include "document/PelmDoc.h"
#include "platform/Console.h"
#include "platform/LogFiles.h"
#include "platform/SerialPorts.h"
#include "platform/StopSignals.h"
#include "platform/SystemClock.h"
#include "platform/UdpNetwork.h"
#include "shell/MainFrameLogic.h"

namespace pelm {

namespace {

// Ticks of the frame run together at one wake while nothing needs them one by one: twice a
// second while a surveyor watches the live view on a terminal or the status page, once a
// second while nobody does (the view then writes at most a line a second anyway).
constexpr long kTicksPerWatchedWake = 5;
constexpr long kTicksPerUnwatchedWake = 10;

// The frame's heartbeat on a plain thread; the counts pane is kept for the live view.
class ConsoleFrame : public FrameWindow {
  public:
    unsigned SetTimer(unsigned id, int periodMs) override {
        m_periodMs = periodMs;
        return id;
    }
    void KillTimer(unsigned) override {}
    void ShowPaneText(int paneId, const std::string& text) override {
        if (paneId == kPaneCounts) m_counts = text;
    }
    int m_periodMs = kNormalTickMs;
    std::string m_counts;
};

// The run list beside the log the surveyor chose: "survey.dlo" gives "survey_runs.csv".
std::string RunListPath(const std::string& chosenLog) {
    std::string base = chosenLog;
    const std::size_t slash = base.find_last_of("/\\");
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
    return base + "_runs.csv";
}

// The plan of --lines and its active line, with the limits given; false after saying why.
bool TakeLinePlan(const LoggerOptions& options, const SurveySetup& setup, CPelmDoc& doc,
                  std::ostream& err) {
    std::string error;
    auto plan = LoadLinePlan(options.linesFile, error);
    if (!plan) {
        err << "pelmlog-headless: " << error << "\n";
        return false;
    }
    const int count = static_cast<int>(plan->lines.size());
    if (options.activeLine > count) {
        err << "pelmlog-headless: --active " << options.activeLine << ": " << options.linesFile
            << " has " << count << (count == 1 ? " line" : " lines") << ".\n";
        return false;
    }
    if (plan->geographic != setup.parser.m_geographic) {
        err << "pelmlog-headless: " << options.linesFile << " holds "
            << (plan->geographic ? "WGS 84 positions" : "grid positions") << " but the GPS gives "
            << (setup.parser.m_geographic ? "WGS 84" : "grid")
            << " positions: the lines cannot be steered by.\n";
        return false;
    }
    LineLimits limits;
    if (options.onLineDistance > 0) limits.onLineDistance = options.onLineDistance;
    if (options.runIn >= 0) limits.runIn = options.runIn;
    if (options.runOut >= 0) limits.runOut = options.runOut;
    doc.SetLinePlan(std::move(*plan));
    doc.SetLineLimits(limits);
    doc.SetAutoNextLine(options.autoNextLine);
    if (options.activeLine > 0) doc.SetActiveLine(options.activeLine - 1);
    return true;
}

// The status page of --web, listening before the ports open; false after saying why.
bool StartWebServer(const LoggerOptions& options, WebServer& server, std::ostream& err) {
    std::string error;
    std::string token;
    if (!options.webTokenFile.empty()) {
        const auto read = ReadWebToken(options.webTokenFile, error);
        if (!read) {
            err << "pelmlog-headless: " << error << "\n";
            return false;
        }
        token = *read;
    }
    if (!server.Start(*options.web, token, error)) {
        err << "pelmlog-headless: " << error << "\n";
        return false;
    }
    // Where the page is; never the token, which stays in its file.
    err << "pelmlog-headless: status page on http://" << options.web->address << ":"
        << options.web->port << "/" << (token.empty() ? "" : " (with the token of its file)")
        << "\n";
    return true;
}

}  // namespace

int HeadlessMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // "export LOG OUT" converts a log without starting the logger.
    if (!args.empty() && args[0] == "export") {
        return ExportMain({args.begin() + 1, args.end()}, out, err);
    }
    const ParsedOptions parsed = ParseLoggerOptions(args, LoggerProgram::Headless, out, err);
    if (parsed.exitCode) return *parsed.exitCode;
    const LoggerOptions& options = parsed.options;

    if (options.web && !WebServerAvailable()) {
        err << "pelmlog-headless: --web: this build has no status page (it was built without "
               "cpp-httplib).\n";
        return 2;
    }
    if (!StartSockets()) {
        err << "pelmlog-headless: Windows sockets initialization failed.\n";
        return 1;
    }
    // Held back before any reader thread starts, so a stop is never caught by one of them.
    StopSignals stop;

    // With --json the soundings own standard output and the live view moves to the error stream.
    std::ostream& viewStream = options.json ? err : out;
    const bool terminal = IsTerminal(options.json ? ConsoleStream::Error : ConsoleStream::Output);
    // A message first clears the live view's line where both share the terminal.
    ConsoleUserInterface ui(err, terminal && IsTerminal(ConsoleStream::Error), "pelmlog-headless");
    ConsoleView view(viewStream, terminal);
    JsonFeed json(WriteOutputWithoutWaiting,
                  [&ui](const std::string& text) { ui.ShowMessage(text); });
    PortStatusFeed portStatus([&json](const std::string& line) { json.Queue(line); });
    LineStatusFeed lineStatus([&json](const std::string& line) { json.Queue(line); });
    SystemClock clock;
    UdpNetwork network;
    // No view here takes hints: the frame's tick shows what changed.
    CPelmDoc doc({ui, clock, network, MakeSerialDevice, nullptr, MakeLogFile,
                  options.json ? json.Listener() : nullptr});
    if (!options.address.empty()) doc.SetDatagramAddress(options.address);
    if (options.nmeaDepth && !doc.OpenNmeaDepth(*options.nmeaDepth)) return 1;
    doc.OnNewDocument();
    doc.SetRefuseBadChecksums(options.refuseBadChecksums);
    SurveySetup setup = doc.Setup();
    std::string error;
    std::string notice;
    if (!options.settingsFile.empty() &&
        !LoadSettingsFile(options.settingsFile, setup, error, notice)) {
        err << "pelmlog-headless: " << error << "\n";
        return 1;
    }
    if (!notice.empty()) err << "pelmlog-headless: " << notice << "\n";
    options.ApplyTo(setup);
    if (!options.linesFile.empty() && !TakeLinePlan(options, setup, doc, err)) return 1;
    WebFrames webFrames;
    WebServer webServer(webFrames);
    WebPublisher webPublisher;
    if (options.web && !StartWebServer(options, webServer, err)) return 1;

    // Logging is on before the first line can arrive.
    if (options.logByLine) {
        doc.StartLoggingByLine(options.logFile);
    } else if (!options.logFile.empty()) {
        if (!doc.OpenLog(options.logFile)) return 1;
        doc.OnLogging();
    }
    // The ports connect as from a loaded settings file, readers started last.
    doc.TakeSetup(setup);

    ConsoleFrame window;
    CMainFrameLogic frame(window);
    frame.OnCreate();
    // A wake costs the logger about what a line does. Without --json, whose lines wait for the
    // tick, nothing here needs the frame every tick: the ticks are run together, each keeping
    // its count, so timeouts (fifty seconds) are judged at most 0.9 s late and the log is still
    // synced each second.
    const long ticksPerWake = options.json              ? 1
                              : terminal || options.web ? kTicksPerWatchedWake
                                                        : kTicksPerUnwatchedWake;
    auto next = std::chrono::steady_clock::now();
    for (long tick = 0; options.ticks < 0 || tick < options.ticks;) {
        long due = window.m_periodMs == kNormalTickMs ? ticksPerWake : 1L;
        if (options.ticks >= 0) due = std::min(due, options.ticks - tick);
        next += std::chrono::milliseconds(window.m_periodMs * due);
        if (stop.WaitUntil(next)) break;
        frame.OnTimer(&doc, static_cast<int>(due));
        tick += due;
        if (options.json) portStatus.Poll(doc);
        if (options.json) lineStatus.Poll(doc);
        json.Flush();
        if (options.web) webPublisher.Poll(doc, webFrames);
        view.Show(doc, window.m_counts);
    }
    frame.OnDestroy();
    webServer.Stop();
    int code = 0;
    if (options.logByLine) {
        // A run under way ends with the logger, its log closed, and is listed as it stands.
        doc.StopLoggingByLine();
        if (options.json) lineStatus.Poll(doc);
        const std::string path = RunListPath(options.logFile);
        if (!SaveRunList(path, doc.LineRuns(), error)) {
            err << "pelmlog-headless: " << error << "\n";
            code = 1;
        }
    }
    if (options.json) ui.ShowMessage(json.Finish());
    return code;
}

}  // namespace pelm
