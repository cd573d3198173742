// Line to datagram through a real pseudo-terminal: the real headless logger beside a minimal
// reference of our own (a process blocked in poll() on the tty that reads the line, scans one
// number and sends the datagram), in the same run. Reported per process: latency p50 and p99,
// CPU time per line and read() calls per line.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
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

// The reference: what any program must do for a sounding, and nothing more.
[[noreturn]] void RunReference(const char* ttyPath, int port) {
    const int tty = ::open(ttyPath, O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(tty, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(tty, TCSANOW, &t);
    const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(port));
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
            char* rest = nullptr;
            const double depth = std::strtod(pending.c_str() + 2, &rest);
            char text[64];
            const int size = std::snprintf(text, sizeof text, "1 %5.2f", depth);
            ::sendto(out, text, static_cast<std::size_t>(size), 0, reinterpret_cast<sockaddr*>(&to),
                     sizeof to);
            pending.erase(0, end + 1);
        }
    }
}

// CPU time of every thread of the process, in nanoseconds.
long long CpuNs(pid_t pid) {
    long long total = 0;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        long long onCpu = 0;
        if (in >> onCpu) total += onCpu;
    }
    return total;
}

// read() calls of the process so far.
long long ReadCalls(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value) {
        if (key == "syscr:") return value;
    }
    return -1;
}

void Measure(benchmark::State& state, bool headless) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master);
    ::unlockpt(master);
    const std::string slave = ::ptsname(master);
    Listener listener;

    pid_t pid = -1;
    if (headless) {
        std::vector<std::string> args{PELMLOG_HEADLESS_BINARY,
                                      "--port",
                                      "1=" + slave,
                                      "--echo-port",
                                      "1",
                                      "--dgram-address",
                                      "127.0.0.1",
                                      "--dgram-port",
                                      std::to_string(listener.Port())};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
    } else {
        pid = ::fork();
        if (pid == 0) RunReference(slave.c_str(), listener.Port());
    }
    if (pid <= 0) {
        state.SkipWithError("could not start the process");
        return;
    }

    // Lines sent before the port opened are purged: repeat until one gets through.
    bool through = false;
    for (int i = 0; i < 400 && !through; ++i) {
        ::write(master, kLine, std::char_traits<char>::length(kLine));
        through = listener.Receive(50);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    listener.Drain();
    if (!through) {
        state.SkipWithError("no datagram came through");
    }

    std::vector<double> latencies;
    latencies.reserve(kLines);
    const long long cpuBefore = CpuNs(pid);
    const long long readsBefore = ReadCalls(pid);
    for (auto _ : state) {
        const auto start = Clock::now();
        ::write(master, kLine, std::char_traits<char>::length(kLine));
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
    const long long cpu = CpuNs(pid) - cpuBefore;
    const long long reads = ReadCalls(pid) - readsBefore;

    ::kill(pid, SIGTERM);
    ::close(master);
    ::waitpid(pid, nullptr, 0);
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double share) {
        return latencies[std::min(
            latencies.size() - 1,
            static_cast<std::size_t>(share * static_cast<double>(latencies.size())))];
    };
    const double lines = static_cast<double>(latencies.size());
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["cpu_us_per_line"] = static_cast<double>(cpu) / 1e3 / lines;
    state.counters["reads_per_line"] = static_cast<double>(reads) / lines;
}

void Reference(benchmark::State& state) {
    Measure(state, false);
}
void HeadlessLogger(benchmark::State& state) {
    Measure(state, true);
}
BENCHMARK(Reference)->Iterations(kLines)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(HeadlessLogger)->Iterations(kLines)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
