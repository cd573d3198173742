// pelmlog-sim as a process: its options, its stream, its ports and its replay.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "JsonLines.h"
#include "support/ChildProcess.h"
#include "support/ScratchDir.h"

namespace pelm::sim::test {
namespace {

using pelm::test::ChildProcess;
using pelm::test::ScratchDir;

// Builds a whole argument vector: the options are taken by value and the simulator's binary is put
// in front as the program to run, so each test lists only its options.
std::vector<std::string> Sim(std::vector<std::string> options) {
    options.insert(options.begin(), PELMLOG_SIM_BINARY);
    return options;
}

TEST(SimProcess, BadValuesEndTheRunNamingTheOptionAndWhatItTakes) {
    // One refused command line: the arguments without the binary, and the message without the
    // "pelmlog-sim: " prefix and line feed that the loop adds.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--depth-rate", "x"}, "--depth-rate needs a number from 0.1 to 100, not \"x\""},
        {{"--depth-rate", "100.5"}, "--depth-rate needs a number from 0.1 to 100, not \"100.5\""},
        {{"--fix-rate", "0"}, "--fix-rate needs a number from 0.1 to 20, not \"0\""},
        {{"--baud", "9600.5"}, "--baud needs a whole number from 300 to 4000000, not \"9600.5\""},
        {{"--sounder-format", "5"}, "--sounder-format needs a whole number from 0 to 4, not \"5\""},
        {{"--gps-format", "gga"},
         "--gps-format needs one of GGA, GLL, GGK, PJK, XYZ, ATS, not \"gga\""},
        {{"--nmea-depth", "DBS"}, "--nmea-depth needs one of DPT, DBT, BOTH, not \"DBS\""},
        {{"--faults", "garbage,noise"},
         "--faults needs a comma-separated list of garbage, dropout, checksum, nofix, overlong, "
         "not \"garbage,noise\""},
        {{"--fault-rate", "1.5"}, "--fault-rate needs a number from 0 to 1, not \"1.5\""},
        {{"--origin", "85,10"},
         "--origin needs LAT,LON in decimal degrees, LAT from -80 to 84 and LON from -180 to "
         "180, not \"85,10\""},
        {{"--seed", "-1"},
         "--seed needs a whole number from 0 to 18446744073709551615, not \"-1\""},
        {{"--count", "0"}, "--count needs a whole number from 1 to 1000000000, not \"0\""},
        {{"--duration", "nan"}, "--duration needs a number from 0.1 to 10000000, not \"nan\""},
        {{"--replay-to", "sounder"}, "--replay-to needs echo or gps, not \"sounder\""},
        {{"--count"}, "--count needs a whole number from 1 to 1000000000"},
        {{"--truth"}, "--truth needs a file name"},
        {{"--no-echo", "--no-gps"}, "--no-echo and --no-gps leave nothing to simulate"},
        {{"--echo-device", "/dev/null", "--echo-link", "echo"},
         "--echo-link publishes a pseudo-terminal and cannot go with --echo-device"},
        {{"--as-fast"}, "--as-fast only goes with --replay"},
        {{"--depth"}, "unknown option \"--depth\" (see --help)"},
    };
    // Each case runs its own simulator. A case passes only if stderr holds exactly one line, the
    // prefixed message, so any further warning would fail it too.
    for (const auto& c : cases) {
        ChildProcess sim("pelmlog-sim", Sim(c.args));
        ASSERT_TRUE(sim.Started());
        // Exit code 2 marks a refused command line; the link and capture tests below expect 1 for
        // failures met during a run.
        EXPECT_EQ(sim.ExitCode(), 2) << c.message;
        EXPECT_EQ(sim.Errors(), "pelmlog-sim: " + c.message + "\n");
        // An empty stdout means no start-up line naming a port was printed before the refusal.
        EXPECT_EQ(sim.Output(), "");
    }
}

TEST(SimProcess, HelpNamesEveryOption) {
    ChildProcess sim("pelmlog-sim", Sim({"--help"}));
    EXPECT_EQ(sim.ExitCode(), 0);
    // A plain substring search, so it cannot tell listed options apart from longer ones that
    // contain them: "--replay" is also found inside "--replay-to".
    for (const char* option :
         {"--echo-device", "--gps-device", "--echo-link",  "--gps-link",       "--no-echo",
          "--no-gps",      "--no-wait",    "--baud",       "--sounder-format", "--nmea-depth",
          "--gps-format",  "--depth-rate", "--fix-rate",   "--origin",         "--speed",
          "--seed",        "--faults",     "--fault-rate", "--dropout",        "--truth",
          "--count",       "--duration",   "--replay",     "--replay-to",      "--as-fast",
          "--help",        "[SECONDS]"}) {
        EXPECT_NE(sim.Output().find(option), std::string::npos) << option;
    }
}

// A run into plain files: the instruments' bytes and the truth.
struct Capture {
    // The bytes the run wrote to the echo sounder's file, read back after it exited.
    std::string echo;
    std::string gps;
    // The truth file parsed into one JsonObject per line.
    std::vector<JsonObject> truth;
    // Everything the run printed on stdout: its start-up lines naming each port.
    std::string startup;
};

// Runs the simulator to its end with both instruments writing to plain files in the scratch
// directory, then reads back the files, the truth and stdout. The caller's options must end the
// run, for example through --count or --duration.
Capture CaptureRun(const ScratchDir& scratch, const std::vector<std::string>& options) {
    // Empty files for the run to write: --*-device only writes what exists.
    const std::string echo = scratch.Write("echo", "");
    const std::string gps = scratch.Write("gps", "");
    const std::string truth = scratch.Path("truth");
    std::vector<std::string> args =
        Sim({"--echo-device", echo, "--gps-device", gps, "--truth", truth, "--baud", "4000000"});
    // The caller's options go after the fixed ones.
    args.insert(args.end(), options.begin(), options.end());
    ChildProcess sim("pelmlog-sim", args);
    Capture c;
    // EXPECT rather than ASSERT, so a failed run still returns what it wrote and the caller's
    // checks show it.
    EXPECT_EQ(sim.ExitCode(), 0) << sim.Both();
    c.echo = ScratchDir::Read(echo);
    c.gps = ScratchDir::Read(gps);
    c.truth = JsonLinesOf(ScratchDir::Read(truth));
    c.startup = sim.Output();
    return c;
}

// Soundings or fixes the run sent: records of sentences, not notes of silence.
std::size_t Sent(const std::vector<JsonObject>& truth, const std::string& type) {
    // A dropout is still written to the truth, marked with fault "dropout", but it sent no bytes.
    // Seven sounding entries with one dropout therefore count as 6.
    std::size_t n = 0;
    for (const JsonObject& o : OfType(truth, type)) n += o.Text("fault") != "dropout" ? 1 : 0;
    return n;
}

TEST(SimProcess, TheSameSeedGivesTheSameBytes) {
    const std::vector<std::string> options{
        "--count",          "30",  "--depth-rate", "50",
        "--fix-rate",       "20",  "--faults",     "garbage,dropout,checksum,nofix,overlong",
        "--fault-rate",     "0.2", "--dropout",    "0.1",
        "--sounder-format", "1",   "--nmea-depth", "BOTH"};
    // The three runs reuse the same file names in one scratch directory. Each CaptureRun reads its
    // bytes back before it returns, so the comparisons are between runs made one after another.
    const ScratchDir scratch("sim");
    auto withSeed = [&](const char* seed) {
        std::vector<std::string> o = options;
        o.insert(o.end(), {"--seed", seed});
        return CaptureRun(scratch, o);
    };
    const Capture first = withSeed("9");
    const Capture again = withSeed("9");
    const Capture other = withSeed("10");
    // Format 1 with --nmea-depth BOTH names NMEA DPT and DBT. No --gps-format is given, and the
    // GPS line names GGA.
    EXPECT_EQ(first.startup, "echo sounder (NMEA DPT and DBT): " + scratch.Path("echo") +
                                 "\nGPS (GGA): " + scratch.Path("gps") + "\n");
    // These are loose lower bounds that leave room for dropped lines. 30 pings at 20 bytes each is
    // 600; "$SDDPT,12.34,0.50*66" alone is 20 bytes. The GPS bound is 10 fixes at 60 bytes each.
    EXPECT_GT(first.echo.size(), 30 * 20u);
    EXPECT_GT(first.gps.size(), 10 * 60u);
    EXPECT_EQ(first.echo, again.echo);
    EXPECT_EQ(first.gps, again.gps);
    // The faults, at rate 0.2, and the dropouts, at 0.1, are drawn from the seed, so a different
    // seed is expected to change the bytes.
    EXPECT_NE(first.echo, other.echo);
    EXPECT_NE(first.gps, other.gps);
}

TEST(SimProcess, CountAndDurationEndTheRun) {
    const struct {
        std::vector<std::string> options;
        std::size_t soundings;
        std::size_t fixes;
    } cases[] = {
        // At 10 Hz and 2 Hz: soundings at 0, 0.1 ... 0.6 s, fixes at 0 and 0.5 s.
        {{"--count", "7"}, 7, 2},
        {{"--duration", "0.55"}, 6, 2},
        {{"--no-echo", "--count", "3"}, 0, 3},
    };
    const ScratchDir scratch("sim");
    // --duration 0.55 keeps the soundings at 0 to 0.5 s, six of them, and the fixes at 0 and 0.5
    // s. With --no-echo, --count 3 counts fixes instead, sent at 0, 0.5 and 1 s.
    for (const auto& c : cases) {
        std::vector<std::string> o{"--depth-rate", "10", "--fix-rate", "2", "--seed", "1"};
        o.insert(o.end(), c.options.begin(), c.options.end());
        const Capture run = CaptureRun(scratch, o);
        // The first option labels a failing case.
        EXPECT_EQ(Sent(run.truth, "sounding"), c.soundings) << c.options[0];
        EXPECT_EQ(Sent(run.truth, "fix"), c.fixes) << c.options[0];
    }
}

TEST(SimProcess, LinksNameThePortsUntilTheSimulatorStops) {
    const ScratchDir scratch("sim");
    // The same run is done twice, once per signal, so both SIGTERM and SIGINT must remove the
    // links and exit with 0.
    for (int signal : {SIGTERM, SIGINT}) {
        const std::string echoLink = scratch.Path("echo-link");
        const std::string gpsLink = scratch.Path("gps-link");
        ChildProcess sim("pelmlog-sim",
                         Sim({"--echo-link", echoLink, "--gps-link", gpsLink, "--seed", "1"}));
        // Waits for the two start-up lines. Once both are printed the links are expected to exist.
        const std::vector<std::string> lines = sim.OutputLines(2);
        ASSERT_EQ(lines.size(), 2u) << sim.Both();
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string& link = i == 0 ? echoLink : gpsLink;
            // readlink does not end the target with a NUL. The zeroed buffer, with one byte left
            // out of the size passed, keeps the target a terminated string.
            char target[256] = {};
            ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0) << link;
            // A linked port's line names the device and then the link in parentheses. With no
            // --sounder-format given, the echo sounder is named "Depthlark native".
            EXPECT_EQ(lines[i],
                      std::string(i == 0 ? "echo sounder (Depthlark native): " : "GPS (GGA): ") +
                          target + " (link " + link + ")");
            struct stat st {};
            // stat follows the link, so this checks that the target itself is a character device.
            EXPECT_EQ(::stat(link.c_str(), &st), 0);
            EXPECT_TRUE(S_ISCHR(st.st_mode)) << target;
        }
        sim.Signal(signal);
        EXPECT_EQ(sim.ExitCode(), 0) << sim.Both();
        struct stat st {};
        // lstat does not follow the link, so failing here means the link itself is gone.
        EXPECT_NE(::lstat(echoLink.c_str(), &st), 0);
        EXPECT_NE(::lstat(gpsLink.c_str(), &st), 0);
    }
}

TEST(SimProcess, ALinkPathHoldingAFileIsRefusedAndLeftAlone) {
    const ScratchDir scratch("sim");
    // A regular file at the path given to --echo-link must end the run with exit code 1, and its
    // contents must come through unchanged.
    const std::string path = scratch.Write("not-a-link", "survey notes\n");
    ChildProcess sim("pelmlog-sim", Sim({"--no-gps", "--echo-link", path, "--seed", "1"}));
    EXPECT_EQ(sim.ExitCode(), 1);
    EXPECT_EQ(sim.Errors(), "pelmlog-sim: " + path + " exists and is not a symbolic link\n");
    EXPECT_EQ(ScratchDir::Read(path), "survey notes\n");
}

// The lines that arrive on a pseudo-terminal, each with the time its line feed came.
struct Arrival {
    // A whole line, its line feed included.
    std::string line;
    // The time the reader got the bytes, not when the simulator wrote them.
    std::chrono::steady_clock::time_point at;
};

// Opens the device without making it a controlling terminal and collects up to count whole lines
// within 20 s. It returns fewer lines if the time runs out, and none if the open fails. Bytes
// after the last line feed are dropped.
std::vector<Arrival> ReadLines(const std::string& device, std::size_t count) {
    std::vector<Arrival> lines;
    const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return lines;
    std::string pending;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Poll timeouts and errors only loop back; the deadline alone ends the wait.
        if (::poll(&p, 1, 100) <= 0 || (p.revents & POLLIN) == 0) continue;
        char buffer[256];
        const ssize_t size = ::read(fd, buffer, sizeof buffer);
        // With O_NONBLOCK, a read with nothing ready fails rather than waits, and the loop polls
        // again.
        if (size <= 0) continue;
        pending.append(buffer, static_cast<std::size_t>(size));
        // One read can hold several lines; each of them gets the same arrival time.
        for (std::size_t lf; (lf = pending.find('\n')) != std::string::npos;) {
            lines.push_back({pending.substr(0, lf + 1), std::chrono::steady_clock::now()});
            pending.erase(0, lf + 1);
        }
    }
    ::close(fd);
    return lines;
}

// A capture played into the echo sounder's port: a stamped line waits as long after the first
// as its stamp says; a line without a stamp follows one ping interval later.
TEST(SimProcess, ReplayKeepsTheCapturesTiming) {
    const ScratchDir scratch("sim");
    // CR LF and LF endings, a blank line, and a line without a stamp. Every line goes out ending
    // in CR LF, and the blank line is not sent, so three lines arrive.
    const std::string capture = scratch.Write("capture.txt",
                                              "[1000.0] $SDDPT,12.34,0.50*66\r\n"
                                              "\n"
                                              "[1000.4] $SDDPT,12.30,0.50*62\n"
                                              "$SDDPT,12.28,0.50*68\n");
    ChildProcess sim("pelmlog-sim",
                     Sim({"--replay", capture, "--depth-rate", "10", "--baud", "115200"}));
    const std::vector<std::string> startup = sim.OutputLines(1);
    ASSERT_EQ(startup.size(), 1u) << sim.Both();
    // A find result of 0 means the line starts with this text; the device follows it.
    EXPECT_EQ(startup[0].find("echo sounder (replay of " + capture + "): /dev/"), 0u);
    // The device path is the last word of the start-up line.
    const std::vector<Arrival> lines = ReadLines(startup[0].substr(startup[0].rfind(' ') + 1), 3);
    ASSERT_EQ(lines.size(), 3u) << sim.Both();
    EXPECT_EQ(lines[0].line, "$SDDPT,12.34,0.50*66\r\n");
    EXPECT_EQ(lines[1].line, "$SDDPT,12.30,0.50*62\r\n");
    EXPECT_EQ(lines[2].line, "$SDDPT,12.28,0.50*68\r\n");
    // Not sooner than the capture says; how much later depends on the machine.
    EXPECT_GE(lines[1].at - lines[0].at, std::chrono::milliseconds(350));
    // The unstamped line is due one 100 ms ping interval after the one before it.
    EXPECT_GE(lines[2].at - lines[1].at, std::chrono::milliseconds(50));
    EXPECT_EQ(sim.ExitCode(), 0) << sim.Both();
}

TEST(SimProcess, AsFastReplaysTheWholeCaptureToTheGps) {
    const ScratchDir scratch("sim");
    std::string lines;
    for (int i = 0; i < 200; ++i) {
        // The stamps run from 0 to 1990 s. Only --as-fast lets the run finish, sending every line
        // at once.
        lines += "[" + std::to_string(i * 10) + "] 37=" + std::to_string(i) + "\n";
    }
    const std::string capture = scratch.Write("fast.txt", lines);
    const std::string device = scratch.Write("gps", "");
    ChildProcess sim("pelmlog-sim", Sim({"--replay", capture, "--replay-to", "gps", "--as-fast",
                                         "--gps-device", device, "--baud", "4000000"}));
    EXPECT_EQ(sim.ExitCode(), 0) << sim.Both();
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += "37=" + std::to_string(i) + "\r\n";
    EXPECT_EQ(ScratchDir::Read(device), expected);
    EXPECT_EQ(sim.Output(), "GPS (replay of " + capture + "): " + device + "\n");
}

// The simulator's memory held to 256 MiB, so an endless line shows as a failure rather than as
// a swollen machine; AddressSanitizer's shadow memory does not fit under such a limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMemoryLimit = "";
#else
// ulimit -v counts KiB: 262144 KiB is 256 MiB.
constexpr const char* kMemoryLimit = "ulimit -v 262144 && ";
#endif

// What is not a capture of sentences ends the run with a failure naming the file. A file whose
// line structure breaks off midway is played up to the break.
TEST(SimProcess, ReplayRefusesWhatIsNotACapture) {
    const ScratchDir scratch("sim");
    const std::string dir = scratch.Path("captures");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    const std::string broken =
        scratch.Write("broken.txt", "$SDDPT,12.34,0.50*66\n$SDDPT,12.30,0.50*62\r\n" +
                                        std::string(4097, 'x') + "\n$SDDPT,12.28,0.50*68\n");
    // A line of exactly 4096 bytes, the longest accepted.
    const std::string longest =
        scratch.Write("longest.txt", std::string(4096, 'y') + "\n$SDDPT,12.34,0.50*66\n");
    const struct {
        std::string capture;
        int exitCode;
        std::string errors;
        std::string sent;
    } cases[] = {
        {dir, 1, "pelmlog-sim: " + dir + ": Is a directory\n", ""},
        {"/dev/zero", 1,
         "pelmlog-sim: /dev/zero: line 1 is longer than 4096 bytes; a capture holds one sentence "
         "a line\n",
         ""},
        {broken, 1,
         "pelmlog-sim: " + broken +
             ": line 3 is longer than 4096 bytes; a capture holds one sentence a line\n",
         "$SDDPT,12.34,0.50*66\r\n$SDDPT,12.30,0.50*62\r\n"},
        // 4096 bytes and its line feed are still a line.
        {longest, 0, "", std::string(4096, 'y') + "\r\n$SDDPT,12.34,0.50*66\r\n"},
    };
    for (const auto& c : cases) {
        const std::string device = scratch.Write("echo", "");
        // "$0" receives the simulator binary and "$@" the options after it. exec replaces the
        // shell with the simulator under the limit, so the exit code and stderr are the
        // simulator's own.
        ChildProcess sim("pelmlog-sim",
                         {"/bin/sh", "-c", std::string(kMemoryLimit) + "exec \"$0\" \"$@\"",
                          PELMLOG_SIM_BINARY, "--replay", c.capture, "--as-fast", "--no-gps",
                          "--echo-device", device, "--baud", "4000000"});
        // /dev/zero never gives a line feed, so the length limit must stop it before memory runs
        // out.
        EXPECT_EQ(sim.ExitCode(), c.exitCode) << c.capture << "\n" << sim.Both();
        EXPECT_EQ(sim.Errors(), c.errors) << c.capture;
        EXPECT_EQ(ScratchDir::Read(device), c.sent) << c.capture;
    }
}

// A time stamp no run could wait for (a corrupt one) loses its line, with a word, and the
// replay goes on with the lines after it at their times.
TEST(SimProcess, ReplaySkipsALineStampedBeyondAnyRun) {
    const ScratchDir scratch("sim");
    const std::string capture = scratch.Write("capture.txt",
                                              "[1000.0] $SDDPT,12.34,0.50*66\n"
                                              "[1e308] $SDDPT,99.99,0.50*6B\n"
                                              "[10001000.5] $SDDPT,88.88,0.50*6B\n"
                                              "[1000.2] $SDDPT,12.30,0.50*62\n");
    // The offsets are taken from the first stamp, 1000.0. 10001000.5 gives 10000000.5 s, just past
    // the 10000000 that --duration accepts. 1e308 keeps its size and prints as 1e+308.
    const std::string device = scratch.Write("echo", "");
    ChildProcess sim("pelmlog-sim", Sim({"--replay", capture, "--no-gps", "--echo-device", device,
                                         "--baud", "4000000"}));
    EXPECT_EQ(sim.ExitCode(), 0) << sim.Both();
    EXPECT_EQ(ScratchDir::Read(device), "$SDDPT,12.34,0.50*66\r\n$SDDPT,12.30,0.50*62\r\n");
    EXPECT_EQ(sim.Errors(),
              "pelmlog-sim: " + capture +
                  ": line 2 is stamped 1e+308 s after the first, later than any run lasts; "
                  "skipped\n"
                  "pelmlog-sim: " +
                  capture +
                  ": line 3 is stamped 10000000.5 s after the first, later than any run "
                  "lasts; skipped\n");
}

}  // namespace
}  // namespace pelm::sim::test
