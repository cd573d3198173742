#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/Eventually.h"
#include "support/LoopbackReceiver.h"
#include "support/ScratchDir.h"

extern char** environ;

namespace pelm::test {
namespace {

// Whether the log holds a record of the type (the byte at offset 38 of each 40-byte record):
// 0x10 a depth, 0x21 a geographic position.
bool HoldsRecordOfType(const std::string& log, unsigned char type) {
    for (std::size_t at = 0; at + 40 <= log.size(); at += 40) {
        if (static_cast<unsigned char>(log[at + 38]) == type) return true;
    }
    return false;
}

// The README's first command on a machine without a display, after the build, in a process
// group of its own as a terminal gives the command typed into it; its data in `data`, its
// output in files there. Whatever of the group is left at the end is killed.
class Demo {
  public:
    Demo(const ScratchDir& data, int dgramPort, const std::string& name)
        : m_out(data.Path(name + ".out")), m_err(data.Path(name + ".err")) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) {
                continue;
            }
            environment.push_back(entry);
        }
        environment.push_back("XDG_DATA_HOME=" + data.Dir().string());
        environment.push_back("PELMLOG_DEMO_DGRAM_PORT=" + std::to_string(dgramPort));
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{"bash", PELMLOG_SOURCE_DIR "/scripts/demo.sh",
                                      PELMLOG_BUILD_DIR};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        ::posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT, 0644);
        ::posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT, 0644);
        if (::posix_spawnp(&m_pid, "bash", &actions, &attributes, argv.data(), envp.data()) != 0) {
            m_pid = -1;
        }
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    ~Demo() {
        if (m_pid <= 0) return;
        ::kill(-m_pid, SIGKILL);
        if (!m_status) ::waitpid(m_pid, nullptr, 0);
    }
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    pid_t Pid() const { return m_pid; }
    // The script's exit status once it has ended, within the limit.
    std::optional<int> Ended(std::chrono::seconds limit = std::chrono::seconds(20)) {
        Eventually(
            [&] {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) m_status = status;
                return m_status.has_value();
            },
            limit);
        return m_status;
    }
    // Whether no process of the demo's group is left, within the limit; the script must have
    // ended and been reaped.
    bool NothingLeft(std::chrono::seconds limit = std::chrono::seconds(20)) const {
        return Eventually([&] { return ::kill(-m_pid, 0) != 0 && errno == ESRCH; }, limit);
    }
    std::string Output() const { return ScratchDir::Read(m_out) + ScratchDir::Read(m_err); }
    std::string Errors() const { return ScratchDir::Read(m_err); }

  private:
    std::string m_out;
    std::string m_err;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

std::string DemoLog(const ScratchDir& data) {
    return (data.Dir() / "pelmlog" / "demo.dlo").string();
}

bool LogsSoundingsAndFixes(const std::string& log) {
    return Eventually(
        [&] {
            const std::string bytes = ScratchDir::Read(log);
            return HoldsRecordOfType(bytes, 0x10) && HoldsRecordOfType(bytes, 0x21);
        },
        std::chrono::seconds(10));
}

// The demo logs soundings and fixes, sends datagrams to this machine, and a Ctrl+C in its
// terminal stops every process it started.
TEST(Demo, WithoutADisplayItLogsInTheTerminalAndCtrlCLeavesNothingBehind) {
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    const ScratchDir data("demo");
    Demo demo(data, listener.Port(), "demo");
    ASSERT_GT(demo.Pid(), 0);

    EXPECT_TRUE(listener.Receive(10000).has_value()) << "no datagram within 10 s";
    const std::string log = DemoLog(data);
    EXPECT_TRUE(LogsSoundingsAndFixes(log))
        << log << " holds " << ScratchDir::Read(log).size() << " bytes\n"
        << demo.Output();

    ::kill(-demo.Pid(), SIGINT);
    EXPECT_TRUE(demo.Ended().has_value());
    // Nothing of the group lives on: the simulator and the logger went with the script.
    EXPECT_TRUE(demo.NothingLeft()) << "a process of the demo still runs";
}

// A kill of the script alone, as from another terminal or a session's end, stops the
// simulator and the logger with it, within seconds.
TEST(Demo, KillingTheScriptStopsEverythingItStarted) {
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    const ScratchDir data("demo");
    Demo demo(data, listener.Port(), "demo");
    ASSERT_GT(demo.Pid(), 0);
    ASSERT_TRUE(LogsSoundingsAndFixes(DemoLog(data))) << demo.Output();

    ::kill(demo.Pid(), SIGTERM);
    const std::optional<int> status = demo.Ended(std::chrono::seconds(5));
    ASSERT_TRUE(status.has_value()) << "the script still runs 5 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 143) << *status;
    EXPECT_TRUE(demo.NothingLeft(std::chrono::seconds(5))) << "a process of the demo still runs";
}

// A second demo while one runs refuses, saying why, and leaves the running one's log as it
// is: the same file, still growing.
TEST(Demo, ASecondDemoLeavesTheRunningOnesLogAlone) {
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    const ScratchDir data("demo");
    Demo first(data, listener.Port(), "first");
    ASSERT_GT(first.Pid(), 0);
    const std::string log = DemoLog(data);
    ASSERT_TRUE(LogsSoundingsAndFixes(log)) << first.Output();
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);

    Demo second(data, listener.Port(), "second");
    ASSERT_GT(second.Pid(), 0);
    const std::optional<int> status = second.Ended();
    ASSERT_TRUE(status.has_value()) << second.Output();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    EXPECT_EQ(second.Errors(), "demo: another demo is running and logging to " + log +
                                   "; stop it first (Ctrl+C in its terminal)\n");
    EXPECT_TRUE(second.NothingLeft());

    struct stat after {};
    EXPECT_TRUE(Eventually([&] {
        return ::stat(log.c_str(), &after) == 0 && after.st_size > before.st_size;
    })) << "the first demo's log stopped growing";
    EXPECT_EQ(after.st_ino, before.st_ino) << "the first demo's log was replaced";

    ::kill(-first.Pid(), SIGINT);
    EXPECT_TRUE(first.Ended().has_value());
    EXPECT_TRUE(first.NothingLeft());
}

}  // namespace
}  // namespace pelm::test
