#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace pelm::test {

// Where a child's standard output and error go: files the test reads (the default); output
// into a pipe the test reads at its own pace, error to the file; or both closed, as some
// service managers and cron start a program.
enum class ChildStreams { Files, OutputPipe, Closed };

// A program run as a process of its own, its standard output and error in files named after
// the test process, removed with it. A process still running at the end is killed and reaped.
class ChildProcess {
  public:
    ChildProcess(const std::string& name, const std::vector<std::string>& args,
                 ChildStreams streams = ChildStreams::Files)
        : m_outPath(FileStem(name) + ".out"), m_errPath(FileStem(name) + ".err") {
        std::vector<std::string> all = args;
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        int pipe[2] = {-1, -1};
        if (streams == ChildStreams::OutputPipe && ::pipe2(pipe, O_CLOEXEC) == 0) {
            ::posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
        } else if (streams == ChildStreams::Closed) {
            ::posix_spawn_file_actions_addclose(&actions, 1);
        } else {
            ::posix_spawn_file_actions_addopen(&actions, 1, m_outPath.c_str(),
                                               O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (streams == ChildStreams::Closed) {
            ::posix_spawn_file_actions_addclose(&actions, 2);
        } else {
            ::posix_spawn_file_actions_addopen(&actions, 2, m_errPath.c_str(),
                                               O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        ::posix_spawn_file_actions_destroy(&actions);
        if (pipe[1] >= 0) ::close(pipe[1]);
        m_outputPipe = pipe[0];
    }
    ~ChildProcess() {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        CloseOutputPipe();
        std::remove(m_outPath.c_str());
        std::remove(m_errPath.c_str());
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The read end of standard output with ChildStreams::OutputPipe; -1 once closed.
    int OutputPipe() const { return m_outputPipe; }
    // The reader of standard output goes away.
    void CloseOutputPipe() {
        if (m_outputPipe >= 0) ::close(m_outputPipe);
        m_outputPipe = -1;
    }
    pid_t Pid() const { return m_pid; }
    void Signal(int signal) const {
        if (m_pid > 0 && !m_status) ::kill(m_pid, signal);
    }

    // The exit code once the process ended by itself; nothing if it still runs after `limit`
    // (a guard against a hang, not a measure of speed) or ended by a signal.
    std::optional<int> ExitCode(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!m_status && m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_status = status;
            } else if (std::chrono::steady_clock::now() > end) {
                return std::nullopt;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (!m_status || !WIFEXITED(*m_status)) return std::nullopt;
        return WEXITSTATUS(*m_status);
    }

    // Whether the process has ended, by itself or by a signal.
    bool Ended() {
        ExitCode(std::chrono::seconds(0));
        return m_status.has_value();
    }

    std::string Output() const { return Contents(m_outPath); }
    std::string Errors() const { return Contents(m_errPath); }
    std::string Both() const { return "stdout:\n" + Output() + "stderr:\n" + Errors(); }

    // The first `count` lines of standard output, once written; fewer if they do not come
    // within the limit.
    std::vector<std::string> OutputLines(std::size_t count,
                                         std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::vector<std::string> lines;
        while (true) {
            lines.clear();
            std::istringstream in(Output());
            std::string line;
            while (lines.size() < count && std::getline(in, line)) lines.push_back(line);
            const bool ended = m_status.has_value();
            if (lines.size() >= count || ended || std::chrono::steady_clock::now() > end) {
                return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

  private:
    // One stem per process of the test: the test's process number and a running count.
    static std::string FileStem(const std::string& name) {
        static int started = 0;
        return ::testing::TempDir() + name + "-" + std::to_string(::getpid()) + "-" +
               std::to_string(++started);
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_outPath;
    std::string m_errPath;
    pid_t m_pid = -1;
    int m_outputPipe = -1;
    std::optional<int> m_status;
};

}  // namespace pelm::test
