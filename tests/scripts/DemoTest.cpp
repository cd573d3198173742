#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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

// The README's first command on a machine without a display, after the build: the demo
// logs soundings and fixes, sends datagrams to this machine, and a Ctrl+C in its terminal
// stops every process it started.
TEST(Demo, WithoutADisplayItLogsInTheTerminalAndCtrlCLeavesNothingBehind) {
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    const ScratchDir data("demo");

    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) continue;
        environment.push_back(entry);
    }
    environment.push_back("XDG_DATA_HOME=" + data.Dir().string());
    environment.push_back("PELMLOG_DEMO_DGRAM_PORT=" + std::to_string(listener.Port()));
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{"bash", PELMLOG_SOURCE_DIR "/scripts/demo.sh", PELMLOG_BUILD_DIR};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Its own process group, as a terminal gives the command typed into it.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t demo = -1;
    const int spawned =
        ::posix_spawnp(&demo, "bash", &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);

    const std::string log = (data.Dir() / "pelmlog" / "demo.dlo").string();
    EXPECT_TRUE(listener.Receive(10000).has_value()) << "no datagram within 10 s";
    EXPECT_TRUE(Eventually(
        [&] {
            const std::string bytes = ScratchDir::Read(log);
            return HoldsRecordOfType(bytes, 0x10) && HoldsRecordOfType(bytes, 0x21);
        },
        std::chrono::seconds(10)))
        << log << " holds " << ScratchDir::Read(log).size() << " bytes";

    ::kill(-demo, SIGINT);
    int status = 0;
    EXPECT_TRUE(Eventually([&] { return ::waitpid(demo, &status, WNOHANG) == demo; }));
    // Nothing of the group lives on: the simulator and the logger went with the script.
    EXPECT_TRUE(Eventually([&] { return ::kill(-demo, 0) != 0 && errno == ESRCH; }))
        << "a process of the demo still runs";
    ::kill(-demo, SIGKILL);
}

}  // namespace
}  // namespace pelm::test
