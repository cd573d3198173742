#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/LoopbackReceiver.h"
#include "support/NmeaSentence.h"
#include "support/PseudoTerminal.h"

namespace pelm::test {
namespace {

// The real headless logger as a process of its own; what it writes is kept in files the test
// shows when something goes wrong.
class HeadlessProcess : public ChildProcess {
  public:
    explicit HeadlessProcess(const std::vector<std::string>& options,
                             ChildStreams streams = ChildStreams::Files)
        : ChildProcess("pelmlog-headless", WithProgram(options), streams) {}

  private:
    static std::vector<std::string> WithProgram(const std::vector<std::string>& options) {
        std::vector<std::string> args{PELMLOG_HEADLESS_BINARY};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }
};

// The datagram a native sounder line gives, with the format the listeners read.
std::string Datagram(int index, double depth, double aux, int qa, int status) {
    char text[256];
    std::snprintf(text, sizeof text, "%d %5.2f %3.0f %3.0f %5.2f %4.1f %d %d %d", index, depth, 0.0,
                  0.0, 0.0, aux, qa, status, 0);
    return text;
}

// The logger box on a boat: the echo sounder connected from the command line, its lines turned
// into datagrams on the chosen port, and a clean stop on SIGTERM.
TEST(HeadlessProcess, EchoSounderLinesBecomeDatagramsUntilTerminated) {
    PseudoTerminal sounder;
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    HeadlessProcess logger({"--port", "1=" + sounder.SlavePath(), "--echo-port", "1",
                            "--dgram-address", "127.0.0.1", "--dgram-port",
                            std::to_string(listener.Port())});
    ASSERT_TRUE(logger.Started());

    // Lines sent before the logger opened its port are purged: repeat until one gets through.
    const std::string first = Datagram(1, 3.45, 12.5, 100, 24);
    std::optional<std::string> received;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!received && std::chrono::steady_clock::now() < limit) {
        sounder.Send("1 3.45 12.5 0.0 0.0 0.0 100 24\r\n");
        received = listener.Receive(50);
    }
    ASSERT_EQ(received, first) << logger.Both();

    // The next different sounding arrives as it is, behind any repeats still on their way.
    sounder.Send("7 21.06 -3.2 1.0 2.0 3.0 55 3\r\n");
    const std::string second = Datagram(7, 21.06, -3.2, 55, 3);
    do {
        received = listener.Receive(20000);
    } while (received == first);
    EXPECT_EQ(received, second) << logger.Both();

    logger.Signal(SIGTERM);
    EXPECT_EQ(logger.ExitCode(), 0) << "still running or killed after SIGTERM\n" << logger.Both();
}

// Little-endian items of a settings file, assembled from its layout.
struct SettingsBytes {
    std::string bytes;
    SettingsBytes& Int(std::int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    SettingsBytes& Str(const std::string& s) {
        bytes.push_back(static_cast<char>(s.size()));
        bytes += s;
        return *this;
    }
    SettingsBytes& Count(std::uint16_t n) {
        bytes.push_back(static_cast<char>(n & 0xFF));
        bytes.push_back(static_cast<char>(n >> 8));
        return *this;
    }
};

// Monday's job reopened on Tuesday by the logger box: the file connects the echo sounder on
// COM1, scales depths to its sound velocity and sends to its datagram port, unless the command
// line says otherwise.
TEST(HeadlessProcess, ASettingsFileSetsUpTheLoggerAndOptionsOverrideIt) {
    LoopbackReceiver filePort;
    LoopbackReceiver optionPort;
    ASSERT_GT(filePort.Port(), 0);
    ASSERT_GT(optionPort.Port(), 0);
    SettingsBytes job;
    job.Str("Any GGA").Str("GGA").Str("");
    for (int v : {3, 2, 8, 1, 0, 3, 6, 0, 0, 1, -180, -90, 180, 90}) job.Int(v);
    job.Int(filePort.Port()).Int(80).Int(1450);    // datagram port, QA threshold, sound velocity
    job.Count(0).Int(0).Int(-1).Int(-1).Count(0);  // no points, no waypoints, no leg
    for (int v : {1, 3, 1, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0}) job.Int(v);  // echo COM1, GPS none
    const std::string path =
        ::testing::TempDir() + "tuesday-" + std::to_string(::getpid()) + ".dlt";
    std::ofstream(path, std::ios::binary) << job.bytes;

    // 3.00 m at 1500 m/s is 2.90 m at 1450 m/s.
    const std::string expected = Datagram(1, 2.90, 12.5, 100, 24);
    for (LoopbackReceiver* listener : {&filePort, &optionPort}) {
        PseudoTerminal sounder;
        std::vector<std::string> options{"--port", "1=" + sounder.SlavePath(), "--settings",
                                         path,     "--dgram-address",          "127.0.0.1"};
        if (listener == &optionPort) {
            options.insert(options.end(), {"--dgram-port", std::to_string(optionPort.Port())});
        }
        HeadlessProcess logger(options);
        ASSERT_TRUE(logger.Started());
        std::optional<std::string> received;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!received && std::chrono::steady_clock::now() < limit) {
            sounder.Send("1 3.00 12.5 0.0 0.0 0.0 100 24\r\n");
            received = listener->Receive(50);
        }
        EXPECT_EQ(received, expected) << logger.Both();
        logger.Signal(SIGTERM);
        EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
    }
    std::remove(path.c_str());

    HeadlessProcess unreadable({"--settings", path, "--ticks", "1"});
    EXPECT_EQ(unreadable.ExitCode(), 1) << unreadable.Both();
    EXPECT_NE(unreadable.Both().find(path), std::string::npos) << unreadable.Both();
}

// A settings file with bytes after the settings is taken, and the logger says how many it left
// unread; one far larger than any settings file is refused by its size, named, with exit code 1.
TEST(HeadlessProcess, ASettingsFilesExtraBytesAreToldAndAnOversizedOneIsRefused) {
    SettingsBytes job;
    job.Str("Any GGA").Str("GGA").Str("");
    for (int v : {3, 2, 8, 1, 0, 3, 6, 0, 0, 1, -180, -90, 180, 90, 1600, 80, 1500}) job.Int(v);
    job.Count(0).Int(0).Int(-1).Int(-1).Count(0);
    for (int v : {0, 3, 1, 0, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0}) job.Int(v);  // both ports closed
    const std::string stem = ::testing::TempDir() + "extra-" + std::to_string(::getpid());
    const std::string tail = stem + "-tail.dlt";
    std::ofstream(tail, std::ios::binary) << job.bytes << "0123456789";
    const std::string huge = stem + "-huge.dlt";
    std::ofstream(huge, std::ios::binary) << job.bytes;
    ASSERT_EQ(::truncate(huge.c_str(), off_t{1} << 30), 0);  // sparse: no room taken

    HeadlessProcess taken({"--settings", tail, "--dgram-address", "127.0.0.1", "--ticks", "1"});
    EXPECT_EQ(taken.ExitCode(), 0) << taken.Both();
    EXPECT_NE(taken.Both().find("pelmlog-headless: " + tail +
                                ":\nthe settings were read; the 10 bytes after them were ignored."),
              std::string::npos)
        << taken.Both();

    HeadlessProcess refused({"--settings", huge, "--dgram-address", "127.0.0.1", "--ticks", "1"});
    EXPECT_EQ(refused.ExitCode(), 1) << refused.Both();
    EXPECT_NE(refused.Both().find("pelmlog-headless: Failed to open document.\n" + huge +
                                  ":\nit is too large for a settings file (1073741824 bytes"),
              std::string::npos)
        << refused.Both();
    std::remove(tail.c_str());
    std::remove(huge.c_str());
}

// A line plan that cannot be steered by ends the logger before it starts, saying why: a bad
// row by its line number, an active line beyond the plan, grid lines for a GPS giving degrees.
// A good plan runs, and logging by line with no run leaves an empty run list beside the log.
TEST(HeadlessProcess, ALinePlanIsCheckedBeforeTheLoggerStarts) {
    const std::string stem = ::testing::TempDir() + "lines-" + std::to_string(::getpid());
    const std::string bad = stem + "-bad.csv";
    std::ofstream(bad) << "coordinates,WGS 84\nname,start_x,start_y,end_x,end_y\n"
                          "L01,10.1,54.3,10.1,54.31\nL02,10.2,54.3,10.2\n";
    const std::string grid = stem + "-grid.csv";
    std::ofstream(grid) << "coordinates,grid\nname,start_x,start_y,end_x,end_y\nA,0,0,0,100\n";
    const std::string good = stem + "-good.csv";
    std::ofstream(good) << "coordinates,WGS 84\nname,start_x,start_y,end_x,end_y\n"
                           "L01,10.1,54.3,10.1,54.31\nL02,10.2,54.3,10.2,54.31\n";
    const struct {
        std::vector<std::string> args;
        std::string said;
    } refused[] = {
        {{"--lines", bad},
         "pelmlog-headless: " + bad +
             ":\nline 4: a line has 5 fields (name, start x, start y, end x, end y), not 4.\n"},
        {{"--lines", good, "--active", "3"},
         "pelmlog-headless: --active 3: " + good + " has 2 lines.\n"},
        {{"--lines", grid},
         "pelmlog-headless: " + grid +
             " holds grid positions but the GPS gives WGS 84 positions: the lines cannot be "
             "steered by.\n"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> args = r.args;
        args.insert(args.end(), {"--dgram-address", "127.0.0.1", "--ticks", "1"});
        HeadlessProcess logger(args);
        EXPECT_EQ(logger.ExitCode(), 1) << logger.Both();
        EXPECT_NE(logger.Both().find(r.said), std::string::npos) << logger.Both();
    }
    const std::string log = stem + "-survey.dlo";
    HeadlessProcess logger({"--lines", good, "--active", "2", "--log-by-line", "--log", log,
                            "--dgram-address", "127.0.0.1", "--ticks", "1"});
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
    std::ifstream runs(stem + "-survey_runs.csv");
    std::string header;
    std::string more;
    EXPECT_TRUE(std::getline(runs, header));
    EXPECT_EQ(header,
              "line,run,start,end,soundings,fixes,length_m,mean_abs_xte_m,max_abs_xte_m,complete,"
              "log");
    EXPECT_FALSE(std::getline(runs, more));
    for (const std::string& file : {bad, grid, good, stem + "-survey_runs.csv"}) {
        std::remove(file.c_str());
    }
}

// A port that cannot open is reported and the logger runs on without it.
TEST(HeadlessProcess, AnEchoSounderPortThatCannotOpenIsReported) {
    HeadlessProcess logger(
        {"--port", "3=/nonexistent/pelmlog-tty", "--echo-port", "3", "--ticks", "2"});
    ASSERT_TRUE(logger.Started());
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
    EXPECT_NE(logger.Both().find(
                  "Failed to open COM3:\n/nonexistent/pelmlog-tty: No such file or directory\n"),
              std::string::npos)
        << logger.Both();
}

// The batch export onto its own log or onto a FIFO: refused on stderr with exit code 1, the
// log unchanged, and no wait for a FIFO's other end.
TEST(HeadlessProcess, AnExportThatWouldEatTheLogOrWaitOnAFifoIsRefused) {
    const std::string dir =
        ::testing::TempDir() + "pelm-headless-export-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string log = dir + "/survey.dlo";
    const std::string fifo = dir + "/pipe.s2k";
    const std::string bytes(40, '\x10');
    std::ofstream(log, std::ios::binary) << bytes;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string out;
        std::string errors;
    } cases[] = {
        {log, "pelmlog export: Cannot export to " + log + ": it is the log being exported.\n"},
        {fifo, "pelmlog export: Cannot export to " + fifo + ": it is not a regular file.\n"},
    };
    for (const auto& c : cases) {
        HeadlessProcess exporter({"export", log, c.out});
        ASSERT_TRUE(exporter.Started());
        EXPECT_EQ(exporter.ExitCode(), 1) << exporter.Both();
        EXPECT_EQ(exporter.Errors(), c.errors);
        EXPECT_EQ(exporter.Output(), "");
        std::ifstream in(log, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    }
    std::remove(fifo.c_str());
    std::remove(log.c_str());
    ::rmdir(dir.c_str());
}

// A logger box logs from the start: every sounding handled is a record in the log when the
// logger stops, and a second logger cannot take the same log.
TEST(HeadlessProcess, ALogNamedOnTheCommandLineTakesEverySounding) {
    PseudoTerminal sounder;
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    const std::string log =
        ::testing::TempDir() + "headless-" + std::to_string(::getpid()) + ".dlo";
    std::remove(log.c_str());
    HeadlessProcess logger({"--port", "1=" + sounder.SlavePath(), "--echo-port", "1",
                            "--sounder-format", "4", "--log", log, "--dgram-address", "127.0.0.1",
                            "--dgram-port", std::to_string(listener.Port())});
    ASSERT_TRUE(logger.Started());
    int handled = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (handled == 0 && std::chrono::steady_clock::now() < limit) {
        sounder.Send("1.25\r\n");
        while (listener.Receive(50)) ++handled;
    }
    ASSERT_GT(handled, 0) << logger.Both();
    for (const char* line : {"2.50\r\n", "3.75\r\n", "5.00\r\n"}) {
        sounder.Send(line);
        ASSERT_TRUE(listener.Receive(5000)) << logger.Both();
        ++handled;
    }

    HeadlessProcess second({"--log", log, "--ticks", "1"});
    EXPECT_EQ(second.ExitCode(), 1) << second.Both();
    EXPECT_EQ(second.Errors(),
              "pelmlog-headless: Cannot open " + log + ": it is in use by another program.\n");

    logger.Signal(SIGTERM);
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
    std::ifstream in(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(handled) * 40);
    // The last record: a depth (type 0x10) of 500 cm in its 16-bit value at offset 36.
    const std::string last = bytes.substr(bytes.size() - 40);
    EXPECT_EQ(static_cast<unsigned char>(last[38]), 0x10);
    EXPECT_EQ(static_cast<unsigned char>(last[36]) | static_cast<unsigned char>(last[37]) << 8,
              500);

    // Read back by the batch export: one line a sounding sent, the depth fifth on each.
    const std::string exported = log + ".s2k";
    HeadlessProcess exporter({"export", log, exported});
    ASSERT_EQ(exporter.ExitCode(), 0) << exporter.Both();
    std::ifstream lines(exported);
    std::vector<std::string> depths;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string type, x, y, z, depth;
        fields >> type >> x >> y >> z >> depth;
        EXPECT_EQ(type, "D") << line;
        depths.push_back(depth);
    }
    ASSERT_EQ(depths.size(), static_cast<std::size_t>(handled));
    EXPECT_EQ(std::vector<std::string>(depths.end() - 3, depths.end()),
              (std::vector<std::string>{"2.50", "3.75", "5.00"}));
    EXPECT_EQ(depths.front(), "1.25");
    std::remove(exported.c_str());
    std::remove(log.c_str());
}

// A value the option does not take ends the logger at once with exit code 2 and a message
// naming the option and what it takes, before anything opens.
TEST(HeadlessProcess, ValuesOutsideTheirRangeAreRefused) {
    const struct {
        const char* option;
        const char* value;
        const char* says;
    } cases[] = {
        {"--echo-port", "0", "needs a whole number from 1 to 50"},
        {"--echo-port", "x", "needs a whole number from 1 to 50"},
        {"--gps-port", "51", "needs a whole number from 1 to 50"},
        {"--dgram-port", "65536", "needs a whole number from 1 to 65535"},
        {"--dgram-port", "-1", "needs a whole number from 1 to 65535"},
        {"--ticks", "5x", "needs a whole number"},
        {"--ticks", "", "needs a whole number"},
        {"--sounder-format", "5", "needs a whole number from 0 to 4"},
        {"--sounder-format", "nmea", "needs a whole number from 0 to 4"},
        {"--sound-velocity", "1399", "needs a whole number from 1400 to 1600"},
        {"--sound-velocity", "1601", "needs a whole number from 1400 to 1600"},
        {"--sound-velocity", "1500.5", "needs a whole number from 1400 to 1600"},
        {"--echo-line", "9601", "needs a line such as 9600 or 4800,7E2"},
        {"--gps-line", "4800,9N1", "needs a line such as 9600 or 4800,7E2"},
        {"--gps-line", "4800,8N", "needs a line such as 9600 or 4800,7E2"},
        {"--gps-format", "GGB", "needs one of GGA, GLL, XYZ, GGK, PJK, ATS"},
        {"--port", "51=/dev/null", "needs N=DEVICE with N from 1 to 50"},
        {"--port", "1=", "needs N=DEVICE with N from 1 to 50"},
        // Addresses as the sender takes them, never a fall-back to broadcast.
        {"--dgram-address", "localhost", "needs a numeric IPv4 address"},
        {"--dgram-address", "", "needs a numeric IPv4 address"},
        {"--dgram-address", "127.0.0.01", "needs a numeric IPv4 address"},
        {"--nmea-depth", "127.0.0.01:10110", "needs HOST:PORT with a numeric IPv4 address"},
        // A file name left out, or another option taken for one.
        {"--log", "", "needs a file name, not \"\""},
        {"--log", "--json", "needs a file name, not \"--json\""},
        {"--settings", "", "needs a file name, not \"\""},
    };
    for (const auto& c : cases) {
        HeadlessProcess logger({c.option, c.value, "--ticks", "1"});
        ASSERT_TRUE(logger.Started());
        EXPECT_EQ(logger.ExitCode(), 2) << c.option << " " << c.value;
        EXPECT_NE(logger.Both().find(std::string(c.option) + " " + c.says), std::string::npos)
            << logger.Both();
    }
}

// The JSON lines of the output with their time stamps cut out, which no test can know.
std::vector<std::string> JsonWithoutTime(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("{\"type\"", 0) != 0) continue;
        const std::size_t utc = line.find(",\"utc\":\"");
        const std::size_t end = line.find('"', utc + 8);
        if (utc != std::string::npos && end != std::string::npos) line.erase(utc, end + 1 - utc);
        lines.push_back(line);
    }
    return lines;
}

// A program following the survey reads each sounding and fix as one JSON object, in the
// sounder format and GPS layout the command line chose, on ports set to their instruments' lines.
TEST(HeadlessProcess, JsonGivesEverySoundingAndFixInTheChosenLayouts) {
    PseudoTerminal sounder;
    PseudoTerminal gps;
    HeadlessProcess logger({"--port", "1=" + sounder.SlavePath(), "--echo-port", "1", "--echo-line",
                            "4800,7E2", "--port", "2=" + gps.SlavePath(), "--gps-port", "2",
                            "--gps-line", "38400", "--sounder-format", "3", "--gps-format", "GGK",
                            "--json", "--dgram-address", "127.0.0.1"});
    ASSERT_TRUE(logger.Started());
    // Deso depths in metres; a Trimble GGK fix at 50°00.97323841'N 8°27.62010742'E, 150.79 m.
    const std::string sounding =
        R"({"type":"sounding","depth":12.34,"heave":0.00,"pitch":0.0,"roll":0.0,"qa":100})";
    const std::string fix = R"({"type":"fix","x":8.460335124,"y":50.016220640,"z":150.790,"qa":5})";
    // Lines are sent until both ports answer, as the ports open while the logger starts.
    ASSERT_TRUE(Eventually([&] {
        sounder.Send("DA 12.34 m\r\n");
        gps.Send(
            "$PTNL,GGK,102939.00,051910,5000.97323841,N,00827.62010742,E,5,09,1.9,"
            "EHT150.790,M*73\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const auto lines = JsonWithoutTime(logger.Both());
        return std::find(lines.begin(), lines.end(), sounding) != lines.end() &&
               std::find(lines.begin(), lines.end(), fix) != lines.end();
    })) << logger.Both();
    logger.Signal(SIGINT);
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
    // Besides them only a port's status, should a line have been cut short at the start.
    for (const std::string& line : JsonWithoutTime(logger.Both())) {
        EXPECT_TRUE(line == sounding || line == fix || line.starts_with(R"({"type":"status")"))
            << line;
    }
}

// The processor time a process has used so far, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // utime and stime are the 12th and 13th fields after the closing parenthesis of the name.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) utime = std::stol(field);
        if (i == 13) stime = std::stol(field);
    }
    return utime + stime;
}

// A USB adapter pulled mid-survey and plugged back in: the logger says once that the echo
// sounder has gone, idles while it is away, goes on logging fixes, and reads the sounder again
// through the same device path once it is back, without a restart.
TEST(HeadlessProcess, AnUnpluggedSounderIsReopenedWhenItReturns) {
    const std::string link =
        ::testing::TempDir() + "pelmlog-sounder-" + std::to_string(::getpid()) + ".tty";
    auto sounder = std::make_unique<PseudoTerminal>();
    PseudoTerminal gps;
    std::remove(link.c_str());
    ASSERT_EQ(::symlink(sounder->SlavePath().c_str(), link.c_str()), 0);
    HeadlessProcess logger({"--port", "1=" + link, "--echo-port", "1", "--port",
                            "2=" + gps.SlavePath(), "--gps-port", "2", "--gps-format", "GLL",
                            "--json", "--dgram-address", "127.0.0.1"});
    ASSERT_TRUE(logger.Started());
    const std::string gll = "$GPGLL,4807.038,N,01131.000,E,123519,A,*47\r\n";
    const auto count = [&logger](const std::string& what) {
        const std::string output = logger.Both();
        std::size_t n = 0;
        for (std::size_t at = output.find(what); at != std::string::npos;
             at = output.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    ASSERT_TRUE(Eventually([&] {
        sounder->Send("1 4.00 0.0 0.0 0.0 0.0 100 24\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return count("\"depth\":4.00") > 0;
    })) << logger.Both();

    // Unplugged: the device and its path vanish.
    sounder.reset();
    std::remove(link.c_str());
    ASSERT_TRUE(Eventually([&] { return count("has gone") > 0; })) << logger.Both();
    const long cpuBefore = CpuTicks(logger.Pid());
    const std::size_t fixesBefore = count("\"type\":\"fix\"");
    for (int i = 0; i < 20; ++i) {
        gps.Send(gll);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Two seconds away cost a spinning reader two seconds of processor time; an idle one
    // next to nothing (a tick is 10 ms).
    EXPECT_LT(CpuTicks(logger.Pid()) - cpuBefore, 50);
    EXPECT_GT(count("\"type\":\"fix\""), fixesBefore) << logger.Both();
    EXPECT_NE(logger.Both().find("COM1 lost"), std::string::npos) << logger.Both();

    // Plugged back in: a new device at the same path.
    PseudoTerminal returned;
    ASSERT_EQ(::symlink(returned.SlavePath().c_str(), link.c_str()), 0);
    EXPECT_TRUE(Eventually([&] {
        returned.Send("1 6.00 0.0 0.0 0.0 0.0 100 24\r\n");
        gps.Send(gll);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return count("\"depth\":6.00") > 0;
    })) << logger.Both();
    logger.Signal(SIGTERM);
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
    EXPECT_EQ(count("has gone"), 1U) << logger.Both();
    std::remove(link.c_str());
}

// The size of a file, 0 when there is none.
std::uintmax_t FileSize(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

// A USB adapter that enumerates after the logger box started: the logger says once that the
// port failed to open and that it waits, and logs the sounder as soon as the device appears.
TEST(HeadlessProcess, AnEchoSounderMissingAtStartIsLoggedOnceItAppears) {
    const std::string stem = ::testing::TempDir() + "pelmlog-late-" + std::to_string(::getpid());
    const std::string link = stem + ".tty";
    const std::string log = stem + ".dlo";
    std::remove(link.c_str());
    std::remove(log.c_str());
    HeadlessProcess logger(
        {"--port", "1=" + link, "--echo-port", "1", "--sounder-format", "4", "--log", log});
    ASSERT_TRUE(logger.Started());
    const std::string told = "pelmlog-headless: Failed to open COM1:\n" + link +
                             ": No such file or directory\npelmlog-headless: Wait for the device "
                             "and open COM1: as soon as it appears? - Yes\n";
    ASSERT_TRUE(Eventually([&] { return logger.Errors().find(told) != std::string::npos; }))
        << logger.Both();

    PseudoTerminal sounder;
    ASSERT_EQ(::symlink(sounder.SlavePath().c_str(), link.c_str()), 0);
    EXPECT_TRUE(Eventually([&] {
        sounder.Send("2.50\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return FileSize(log) >= 40;
    })) << logger.Both();
    logger.Signal(SIGTERM);
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
    EXPECT_EQ(FileSize(log) % 40, 0U);
    EXPECT_EQ(logger.Errors().find("Failed to open"), logger.Errors().rfind("Failed to open"));
    EXPECT_EQ(logger.Errors().find("has gone"), std::string::npos) << logger.Both();
    std::remove(link.c_str());
    std::remove(log.c_str());
}

// Started without standard output and error, as some service managers and cron start it, the
// logger still keeps its live view and messages out of its log: no sounding, no byte.
TEST(HeadlessProcess, WithoutOutputAndErrorNothingButRecordsReachesTheLog) {
    const std::string log =
        ::testing::TempDir() + "pelmlog-closed-" + std::to_string(::getpid()) + ".dlo";
    std::remove(log.c_str());
    HeadlessProcess logger(
        {"--log", log, "--port", "3=/nonexistent/pelmlog-tty", "--echo-port", "3", "--ticks", "15"},
        ChildStreams::Closed);
    ASSERT_TRUE(logger.Started());
    EXPECT_EQ(logger.ExitCode(), 0);
    EXPECT_EQ(FileSize(log), 0U);
    std::remove(log.c_str());
}

// A program reading the JSON that quits (as "| head -3" does) ends the JSON output alone: the
// logger says so and goes on logging until it is stopped.
TEST(HeadlessProcess, AJsonReaderThatGoesAwayEndsOnlyTheJson) {
    PseudoTerminal sounder;
    const std::string log =
        ::testing::TempDir() + "pelmlog-json-gone-" + std::to_string(::getpid()) + ".dlo";
    std::remove(log.c_str());
    HeadlessProcess logger(
        {"--port", "1=" + sounder.SlavePath(), "--echo-port", "1", "--sounder-format", "4",
         "--json", "--log", log, "--dgram-address", "127.0.0.1"},
        ChildStreams::OutputPipe);
    ASSERT_TRUE(logger.Started());
    // The reader takes the first object and goes.
    std::string read;
    ASSERT_TRUE(Eventually([&] {
        sounder.Send("1.25\r\n");
        pollfd in{logger.OutputPipe(), POLLIN, 0};
        char bytes[4096];
        if (::poll(&in, 1, 100) == 1) {
            const ssize_t got = ::read(logger.OutputPipe(), bytes, sizeof bytes);
            if (got > 0) read.append(bytes, static_cast<std::size_t>(got));
        }
        return read.find('\n') != std::string::npos;
    })) << logger.Both();
    logger.CloseOutputPipe();

    // Nobody reads the sounder's lines once the logger has ended: it is not sent more.
    EXPECT_TRUE(Eventually([&] {
        if (logger.Ended()) return true;
        sounder.Send("2.50\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return logger.Errors().find(
                   "pelmlog-headless: The JSON output's reader has gone (Broken "
                   "pipe); no more JSON is written, logging goes on.\n") != std::string::npos;
    })) << logger.Both();
    ASSERT_FALSE(logger.Ended()) << "ended by the closed pipe\n" << logger.Both();
    const std::uintmax_t logged = FileSize(log);
    EXPECT_TRUE(Eventually([&] {
        if (logger.Ended()) return false;
        sounder.Send("3.75\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return FileSize(log) > logged;
    })) << logger.Both();
    logger.Signal(SIGTERM);
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
    EXPECT_NE(logger.Errors().find(" JSON objects written, 0 dropped.\n"), std::string::npos)
        << logger.Both();
    std::remove(log.c_str());
}

// The sounder options reach the depth handling: plain numbers at 1450 m/s.
TEST(HeadlessProcess, SounderFormatAndSoundVelocityFromTheCommandLine) {
    PseudoTerminal sounder;
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    HeadlessProcess logger({"--port", "1=" + sounder.SlavePath(), "--echo-port", "1",
                            "--sounder-format", "4", "--sound-velocity", "1450", "--dgram-address",
                            "127.0.0.1", "--dgram-port", std::to_string(listener.Port())});
    ASSERT_TRUE(logger.Started());
    std::optional<std::string> received;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!received && std::chrono::steady_clock::now() < limit) {
        sounder.Send("3.00\r\n");
        received = listener.Receive(50);
    }
    ASSERT_TRUE(received.has_value()) << logger.Both();
    // 3.00 m at 1500 m/s is 2.90 m at 1450 m/s.
    EXPECT_NE(received->find(" 2.90 "), std::string::npos) << *received;
    logger.Signal(SIGTERM);
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();
}

// A logger box asked to refuse corrupted sentences: a DBT and a GGA with one bit flipped give
// no datagram, no JSON object and no record; the good ones around them go through, and the
// live view says why lines were refused.
TEST(HeadlessProcess, RefusesSentencesWithBadChecksumsWhenAsked) {
    PseudoTerminal sounder;
    PseudoTerminal gps;
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    const std::string log =
        ::testing::TempDir() + "pelmlog-checksums-" + std::to_string(::getpid()) + ".dlo";
    std::remove(log.c_str());
    HeadlessProcess logger({"--port", "1=" + sounder.SlavePath(), "--echo-port", "1", "--port",
                            "2=" + gps.SlavePath(), "--gps-port", "2", "--sounder-format", "1",
                            "--refuse-bad-checksums", "--log", log, "--json", "--dgram-address",
                            "127.0.0.1", "--dgram-port", std::to_string(listener.Port())});
    ASSERT_TRUE(logger.Started());
    const auto dbt = [](const char* depth) {
        return NmeaSentence(std::string("SDDBT,,f,") + depth + ",M,,F") + "\r\n";
    };
    const auto gga = [](const char* latitude) {
        return NmeaSentence(std::string("GPGGA,123519,") + latitude +
                            ",N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
               "\r\n";
    };
    // 12.34 m at 48 07.038'N, sent until both ports answer.
    ASSERT_TRUE(Eventually([&] {
        sounder.Send(dbt("12.34"));
        gps.Send(gga("4807.038"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return logger.Output().find("\"fix\"") != std::string::npos &&
               listener.Receive(10).has_value();
    })) << logger.Both();

    // "12.34" becomes "13.34" and "4807" "4907", the checksums left as they were.
    std::string badDbt = dbt("12.34");
    badDbt[badDbt.find("12.34") + 1] ^= 1;
    std::string badGga = gga("4807.038");
    badGga[badGga.find("4807") + 1] ^= 1;
    sounder.Send(badDbt);
    gps.Send(badGga);
    sounder.Send(dbt("21.06"));
    gps.Send(gga("4807.500"));
    std::optional<std::string> received;
    do {
        received = listener.Receive(20000);
        ASSERT_TRUE(received.has_value()) << logger.Both();
        EXPECT_EQ(received->find("13.34"), std::string::npos) << *received;
    } while (received->find("21.06") == std::string::npos);
    ASSERT_TRUE(Eventually([&] {
        return logger.Output().find("48.125") != std::string::npos &&
               std::regex_search(
                   logger.Output(),
                   std::regex(R"(\{"type":"status","port":"gps","com":2,.*)"
                              R"("bad_checksum":1,.*"summary":"[0-9]+ refused — )")) &&
               std::regex_search(logger.Errors(),
                                 std::regex("GPS [0-9]+ refused — [^|]*bad checksum"));
    })) << logger.Both();
    logger.Signal(SIGTERM);
    EXPECT_EQ(logger.ExitCode(), 0) << logger.Both();

    EXPECT_EQ(logger.Output().find("49.1"), std::string::npos) << logger.Output();
    EXPECT_EQ(logger.Output().find("13.34"), std::string::npos) << logger.Output();
    // The log's position records: none at 49 07.038'N (Y, the double at byte 24, type 0x21).
    std::ifstream in(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size() % 40, 0u);
    int fixes = 0;
    for (std::size_t at = 0; at < bytes.size(); at += 40) {
        if (static_cast<std::uint8_t>(bytes[at + 38]) != 0x21) continue;
        double y = 0.0;
        std::memcpy(&y, bytes.data() + at + 24, sizeof y);
        EXPECT_LT(y, 49.0);
        ++fixes;
    }
    EXPECT_GE(fixes, 2);
    EXPECT_TRUE(std::regex_search(logger.Errors(),
                                  std::regex("Sounder [0-9]+ refused — [^|]*bad checksum")))
        << logger.Errors();
    std::remove(log.c_str());
}

}  // namespace
}  // namespace pelm::test
