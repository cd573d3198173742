// What the status page costs the logger: two real pelmlog-headless processes side by side in
// the same run, each reading a pseudo-terminal of its own and sending datagrams to 127.0.0.1,
// their lines taking turns so both meet the machine's load alike. One runs as it does without
// --web; the other with --web and a page following it (its stream read by this process, as a
// browser would). Reported: the whole process's CPU time per line of each (every thread, the
// heartbeat and the page's publisher and server included) and their ratio, at a sounder's pace
// of 10 lines a second and at 50.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(int port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(static_cast<uint16_t>(port));
    return at;
}

int BoundPort(int fd) {
    sockaddr_in at = Loopback(0);
    socklen_t size = sizeof at;
    ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    return ntohs(at.sin_port);
}

int FreeTcpPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int port = BoundPort(fd);
    ::close(fd);
    return port;
}

// CPU time of every thread of the process, in nanoseconds.
long long CpuNs(pid_t pid) {
    long long total = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        long long onCpu = 0;
        if (in >> onCpu) total += onCpu;
    }
    return total;
}

// A browser following the page: it reads the stream as it comes, in a thread of its own.
class PageReader {
  public:
    explicit PageReader(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in to = Loopback(port);
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) return;
        const std::string request =
            "GET /events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
        if (::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) return;
        m_thread = std::thread([this] {
            char buffer[16384];
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 100) != 1) continue;
                const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                m_bytes += got;
            }
        });
    }
    ~PageReader() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        ::close(m_fd);
    }
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;
    long long Bytes() const { return m_bytes; }

  private:
    int m_fd = -1;
    std::atomic<bool> m_stop = false;
    std::atomic<long long> m_bytes = 0;
    std::thread m_thread;
};

// One logger on a pseudo-terminal, its datagrams to a listener of its own.
class Logger {
  public:
    explicit Logger(bool web) {
        m_listener = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int datagramPort = BoundPort(m_listener);
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(m_master);
        ::unlockpt(m_master);
        std::vector<std::string> args{PELMLOG_HEADLESS_BINARY,
                                      "--port",
                                      std::string("1=") + ::ptsname(m_master),
                                      "--echo-port",
                                      "1",
                                      "--dgram-address",
                                      "127.0.0.1",
                                      "--dgram-port",
                                      std::to_string(datagramPort)};
        if (web) {
            m_webPort = FreeTcpPort();
            args.push_back("--web");
            args.push_back(std::to_string(m_webPort));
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
    }
    ~Logger() {
        m_page.reset();
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_master);
        ::close(m_listener);
    }
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Lines sent before the port opened are purged: repeats one until it gets through; then
    // the page is followed, where there is one.
    bool Started() {
        bool through = false;
        for (int i = 0; i < 400 && !through; ++i) {
            Send();
            through = Received(50);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        while (Received(0)) {
        }
        if (through && m_webPort > 0) m_page = std::make_unique<PageReader>(m_webPort);
        return through;
    }
    void Send() const {
        static constexpr char kLine[] = "1 12.34 0.0 0.0 0.0 12.5 100 24\r\n";
        [[maybe_unused]] const ssize_t sent = ::write(m_master, kLine, sizeof kLine - 1);
    }
    bool Received(int waitMs) const {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, waitMs) != 1) return false;
        char buffer[512];
        return ::recv(m_listener, buffer, sizeof buffer, 0) > 0;
    }
    pid_t Pid() const { return m_pid; }
    long long PageBytes() const { return m_page ? m_page->Bytes() : 0; }

  private:
    int m_master = -1;
    int m_listener = -1;
    int m_webPort = 0;
    pid_t m_pid = -1;
    std::unique_ptr<PageReader> m_page;
};

void Compare(benchmark::State& state, int linesPerSecond) {
    Logger plain(false);
    Logger web(true);
    if (plain.Pid() <= 0 || web.Pid() <= 0 || !plain.Started() || !web.Started()) {
        state.SkipWithError("a logger did not start");
        return;
    }
    // The page's first frames are sent before the count starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto period = std::chrono::nanoseconds(1000000000LL / linesPerSecond);
    const long long plainBefore = CpuNs(plain.Pid());
    const long long webBefore = CpuNs(web.Pid());
    const long long pageBefore = web.PageBytes();
    const auto start = Clock::now();
    auto next = start + period;
    double lines = 0;
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        plain.Send();
        std::this_thread::sleep_until(next + period / 2);
        web.Send();
        if (!plain.Received(2000) || !web.Received(2000)) {
            state.SkipWithError("a datagram was lost");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(period).count());
        next += period;
        ++lines;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double plainCpu = static_cast<double>(CpuNs(plain.Pid()) - plainBefore) / 1e3 / lines;
    const double webCpu = static_cast<double>(CpuNs(web.Pid()) - webBefore) / 1e3 / lines;
    state.counters["plain_cpu_us_per_line"] = plainCpu;
    state.counters["web_cpu_us_per_line"] = webCpu;
    state.counters["cpu_ratio"] = plainCpu > 0 ? webCpu / plainCpu : 0.0;
    state.counters["page_bytes_per_s"] =
        static_cast<double>(web.PageBytes() - pageBefore) / seconds;
    std::printf("%d lines/s: %.1f us/line without --web, %.1f with a page following: %.3fx\n",
                linesPerSecond, plainCpu, webCpu, plainCpu > 0 ? webCpu / plainCpu : 0.0);
}

// Twenty seconds at each pace.
BENCHMARK_CAPTURE(Compare, TenLinesASecond, 10)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Compare, FiftyLinesASecond, 50)
    ->Iterations(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
