/*
 * Drives a simulation run: Prepare builds one Channel per enabled instrument, each with a line
 * source (a generated echo sounder or GPS, or a Replay put in the first channel's place) and a
 * port that is either a real device or a pseudo-terminal, then opens the truth and lines files. Go
 * announces the ports, can wait for listeners, and then loops. Each pass moves due lines from the
 * sources into each channel's SerialPacer, writes what the pacers may send now, records the truth
 * of each finished line, and sleeps until the next wake. The loop ends once no source will give
 * more lines and every pacer is idle, or on a stop. Source failures are then reported.
 */
#include "SimRun.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <utility>

#include "DevicePort.h"
#include "EchoSounder.h"
#include "GpsReceiver.h"
#include "LinesOut.h"
#include "Pacing.h"
#include "PortLink.h"
#include "PtyPair.h"
#include "Replay.h"
#include "StopRequest.h"
#include "SurveyScene.h"
#include "Truth.h"

namespace pelm::sim {

namespace {

using Clock = std::chrono::steady_clock;

// Put in front of every message written to the error stream.
constexpr const char* kProgram = "pelmlog-sim: ";
// After a listener opens a pseudo-terminal it clears what is queued there; the first line waits
// this long so none is cut by that.
constexpr auto kSettle = std::chrono::milliseconds(200);
// After the last line the ports stay open this long, so a listener takes the last bytes before
// the hang-up discards them.
constexpr auto kLinger = std::chrono::seconds(1);
// The longest sleep, so a listener that comes or goes is noticed soon.
constexpr auto kLongestSleep = std::chrono::milliseconds(50);

// One instrument's serial line: where its bytes go, how fast, and what it says.
struct Channel {
    // The pacer is built from the baud rate and spaces the channel's writes to match it.
    Channel(std::string instrument, std::string sentences, int baud)
        : name(std::move(instrument)), format(std::move(sentences)), pacer(baud) {}

    // After OpenPort succeeds, exactly one of pty and device is set; these accessors choose
    // whichever one exists.
    int Fd() const { return pty ? pty->Master() : device->Fd(); }
    std::string Path() const { return pty ? pty->SlavePath() : device->Path(); }
    // A real device always counts as listening; a pseudo-terminal counts only while something has
    // its other side open.
    bool Listening() const { return !pty || pty->HasListener(); }

    std::string name;
    std::string format;
    // Empty when no link is to be published.
    std::string linkPath;
    // What its lines need of the wire at their rate.
    double bytesPerSecond = 0.0;
    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<DevicePort> device;
    PortLink link;
    SerialPacer pacer;
    std::unique_ptr<LineSource> source;
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A non-empty device path opens that device at the baud rate. Otherwise a pseudo-terminal is
// opened, and a link to its slave path is published only when a link path is given. On failure the
// reason is left in `error`.
bool OpenPort(Channel& ch, const std::string& devicePath, const std::string& linkPath, int baud,
              std::string& error) {
    if (!devicePath.empty()) {
        ch.device = std::make_unique<DevicePort>();
        return ch.device->Open(devicePath, baud, error);
    }
    ch.pty = std::make_unique<PtyPair>();
    if (!ch.pty->Open(error)) return false;
    return linkPath.empty() || ch.link.Publish(ch.pty->SlavePath(), linkPath, error);
}

// The simulator's run: its channels, the truth file and the clock they share.
class Run {
  public:
    Run(const SimOptions& options, std::ostream& out, std::ostream& err)
        : m_o(options),
          m_out(out),
          m_err(err),
          m_scene(options.origin, options.speed, options.block) {}

    int Go();

  private:
    bool Prepare();
    bool AddEcho(std::uint64_t seed);
    bool AddGps(std::uint64_t seed);
    bool Fail(const std::string& message) {
        m_err << kProgram << message << "\n";
        return false;
    }
    void AnnouncePorts();
    void WarnIfTooFast(const Channel& ch);
    bool AnyPty() const;
    void DropListenerInput() const;
    // False when a stop was asked for while waiting.
    bool WaitForListeners();
    bool TakeDueLines(double elapsed);
    Channel* NextDue(double elapsed);
    bool CountReached() const;
    bool WriteDue(Clock::time_point now);
    Clock::time_point NextWake(bool generating) const;

    const SimOptions& m_o;
    std::ostream& m_out;
    std::ostream& m_err;
    SurveyScene m_scene;
    std::vector<std::unique_ptr<Channel>> m_channels;
    TruthFile m_truth;
    StopRequest m_stop;
    Clock::time_point m_start;
};

// With a replay this leaves the source empty; Prepare fills it in once the Replay has been opened.
bool Run::AddEcho(std::uint64_t seed) {
    std::string format = SounderFormatName(m_o.sounderFormat, m_o.nmeaDepth);
    std::unique_ptr<LineSource> source;
    if (!m_o.replayPath.empty()) {
        format = "replay of " + m_o.replayPath;
    } else {
        EchoSounder::Settings s;
        s.format = m_o.sounderFormat;
        s.nmea = m_o.nmeaDepth;
        s.rate = m_o.depthRate;
        s.faults = m_o.faults;
        s.faultRate = m_o.faultRate;
        s.dropout = m_o.dropout;
        s.seed = seed;
        source = std::make_unique<EchoSounder>(m_scene, s);
    }
    auto ch = std::make_unique<Channel>("echo sounder", format, m_o.baud);
    ch->source = std::move(source);
    ch->linkPath = m_o.echoLink;
    // A typical ping's lines at the ping rate.
    const Ping ping{1234, 1254, 0.0, 0.0, 0.0, 100};
    for (const SounderLine& line : SounderLines(m_o.sounderFormat, m_o.nmeaDepth, ping)) {
        // Two bytes are added per line for its terminator. For example, a 20-character line at 10
        // pings a second needs (20 + 2) × 10 = 220 bytes a second.
        ch->bytesPerSecond += static_cast<double>(line.text.size() + 2) * m_o.depthRate;
    }
    std::string error;
    if (!OpenPort(*ch, m_o.echoDevice, m_o.echoLink, m_o.baud, error)) return Fail(error);
    m_channels.push_back(std::move(ch));
    return true;
}

// Mirrors AddEcho. A default Fix gives the line lengths used for the rate estimate.
bool Run::AddGps(std::uint64_t seed) {
    std::string format = GpsLayoutName(m_o.gpsLayout);
    std::unique_ptr<LineSource> source;
    if (!m_o.replayPath.empty()) {
        format = "replay of " + m_o.replayPath;
    } else {
        GpsReceiver::Settings s;
        s.layout = m_o.gpsLayout;
        s.rate = m_o.fixRate;
        s.faults = m_o.faults;
        s.faultRate = m_o.faultRate;
        s.dropout = m_o.dropout;
        s.seed = seed;
        source = std::make_unique<GpsReceiver>(m_scene, s);
    }
    auto ch = std::make_unique<Channel>("GPS", format, m_o.baud);
    ch->source = std::move(source);
    ch->linkPath = m_o.gpsLink;
    for (const std::string& line : LinesOfFix(m_o.gpsLayout, Fix{}).lines) {
        ch->bytesPerSecond += static_cast<double>(line.size() + 2) * m_o.fixRate;
    }
    std::string error;
    if (!OpenPort(*ch, m_o.gpsDevice, m_o.gpsLink, m_o.baud, error)) return Fail(error);
    m_channels.push_back(std::move(ch));
    return true;
}

// Both instruments receive the same seed. A replay without a given seed leaves it at zero and
// prints nothing.
bool Run::Prepare() {
    std::uint64_t seed = 0;
    if (m_o.seed) {
        seed = *m_o.seed;
    } else if (m_o.replayPath.empty()) {
        std::random_device device;
        // Two 32-bit draws fill the 64-bit seed. The seed is printed so the run can be repeated by
        // passing it back.
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        m_err << kProgram << "seed " << seed << "\n";
    }
    if (m_o.echo && !AddEcho(seed)) return false;
    if (m_o.gps && !AddGps(seed)) return false;
    if (!m_o.replayPath.empty()) {
        const double rate = m_o.replayToGps ? m_o.fixRate : m_o.depthRate;
        // One line every 1 / rate seconds, at the rate of the instrument being replayed.
        auto replay = std::make_unique<Replay>(m_o.replayPath, 1.0 / rate, m_o.asFast, m_err);
        if (!replay->Failure().empty()) return Fail(replay->Failure());
        // The replay takes the place of the source of the first channel that was added.
        m_channels.front()->source = std::move(replay);
    }
    std::string error;
    if (!m_o.truthPath.empty() && !m_truth.Open(m_o.truthPath, error)) return Fail(error);
    // The lines are in place before the ports are announced, so a logger started on the
    // announcement finds them.
    if (!m_o.linesOutPath.empty() &&
        !WriteLinesFile(m_o.linesOutPath, LinesText(m_scene, IsGeographic(m_o.gpsLayout)), error)) {
        return Fail(error);
    }
    return true;
}

void Run::WarnIfTooFast(const Channel& ch) {
    // Dividing the baud by ten gives the bytes a second the wire carries at about ten bits per
    // byte, so 9600 baud carries 960. Replays are not checked.
    if (!m_o.replayPath.empty() || ch.bytesPerSecond <= m_o.baud / 10.0) return;
    m_err << kProgram << "the " << ch.name << "'s lines need about "
          << static_cast<long>(ch.bytesPerSecond) << " bytes a second, more than " << m_o.baud
          << " baud carries; they will go out late\n";
}

void Run::AnnouncePorts() {
    for (const auto& ch : m_channels) {
        m_out << ch->name << " (" << ch->format << "): " << ch->Path();
        if (!ch->linkPath.empty()) m_out << " (link " << ch->linkPath << ")";
        m_out << "\n";
    }
    // Flushed so that whatever reads `out` gets the port paths before the run starts waiting or
    // sending.
    m_out.flush();
    for (const auto& ch : m_channels) WarnIfTooFast(*ch);
}

bool Run::AnyPty() const {
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [](const auto& ch) { return ch->pty != nullptr; });
}

// The instruments take no commands: what listeners send them is read and dropped.
void Run::DropListenerInput() const {
    for (const auto& ch : m_channels) {
        if (ch->pty) ch->pty->DropInput();
    }
}

// Waits only when the option asks for it and a pseudo-terminal exists, since devices always count
// as listening. It checks every 20 ms, dropping listener input each time, and then waits kSettle
// once all channels are heard.
bool Run::WaitForListeners() {
    if (!m_o.wait || !AnyPty()) return true;
    while (!std::all_of(m_channels.begin(), m_channels.end(),
                        [](const auto& ch) { return ch->Listening(); })) {
        DropListenerInput();
        if (m_stop.SleepUntil(Clock::now() + std::chrono::milliseconds(20))) return false;
    }
    return !m_stop.SleepUntil(Clock::now() + kSettle);
}

// The channel whose next lines are due first, echo sounder before GPS at the same time.
Channel* Run::NextDue(double elapsed) {
    // With `<` rather than `<=`, a tie stays with the channel added earlier. A source with no next
    // line reports infinity, which never passes `due <= elapsed`.
    Channel* first = nullptr;
    double firstDue = std::numeric_limits<double>::infinity();
    for (const auto& ch : m_channels) {
        const double due = ch->source->NextDue();
        // A back-to-back source gives its next lines only once its pacer has emptied.
        const bool waiting = ch->source->BackToBack() && !ch->pacer.Idle();
        // A line due at or after the duration is never taken.
        const bool beforeEnd = !m_o.duration || due < *m_o.duration;
        if (due <= elapsed && due < firstDue && !waiting && beforeEnd) {
            first = ch.get();
            firstDue = due;
        }
    }
    return first;
}

bool Run::CountReached() const {
    // Only the first channel's taken lines count toward the count.
    return m_o.count && m_channels.front()->source->Taken() >= *m_o.count;
}

// Queues every line due by `elapsed`; false once nothing more will come.
bool Run::TakeDueLines(double elapsed) {
    while (Channel* ch = NextDue(elapsed)) {
        // Lines sent to no one are lost, as on an unplugged cable.
        const bool heard = ch->Listening();
        for (OutgoingLine& line : ch->source->TakeDue()) {
            if (heard) ch->pacer.Queue(std::move(line));
        }
        // Generation stops at the count at once, but lines already queued still drain in Go's
        // loop.
        if (CountReached()) return false;
    }
    return std::any_of(m_channels.begin(), m_channels.end(), [this](const auto& ch) {
        const double due = ch->source->NextDue();
        return std::isfinite(due) && (!m_o.duration || due < *m_o.duration);
    });
}

// Every pacer writes what is due on its port. The truth of each line that went out whole goes to
// the truth file, and Write does nothing there if no truth file is open. A write error stops the
// run with exit code 1.
bool Run::WriteDue(Clock::time_point now) {
    for (const auto& ch : m_channels) {
        const SerialPacer::Written written = ch->pacer.WriteDue(ch->Fd(), now);
        for (const std::string& truth : written.finished) m_truth.Write(truth);
        if (written.error != 0) {
            return Fail("writing the " + ch->name + " to " + ch->Path() + ": " +
                        std::strerror(written.error));
        }
    }
    return true;
}

Clock::time_point Run::NextWake(bool generating) const {
    // The sleep is capped at kLongestSleep, so listeners and stop signals are noticed soon.
    Clock::time_point wake = Clock::now() + kLongestSleep;
    for (const auto& ch : m_channels) {
        wake = std::min(wake, ch->pacer.NextWrite());
        const double due = ch->source->NextDue();
        // Once generation has ended, only the pacers' pending writes matter.
        if (!generating || !std::isfinite(due)) continue;
        if (ch->source->BackToBack()) {
            // The next line follows as soon as the wire is free.
            if (ch->pacer.Idle()) wake = std::min(wake, ch->pacer.FreeAt());
        } else {
            // Due times are seconds since m_start, so they are turned back into clock time here.
            const auto at = m_start + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(due));
            wake = std::min(wake, at);
        }
    }
    return wake;
}

int Run::Go() {
    ::signal(SIGPIPE, SIG_IGN);
    if (!Prepare()) return 1;
    AnnouncePorts();
    // A stop while waiting is a normal end, with exit code 0.
    if (!WaitForListeners()) return 0;
    // The clock starts after the wait, so the first line is due once listeners are present.
    m_start = Clock::now();
    bool generating = true;
    while (true) {
        const Clock::time_point now = Clock::now();
        DropListenerInput();
        if (generating) generating = TakeDueLines(Seconds(now - m_start));
        if (!WriteDue(now)) return 1;
        const bool drained = std::all_of(m_channels.begin(), m_channels.end(),
                                         [](const auto& ch) { return ch->pacer.Idle(); });
        if (!generating && drained) break;
        if (m_stop.SleepUntil(NextWake(generating))) return 0;
    }
    // The linger applies only to pseudo-terminals. A stop shortens it.
    if (AnyPty()) m_stop.SleepUntil(Clock::now() + kLinger);
    for (const auto& ch : m_channels) {
        // Only the first failing source is reported, and its failure turns a finished run into
        // exit code 1.
        if (!ch->source->Failure().empty()) {
            Fail(ch->source->Failure());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err) {
    return Run(options, out, err).Go();
}

}  // namespace pelm::sim
