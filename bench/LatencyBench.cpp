// Line to datagram through a real pseudo-terminal: the real headless logger beside minimal
// references of our own, each a process of its own, in the same run. Reported per process:
// latency p50 and p99, CPU time, read() calls and voluntary context switches per line.
//
// Unpaced: each line written in one piece, against a poll-read-scan-send reference.
// Paced: each byte written alone at the time it takes on a serial line (10 bits a byte) at 9600
// baud, 10 lines a second, and at 115200 baud, 50 lines a second. Each reader runs beside a
// reference of its own whose tty is in canonical mode (the system wakes it once a line, at its
// line feed), their lines taking turns, so both meet the machine's load alike. The readers: a
// control (see kReaders), the plain poll-read reference, the logger sending datagrams only (as
// the references do), and the logger logging to a file as on the boat. Each reader is measured
// in rounds, each a fresh pair of processes: where a virtual machine puts a pair moves that
// round's ratios by as much as a third. At the end, a table gives each round's figures as ratios
// to its canonical reference's, then the median round's: "(steady)" is the CPU time per line
// without the lines on which the host charged either process a spike; "(busiest)" compares the
// CPU time of the process's busiest thread alone, in the logger its reader, without the frame's
// heartbeat; "(median)" the median of the CPU time each line took. PELMLOG_BENCH_HEADLESS names
// another pelmlog-headless to measure (an older build, say); datagrams go to 127.0.0.1 only.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLine = "1 12.34 0.0 0.0 0.0 12.5 100 24\r\n";
constexpr int kLines = 2000;

class Listener {
  public:
    Listener() {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t size = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size);
        m_port = ntohs(local.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int Port() const { return m_port; }
    bool Receive(int waitMs) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) != 1) return false;
        char buffer[512];
        return ::recv(m_fd, buffer, sizeof buffer, 0) > 0;
    }
    void Drain() {
        while (Receive(0)) {
        }
    }

  private:
    int m_fd = -1;
    int m_port = 0;
};

sockaddr_in Loopback(int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
    return to;
}

// What any program must do for a sounding, and nothing more: scan one number, send it.
void SendSounding(int out, const sockaddr_in& to, const char* line) {
    char* rest = nullptr;
    const double depth = std::strtod(line + 2, &rest);
    char text[64];
    const int size = std::snprintf(text, sizeof text, "1 %5.2f", depth);
    ::sendto(out, text, static_cast<std::size_t>(size), 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
}

// The poll reference: woken by whatever arrives, it reads it and sends every whole line.
[[noreturn]] void RunPollReference(const char* ttyPath, int port) {
    const int tty = ::open(ttyPath, O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(tty, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(tty, TCSANOW, &t);
    const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = Loopback(port);
    std::string pending;
    char buffer[4096];
    while (true) {
        pollfd p{tty, POLLIN, 0};
        if (::poll(&p, 1, -1) < 0) continue;
        const ssize_t got = ::read(tty, buffer, sizeof buffer);
        if (got <= 0) _exit(0);
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos) {
            SendSounding(out, to, pending.c_str());
            pending.erase(0, end + 1);
        }
    }
}

// The canonical reference: the tty hands over one whole line a read, its bytes untouched (no
// special characters, no translation), and the read sleeps until the line feed.
[[noreturn]] void RunCanonicalReference(const char* ttyPath, int port) {
    const int tty = ::open(ttyPath, O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(tty, &t);
    ::cfmakeraw(&t);
    t.c_lflag |= ICANON;
    for (const int special : {VEOF, VEOL, VEOL2, VERASE, VKILL, VWERASE, VREPRINT, VLNEXT, VDISCARD,
                              VINTR, VQUIT, VSUSP}) {
        t.c_cc[special] = _POSIX_VDISABLE;
    }
    ::tcsetattr(tty, TCSANOW, &t);
    const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = Loopback(port);
    char buffer[4097];
    while (true) {
        const ssize_t got = ::read(tty, buffer, sizeof buffer - 1);
        if (got <= 0) _exit(0);
        buffer[got] = '\0';
        SendSounding(out, to, buffer);
    }
}

// Sums a per-thread figure over every thread of the process.
template <typename ReadOne>
long long OverThreads(pid_t pid, ReadOne readOne) {
    long long total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        total += readOne(task.path());
    }
    return total;
}

long long TaskCpuNs(const std::filesystem::path& task) {
    std::ifstream in(task / "schedstat");
    long long onCpu = 0;
    return (in >> onCpu) ? onCpu : 0LL;
}

// CPU time of every thread of the process, in nanoseconds.
long long CpuNs(pid_t pid) {
    return OverThreads(pid, TaskCpuNs);
}

// CPU time of each thread of the process by its id, in nanoseconds.
std::map<std::string, long long> CpuNsByThread(pid_t pid) {
    std::map<std::string, long long> byThread;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        byThread[task.path().filename().string()] = TaskCpuNs(task.path());
    }
    return byThread;
}

// Times a thread of the process gave up the processor to wait.
long long VoluntarySwitches(pid_t pid) {
    return OverThreads(pid, [](const std::filesystem::path& task) {
        std::ifstream in(task / "status");
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                return std::atoll(line.c_str() + 24);
        }
        return 0LL;
    });
}

// read() calls of the process so far, its ended threads included.
long long ReadCalls(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value) {
        if (key == "syscr:") return value;
    }
    return -1;
}

enum class Reader { Poll, Canonical, Headless, HeadlessLogging };

const char* HeadlessBinary() {
    const char* other = std::getenv("PELMLOG_BENCH_HEADLESS");
    return other != nullptr && *other != '\0' ? other : PELMLOG_HEADLESS_BINARY;
}

// A pseudo-terminal with the reader under test on its slave side, as a process of its own.
class Subject {
  public:
    Subject(Reader reader, int baud, const Listener& listener) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(m_master);
        ::unlockpt(m_master);
        const std::string slave = ::ptsname(m_master);
        if (reader == Reader::Headless || reader == Reader::HeadlessLogging) {
            char scratch[] = "/tmp/pelmlog-latency-XXXXXX";
            if (reader == Reader::HeadlessLogging && ::mkdtemp(scratch) != nullptr) {
                m_scratch = scratch;
            }
            std::vector<std::string> args{HeadlessBinary(),
                                          "--port",
                                          "1=" + slave,
                                          "--echo-port",
                                          "1",
                                          "--echo-line",
                                          std::to_string(baud),
                                          "--dgram-address",
                                          "127.0.0.1",
                                          "--dgram-port",
                                          std::to_string(listener.Port())};
            if (!m_scratch.empty()) {
                args.push_back("--log");
                args.push_back(m_scratch + "/survey.dlo");
            }
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            ::posix_spawn_file_actions_init(&actions);
            ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
                m_pid = -1;
            }
            ::posix_spawn_file_actions_destroy(&actions);
        } else {
            m_pid = ::fork();
            if (m_pid == 0 && reader == Reader::Poll)
                RunPollReference(slave.c_str(), listener.Port());
            if (m_pid == 0) RunCanonicalReference(slave.c_str(), listener.Port());
        }
    }
    ~Subject() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_master);
        if (!m_scratch.empty()) std::filesystem::remove_all(m_scratch);
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    pid_t Pid() const { return m_pid; }
    int Master() const { return m_master; }

    // Lines sent before the port opened are purged: repeats one until it gets through.
    bool Started(Listener& listener) const {
        bool through = false;
        for (int i = 0; i < 400 && !through; ++i) {
            [[maybe_unused]] const ssize_t sent =
                ::write(m_master, kLine, std::char_traits<char>::length(kLine));
            through = listener.Receive(50);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        listener.Drain();
        return through;
    }

  private:
    int m_master = -1;
    pid_t m_pid = -1;
    std::string m_scratch;
};

struct Counts {
    long long cpuNs = 0;
    long long reads = 0;
    long long switches = 0;
    std::map<std::string, long long> threadCpuNs;
    static Counts Of(pid_t pid) {
        return {CpuNs(pid), ReadCalls(pid), VoluntarySwitches(pid), CpuNsByThread(pid)};
    }
};

// threadCpu: the CPU time of the process's busiest thread, in a logger its reader; the rest of
// cpu is its other threads' (the frame's heartbeat).
// cpuMedian: the median of the CPU time over each line, for paced runs. On a virtual machine a
// few lines of either process are charged milliseconds the host took (the same spikes in both);
// the median is the figure those leave alone.
// cpuSteady: the mean CPU time of the lines on which the host charged neither process a spike.
struct Figures {
    double p50 = 0, p99 = 0, cpu = 0, threadCpu = 0, reads = 0, switches = 0, cpuMedian = 0,
           cpuSteady = 0;
};

// Figures of each paced run by its name, for the table of ratios at the end.
std::map<std::string, Figures>& Results() {
    static std::map<std::string, Figures> results;
    return results;
}

// The value below which share of the values lie; the values are sorted.
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
}

// Latency percentiles and per-line counts of one process over a run of lines.
Figures FiguresOf(std::vector<double> latencies, const Counts& before, const Counts& after,
                  std::vector<double> lineCpuUs = {}) {
    Figures f;
    if (latencies.empty()) return f;
    std::sort(latencies.begin(), latencies.end());
    std::sort(lineCpuUs.begin(), lineCpuUs.end());
    const double lines = static_cast<double>(latencies.size());
    f.p50 = Percentile(latencies, 0.50);
    f.p99 = Percentile(latencies, 0.99);
    f.cpuMedian = Percentile(lineCpuUs, 0.50);
    f.cpu = static_cast<double>(after.cpuNs - before.cpuNs) / 1e3 / lines;
    long long busiest = 0;
    for (const auto& [thread, ns] : after.threadCpuNs) {
        const auto was = before.threadCpuNs.find(thread);
        busiest = std::max(busiest, ns - (was != before.threadCpuNs.end() ? was->second : 0));
    }
    f.threadCpu = static_cast<double>(busiest) / 1e3 / lines;
    f.reads = static_cast<double>(after.reads - before.reads) / lines;
    f.switches = static_cast<double>(after.switches - before.switches) / lines;
    return f;
}

void Report(benchmark::State& state, const Figures& f, const std::string& prefix = "") {
    state.counters[prefix + "p50_us"] = f.p50;
    state.counters[prefix + "p99_us"] = f.p99;
    state.counters[prefix + "cpu_us_per_line"] = f.cpu;
    state.counters[prefix + "busiest_thread_cpu_us_per_line"] = f.threadCpu;
    state.counters[prefix + "reads_per_line"] = f.reads;
    state.counters[prefix + "vcsw_per_line"] = f.switches;
}

void Measure(benchmark::State& state, Reader reader) {
    Listener listener;
    Subject subject(reader, 9600, listener);
    if (subject.Pid() <= 0) {
        state.SkipWithError("could not start the process");
        return;
    }
    if (!subject.Started(listener)) {
        state.SkipWithError("no datagram came through");
        return;
    }

    std::vector<double> latencies;
    latencies.reserve(kLines);
    const Counts before = Counts::Of(subject.Pid());
    for (auto _ : state) {
        const auto start = Clock::now();
        [[maybe_unused]] const ssize_t sent =
            ::write(subject.Master(), kLine, std::char_traits<char>::length(kLine));
        if (!listener.Receive(2000)) {
            state.SkipWithError("a datagram was lost");
            break;
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        latencies.push_back(took.count() * 1e6);
        // Instruments send lines apart, not back to back.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!latencies.empty()) Report(state, FiguresOf(latencies, before, Counts::Of(subject.Pid())));
}

void SleepUntil(Clock::time_point at) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
    timespec until{};
    until.tv_sec = static_cast<time_t>(ns.count() / 1000000000);
    until.tv_nsec = static_cast<long>(ns.count() % 1000000000);
    // steady_clock is CLOCK_MONOTONIC on Linux.
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// A reader under test with its pseudo-terminal and its listener, and what it measured.
struct Paced {
    Paced(Reader reader, int baud) : subject(reader, baud, listener) {}
    Listener listener;
    Subject subject;
    std::vector<double> latencies;
    // The process's CPU time over each line, from one line's datagram to the next's.
    std::vector<double> lineCpuUs;
    long long cpuNs = 0;
    Counts before;
};

// The line's bytes one at a time, each when a serial line at baud would deliver it, from
// lineStart on; then the datagram is waited for, and the latency from the line feed's write
// kept. False when the datagram does not come.
bool PaceLine(Paced& to, Clock::time_point lineStart, std::chrono::nanoseconds byteTime,
              long& late) {
    const std::string_view line = kLine;
    Clock::time_point lineFeed;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto due = lineStart + byteTime * static_cast<long>(i + 1);
        SleepUntil(due);
        [[maybe_unused]] const ssize_t sent = ::write(to.subject.Master(), &line[i], 1);
        lineFeed = Clock::now();
        if (lineFeed - due > byteTime / 2) ++late;
    }
    if (!to.listener.Receive(2000)) return false;
    const std::chrono::duration<double, std::micro> took = Clock::now() - lineFeed;
    to.latencies.push_back(took.count());
    const long long cpuNs = CpuNs(to.subject.Pid());
    to.lineCpuUs.push_back(static_cast<double>(cpuNs - to.cpuNs) / 1e3);
    to.cpuNs = cpuNs;
    return true;
}

// Lines on which the host charged either process a spike (many times what a line takes): left
// out of both processes' steady CPU figure, so a spike that hits one of them moves no ratio.
constexpr double kHostSpikeTimes = 8.0;

// canonicalMedian: the median CPU time of the reference's lines.
std::vector<bool> HostSpikes(const Paced& canonical, const Paced& tested, double canonicalMedian) {
    const double limit = kHostSpikeTimes * canonicalMedian;
    std::vector<bool> spikes(tested.lineCpuUs.size());
    for (std::size_t i = 0; i < spikes.size(); ++i) {
        spikes[i] = canonical.lineCpuUs[i] > limit || tested.lineCpuUs[i] > limit;
    }
    return spikes;
}

// The mean CPU time of the lines without a host spike.
double SteadyCpu(const std::vector<double>& lineCpuUs, const std::vector<bool>& spikes) {
    double total = 0;
    int lines = 0;
    for (std::size_t i = 0; i < lineCpuUs.size(); ++i) {
        if (spikes[i]) continue;
        total += lineCpuUs[i];
        ++lines;
    }
    return lines > 0 ? total / lines : 0.0;
}

// One round: the reader under test beside a canonical reference of its own, both fresh
// processes running the whole time. Their lines take turns, half a period apart, so both meet
// the machine's load alike; which goes first changes from round to round.
void MeasurePaced(benchmark::State& state, Reader reader, int baud, int linesPerSecond,
                  bool testedFirst, const std::string& name) {
    // The default slack of 50 us would blur a byte time of 87 us.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    Paced canonical(Reader::Canonical, baud);
    Paced tested(reader, baud);
    for (Paced* p : {&canonical, &tested}) {
        if (p->subject.Pid() <= 0) {
            state.SkipWithError("could not start the process");
            return;
        }
        if (!p->subject.Started(p->listener)) {
            state.SkipWithError("no datagram came through");
            return;
        }
        p->latencies.reserve(static_cast<std::size_t>(state.max_iterations));
    }

    const auto byteTime = std::chrono::nanoseconds(10LL * 1000000000LL / baud);
    const auto period = std::chrono::nanoseconds(1000000000LL / linesPerSecond);
    canonical.before = Counts::Of(canonical.subject.Pid());
    tested.before = Counts::Of(tested.subject.Pid());
    canonical.cpuNs = canonical.before.cpuNs;
    tested.cpuNs = tested.before.cpuNs;
    Paced& first = testedFirst ? tested : canonical;
    Paced& second = testedFirst ? canonical : tested;
    // Bytes written more than half a byte time late: the pacing's own quality under load.
    long late = 0;
    auto lineStart = Clock::now() + period;
    for (auto _ : state) {
        if (!PaceLine(first, lineStart, byteTime, late) ||
            !PaceLine(second, lineStart + period / 2, byteTime, late)) {
            state.SkipWithError("a datagram was lost");
            break;
        }
        state.SetIterationTime(tested.latencies.back() / 1e6);
        lineStart += period;
    }
    if (tested.latencies.size() != canonical.latencies.size() || tested.latencies.empty()) return;
    Figures t = FiguresOf(tested.latencies, tested.before, Counts::Of(tested.subject.Pid()),
                          tested.lineCpuUs);
    Figures c = FiguresOf(canonical.latencies, canonical.before,
                          Counts::Of(canonical.subject.Pid()), canonical.lineCpuUs);
    const std::vector<bool> spikes = HostSpikes(canonical, tested, c.cpuMedian);
    t.cpuSteady = SteadyCpu(tested.lineCpuUs, spikes);
    c.cpuSteady = SteadyCpu(canonical.lineCpuUs, spikes);
    Report(state, t);
    state.counters["ref_p50_us"] = c.p50;
    state.counters["ref_cpu_us_per_line"] = c.cpu;
    state.counters["steady_cpu_us_per_line"] = t.cpuSteady;
    state.counters["ref_steady_cpu_us_per_line"] = c.cpuSteady;
    state.counters["host_spike_lines"] =
        static_cast<double>(std::count(spikes.begin(), spikes.end(), true));
    state.counters["late_bytes_pct"] =
        100.0 * static_cast<double>(late) /
        static_cast<double>(2 * std::char_traits<char>::length(kLine) * tested.latencies.size());
    Results()[name] = t;
    Results()[name + "/canonical"] = c;
}

void Reference(benchmark::State& state) {
    Measure(state, Reader::Poll);
}
void HeadlessLogger(benchmark::State& state) {
    Measure(state, Reader::Headless);
}
BENCHMARK(Reference)->Iterations(kLines)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HeadlessLogger)->Iterations(kLines)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct Pace {
    const char* name;
    int baud;
    int linesPerSecond;
    int linesPerRound;
};
// Forty seconds of lines at the slow rate, twenty-five at the fast one, for each reader, in
// rounds of fresh processes: where the host puts a pair of processes moves a round's ratios by
// as much as a third (the control shows how far), and the median round is the figure that
// leaves such a placement alone.
constexpr Pace kPaces[] = {{"9600", 9600, 10, 80}, {"115200", 115200, 50, 250}};
constexpr int kRounds = 5;

struct ReaderName {
    Reader reader;
    const char* name;
};
// The control is a second canonical reference in the tested reader's place: its ratios, 1.00 on
// a quiet machine, show how far apart two runs of the same reader fall on this one.
constexpr ReaderName kReaders[] = {
    {Reader::Canonical, "CanonicalControl"},
    {Reader::Poll, "PollReference"},
    {Reader::Headless, "HeadlessLogger"},
    {Reader::HeadlessLogging, "HeadlessLoggerLogging"},
};

std::string RoundName(const Pace& pace, const ReaderName& reader, int round) {
    return std::string("Paced") + pace.name + "/" + reader.name + "/round" + std::to_string(round);
}

void RegisterPaced() {
    for (const Pace& pace : kPaces) {
        for (const ReaderName& r : kReaders) {
            for (int round = 1; round <= kRounds; ++round) {
                const std::string name = RoundName(pace, r, round);
                benchmark::RegisterBenchmark(name.c_str(),
                                             [pace, r, round, name](benchmark::State& state) {
                                                 MeasurePaced(state, r.reader, pace.baud,
                                                              pace.linesPerSecond, round % 2 == 0,
                                                              name);
                                             })
                    ->Iterations(pace.linesPerRound)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
}

// A reader's figures over those of the canonical reference that ran beside it, in one round.
std::vector<double> Ratios(const Figures& t, const Figures& c) {
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    return {ratio(t.p50, c.p50),
            ratio(t.p99, c.p99),
            ratio(t.cpu, c.cpu),
            ratio(t.cpuSteady, c.cpuSteady),
            ratio(t.threadCpu, c.threadCpu),
            ratio(t.cpuMedian, c.cpuMedian),
            ratio(t.reads, c.reads),
            ratio(t.switches, c.switches),
            t.reads,
            t.switches};
}

void PrintRow(const char* pace, const std::string& reader, const std::vector<double>& values) {
    std::printf("%-7s %-29s", pace, reader.c_str());
    for (const double v : values) std::printf(" %9.2f", v);
    std::printf("\n");
}

// Each round's ratios, then the median round's, column by column.
void PrintRatios() {
    std::printf("\nover the canonical reference that ran beside it; then its own counts:\n");
    std::printf("%-7s %-29s %9s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "pace", "reader", "p50",
                "p99", "cpu/line", "(steady)", "(busiest)", "(median)", "reads", "vcsw", "reads/ln",
                "vcsw/ln");
    for (const Pace& pace : kPaces) {
        for (const ReaderName& r : kReaders) {
            std::vector<std::vector<double>> rounds;
            for (int round = 1; round <= kRounds; ++round) {
                const std::string name = RoundName(pace, r, round);
                const auto tested = Results().find(name);
                const auto canonical = Results().find(name + "/canonical");
                if (tested == Results().end() || canonical == Results().end()) continue;
                rounds.push_back(Ratios(tested->second, canonical->second));
                PrintRow(pace.name, std::string(r.name) + "/round" + std::to_string(round),
                         rounds.back());
            }
            if (rounds.empty()) continue;
            std::vector<double> medians;
            for (std::size_t column = 0; column < rounds.front().size(); ++column) {
                std::vector<double> values;
                for (const auto& round : rounds) values.push_back(round[column]);
                std::sort(values.begin(), values.end());
                medians.push_back(values[values.size() / 2]);
            }
            PrintRow(pace.name, std::string(r.name) + " (median round)", medians);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterPaced();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
