#include "Headless.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "ConsoleUserInterface.h"
#include "ExportMain.h"
#include "comms/PortMap.h"
#include "document/PelmDoc.h"
#include "posix/PosixLogFile.h"
#include "posix/PosixSerialDevice.h"
#include "posix/SystemClock.h"
#include "posix/UdpDatagramSocket.h"
#include "shell/MainFrameLogic.h"
#include "system/HintQueue.h"

namespace pelm {

namespace {

std::atomic<bool> g_stop{false};

void RequestStop(int) {
    g_stop = true;
}

constexpr const char* kUsage =
    "usage: pelmlog-headless [--ticks N] [--dgram-address ADDRESS] [--port N=DEVICE]...\n"
    "  --ticks N                 run N frame ticks of 100 ms, then stop (default: until Ctrl+C)\n"
    "  --dgram-address ADDRESS   send sounding datagrams to ADDRESS instead of 255.255.255.255\n"
    "  --port N=DEVICE           open DEVICE (e.g. /dev/ttyUSB0) as port COM<N>\n";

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
    long ticks = -1;
    std::string address;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--ticks" && hasValue) {
            try {
                ticks = std::stol(args[++i]);
            } catch (const std::exception&) {
                err << "pelmlog-headless: --ticks needs a whole number, not \"" << args[i]
                    << "\"\n";
                return 2;
            }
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

    ConsoleUserInterface ui(err);
    SystemClock clock;
    UdpNetwork network;
    HintQueue hints([](int) {}, nullptr);
    CPelmDoc doc({ui, clock, network, MakePosixSerialDevice,
                  [&hints](int hint) { hints.Post(hint); }, MakePosixLogFile});
    if (!address.empty()) doc.m_strDgramAddress = address;
    doc.OnNewDocument();

    ConsoleFrame window(out);
    CMainFrameLogic frame(window);
    frame.OnCreate();

    g_stop = false;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    auto next = std::chrono::steady_clock::now();
    for (long tick = 0; !g_stop && (ticks < 0 || tick < ticks); ++tick) {
        next += std::chrono::milliseconds(window.m_periodMs);
        std::this_thread::sleep_until(next);
        frame.OnTimer(&doc);
        hints.Drain();
    }
    frame.OnDestroy();
    return 0;
}

}  // namespace pelm
