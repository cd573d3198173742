#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comms/PortMap.h"
#include "document/Hints.h"
#include "posix/PosixLogFile.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/LoopbackReceiver.h"
#include "support/PseudoTerminal.h"
#include "support/ScratchDir.h"

namespace pelm::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr int kAsciiSounder = 4;  // plain numbers: "12.34" is a depth of 12.34 m
const char* const kGgaLine = "$GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,*47";

// A record laid out field by field as the log holds it: 14 June 2018 09:05:07.000.
Bytes RecordBytes(std::uint8_t type, double x, double y, std::int16_t value) {
    Bytes b;
    auto put = [&b](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (int field : {2018, 6, 4, 14, 9, 5, 7, 0}) put(static_cast<std::uint64_t>(field), 2);
    put(std::bit_cast<std::uint64_t>(x), 8);
    put(std::bit_cast<std::uint64_t>(y), 8);
    put(0, 4);
    put(static_cast<std::uint16_t>(value), 2);
    b.push_back(type);
    b.push_back(0);
    return b;
}

Bytes FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A new document on the real platform, with a scratch folder for its log and exports.
class LogDoc : public ::testing::Test, public DocFixture {
  protected:
    void SetUp() override {
        // The process number keeps two runs of the tests at once apart.
        dir = fs::temp_directory_path() /
              ("pelm-log-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        doc->OnNewDocument();
        StateOf(*doc).m_sounder.m_sounderFormat = kAsciiSounder;
        hints.clear();
    }
    void TearDown() override {
        doc.reset();
        fs::remove_all(dir);
    }

    // LogFilename with the file chosen and the question answered.
    void ChooseLog(const fs::path& path, bool yes) {
        ui.chosenFile = path.string();
        ui.answers = {yes};
        doc->OnLogFilename();
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(LogDoc, LogFilenameStatesAndTransitions) {
    // Yes: the log is set and open, logging still off; the dialog asked for a .dlo file.
    ChooseLog(dir / "a.dlo", true);
    EXPECT_EQ(ui.questions.back(), Path("a.dlo"));
    EXPECT_EQ(ui.fileChoices.back().defaultExtension, "dlo");
    EXPECT_EQ(ui.fileChoices.back().filter, "Depthlark Log file (*.dlo)");
    EXPECT_EQ(StateOf(*doc).m_strLogFile, Path("a.dlo"));
    ASSERT_NE(StateOf(*doc).m_pLogFile, nullptr);
    EXPECT_FALSE(StateOf(*doc).m_bLogging);
    EXPECT_TRUE(fs::exists(dir / "a.dlo"));
    doc->OnLogging();
    EXPECT_TRUE(StateOf(*doc).m_bLogging);

    // Held exclusively: another logger cannot open it, and is told why with the name.
    PosixLogFile second;
    EXPECT_FALSE(second.Open(Path("a.dlo")));
    EXPECT_NE(second.ErrorText().find(Path("a.dlo")), std::string::npos);

    // No: nothing is set, although a log was open and logging before.
    ChooseLog(dir / "b.dlo", false);
    EXPECT_TRUE(StateOf(*doc).m_strLogFile.empty());
    EXPECT_EQ(StateOf(*doc).m_pLogFile, nullptr);
    EXPECT_FALSE(StateOf(*doc).m_bLogging);
    EXPECT_TRUE(second.Open(Path("a.dlo")));  // released by the close
    second.Close();

    // Cancelled dialog: nothing changes.
    ChooseLog(dir / "a.dlo", true);
    ui.chosenFile.reset();
    doc->OnLogFilename();
    EXPECT_EQ(StateOf(*doc).m_strLogFile, Path("a.dlo"));

    // Open failure: the system's reason, naming the file; then no log file at all.
    ChooseLog(dir / "missing" / "c.dlo", true);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_NE(ui.messages[0].find(Path("missing/c.dlo")), std::string::npos);
    EXPECT_NE(ui.messages[0].find("No such file or directory"), std::string::npos);
    EXPECT_TRUE(StateOf(*doc).m_strLogFile.empty());
    EXPECT_EQ(StateOf(*doc).m_pLogFile, nullptr);
}

TEST_F(LogDoc, AnExistingLogIsContinuedAndCountersRiseOnlyWhileLogging) {
    const Bytes old = [] {
        Bytes b = RecordBytes(0x10, 1, 2, 100);
        const Bytes p = RecordBytes(0x20, 500000, 6000000, 150);
        b.insert(b.end(), p.begin(), p.end());
        return b;
    }();
    WriteFile(dir / "old.dlo", old);
    ChooseLog(dir / "old.dlo", true);

    doc->OnDepthString("12.34");
    doc->ParsePosition(kGgaLine);
    EXPECT_EQ(StateOf(*doc).m_nDepthCount, 0);
    EXPECT_EQ(StateOf(*doc).m_nPosCount, 0);
    EXPECT_EQ(fs::file_size(dir / "old.dlo"), 80U);

    doc->OnLogging();
    doc->OnDepthString("12.34");
    doc->OnDepthString("5.5");
    const int fixes = StateOf(*doc).m_points.GetSize();
    doc->ParsePosition(kGgaLine);
    EXPECT_EQ(StateOf(*doc).m_nDepthCount, 2);
    EXPECT_EQ(StateOf(*doc).m_nPosCount, StateOf(*doc).m_points.GetSize() - fixes);
    doc->OnLogging();
    doc->OnDepthString("7");
    EXPECT_EQ(StateOf(*doc).m_nDepthCount, 2);

    const Bytes now = FileBytes(dir / "old.dlo");
    ASSERT_EQ(now.size(), 80U + 40U * static_cast<std::size_t>(2 + StateOf(*doc).m_nPosCount));
    EXPECT_EQ(Bytes(now.begin(), now.begin() + 80), old);
    EXPECT_EQ(now[80 + 38], 0x10);
    EXPECT_EQ(now[80 + 36], 0xD2);  // 1234 cm
}

TEST_F(LogDoc, AFailedAppendIsNotCountedStopsLoggingAndIsReportedOnce) {
    // /dev/full takes the open and refuses every write: a full disk.
    ChooseLog("/dev/full", true);
    ASSERT_NE(StateOf(*doc).m_pLogFile, nullptr);
    doc->OnLogging();
    doc->OnDepthString("12.34");
    doc->OnDepthString("12.35");
    EXPECT_EQ(StateOf(*doc).m_nDepthCount, 0);
    EXPECT_FALSE(StateOf(*doc).m_bLogging);
    EXPECT_EQ(StateOf(*doc).m_strLogFile, "/dev/full");  // still set: the surveyor may try again
    EXPECT_TRUE(ui.messages.empty());                    // a reader thread shows nothing itself

    doc->OnFrameTick();
    doc->OnFrameTick();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_NE(ui.messages[0].find("/dev/full"), std::string::npos);
    EXPECT_NE(ui.messages[0].find("No space left on device"), std::string::npos);

    // An event on the full log: no E record counted, the number stays, told at once.
    doc->OnLogging();
    ui.answers = {true};
    doc->OnEvent();
    EXPECT_EQ(StateOf(*doc).m_wEventNo, 0);
    EXPECT_EQ(ui.messages.size(), 2U);
}

// Replay through the document with a log written record by record from the layout.
class ReplayDoc : public LogDoc {
  protected:
    void StartReplay(const std::vector<Bytes>& records) {
        Bytes all;
        for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
        WriteFile(dir / "replay.dlo", all);
        ChooseLog(dir / "replay.dlo", true);
        StateOf(*doc).m_pLogFile->SeekToBegin();
        StateOf(*doc).m_points.ClearAll();
        StateOf(*doc).m_bReplay = StateOf(*doc).m_bReplayRunning = true;
        hints.clear();
    }
};

TEST_F(ReplayDoc, FixesMeetTheLimitsOnTruncatedCoordinates) {
    StateOf(*doc).m_parser.m_limits = {-10, -20, 10, 20};
    StartReplay({
        RecordBytes(0x20, 10.0, 0.0, 0),     // X on the maximum edge: out
        RecordBytes(0x20, 9.99, 19.5, 0),    // truncates to 9, 19: in
        RecordBytes(0x20, -10.0, -20.0, 0),  // on the minimum edges: in
        RecordBytes(0x21, -10.5, 0.0, 0),    // truncates to -10: in, geographic
        RecordBytes(0x21, 0.0, 20.0, 0),     // Y on the maximum edge: out
    });
    std::vector<int> sizes;
    for (int i = 0; i < 5; ++i) {
        doc->ReplayStep();
        sizes.push_back(StateOf(*doc).m_points.GetSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_EQ(hints, (std::vector<int>(5, kHintPoints)));
    EXPECT_TRUE(StateOf(*doc).m_bReplayRunning);
    doc->ReplayStep();
    EXPECT_FALSE(StateOf(*doc).m_bReplayRunning);

    // The new-document limits are degrees: grid fixes are not plotted in replay.
    doc->OnNewDocument();
    StartReplay({RecordBytes(0x20, 500000.0, 6000000.0, 0), RecordBytes(0x20, 12.0, 55.0, 0)});
    doc->ReplayStep();
    doc->ReplayStep();
    EXPECT_EQ(StateOf(*doc).m_points.GetSize(), 1);
}

TEST_F(ReplayDoc, DepthsAreTakenUpEventsChangeNothingAndTheEndStopsRunning) {
    StartReplay(
        {RecordBytes(0x80, 0, 0, 0), RecordBytes(0x80, 0, 0, 1), RecordBytes(0x10, 2, -1, 1234)});
    StateOf(*doc).m_depth = 7.0;
    doc->ReplayStep();
    doc->ReplayStep();
    EXPECT_EQ(StateOf(*doc).m_depth, 7.0);
    EXPECT_EQ(StateOf(*doc).m_points.GetSize(), 0);
    EXPECT_TRUE(hints.empty());
    doc->ReplayStep();
    EXPECT_DOUBLE_EQ(StateOf(*doc).m_depth, 12.34);
    EXPECT_EQ(StateOf(*doc).m_pitch, 2.0);
    EXPECT_EQ(StateOf(*doc).m_roll, -1.0);
    EXPECT_TRUE(hints.empty());
    EXPECT_TRUE(StateOf(*doc).m_bReplayRunning);
    doc->ReplayStep();
    EXPECT_FALSE(StateOf(*doc).m_bReplayRunning);
}

TEST_F(ReplayDoc, LoggingDuringReplayEndsItAndAnExportLeavesItsPlace) {
    StartReplay(
        {RecordBytes(0x10, 0, 0, 100), RecordBytes(0x10, 0, 0, 200), RecordBytes(0x10, 0, 0, 300)});
    doc->ReplayStep();
    doc->OnLogging();
    doc->OnDepthString("4.5");  // the append moves the log to its end
    doc->ReplayStep();
    EXPECT_FALSE(StateOf(*doc).m_bReplayRunning);
    EXPECT_EQ(fs::file_size(dir / "replay.dlo"), 4U * 40U);

    // The export reads through a handle of its own: the replay goes on with its next record.
    doc->OnLogging();
    StateOf(*doc).m_pLogFile->SeekToBegin();
    StateOf(*doc).m_bReplayRunning = true;
    doc->ReplayStep();
    EXPECT_DOUBLE_EQ(StateOf(*doc).m_depth, 1.0);
    ui.chosenFile = Path("out.s2k");
    doc->OnExport();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(fs::exists(dir / "out.s2k"));
    doc->ReplayStep();
    EXPECT_TRUE(StateOf(*doc).m_bReplayRunning);
    EXPECT_DOUBLE_EQ(StateOf(*doc).m_depth, 2.0);
}

TEST_F(LogDoc, EventsNumberTheirRecordsAndNameWaypoints) {
    ChooseLog(dir / "events.dlo", true);
    doc->OnLogging();
    ui.questions.clear();
    ui.answers = {true, true, true};
    doc->OnEvent();
    doc->OnEvent();
    doc->OnEvent();
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"EVENT # 0", "EVENT # 1", "EVENT # 2"}));
    const Bytes log = FileBytes(dir / "events.dlo");
    ASSERT_EQ(log.size(), 120U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i * 40 + 38], 0x80);
        EXPECT_EQ(log[i * 40 + 36], i);
        EXPECT_EQ(Bytes(log.begin() + static_cast<long>(i * 40 + 16),
                        log.begin() + static_cast<long>(i * 40 + 36)),
                  Bytes(20, 0));
    }

    // No does not log and does not advance; the number wraps at 16 bits.
    ui.answers = {false};
    doc->OnEvent();
    EXPECT_EQ(StateOf(*doc).m_wEventNo, 3);
    StateOf(*doc).m_wEventNo = 32767;
    ui.answers = {true, true};
    doc->OnEvent();
    doc->OnEvent();
    EXPECT_EQ(ui.questions.back(), "EVENT # -32768");
    EXPECT_EQ(ui.questions[ui.questions.size() - 2], "EVENT # 32767");
    EXPECT_EQ(StateOf(*doc).m_nDepthCount, 0);

    // Logging off, GPS port open: only the waypoint question, and the same name twice.
    doc->OnLogging();
    PseudoTerminal gps;
    ClearPortDevicePaths();
    SetPortDevicePath(3, gps.SlavePath());
    StateOf(*doc).m_gpsPort.m_port = 3;
    ASSERT_TRUE(StateOf(*doc).m_gpsPort.Open());
    StateOf(*doc).m_points.m_lastX = 11.5;
    StateOf(*doc).m_points.m_lastY = 48.25;
    ui.questions.clear();
    ui.answers = {true, true};
    doc->OnEvent();
    doc->OnEvent();
    EXPECT_EQ(ui.questions,
              (std::vector<std::string>(
                  2, "ENTER WAYPOINT\nlastest position X 11.50000000 Y 48.25000000")));
    EXPECT_EQ(StateOf(*doc).m_points.m_names, (std::vector<std::string>(2, "EVENT # -32767")));
    EXPECT_EQ(StateOf(*doc).m_points.WaypointCount(), 2);

    // Logging on and the port open: two questions; No to the first still asks the second.
    doc->OnLogging();
    ui.questions.clear();
    ui.answers = {false, true};
    doc->OnEvent();
    EXPECT_EQ(ui.questions.size(), 2U);
    EXPECT_EQ(StateOf(*doc).m_points.m_names.back(), "EVENT # -32767");
    EXPECT_EQ(fs::file_size(dir / "events.dlo"), 5U * 40U);
    StateOf(*doc).m_gpsPort.Close();
    ClearPortDevicePaths();
}

TEST_F(LogDoc, ExportChoosesTheFormatByTheNameAndLeavesNoPartialFile) {
    const Bytes depth = RecordBytes(0x10, 3, -1, 1234);
    Bytes log = depth;
    const Bytes odd = RecordBytes(0x30, 0, 0, 0);
    log.insert(log.end(), odd.begin(), odd.end());
    WriteFile(dir / "survey.dlo", log);
    ChooseLog(dir / "survey.dlo", true);

    const std::string asciiLine =
        "D     3.00    -1.00   0.00  12.34   0.00   0 2018 6 14 9 5   7.00\r\n";
    struct Case {
        const char* name;
        bool hex;
    };
    for (const Case& c : {Case{"out.s2k", false}, Case{"out.HEX", false}, Case{"out.hexa", true},
                          Case{"out.hex", true}, Case{"out", false}}) {
        ui.chosenFile = Path(c.name);
        doc->OnExport();
        const Bytes out = FileBytes(dir / c.name);
        const std::string text(out.begin(), out.end());
        if (c.hex) {
            ASSERT_EQ(text.size(), 248U) << c.name;
            EXPECT_EQ(text.substr(0, 2), "D ") << c.name;
            EXPECT_EQ(text.substr(124, 2), "? ") << c.name;
        } else {
            EXPECT_EQ(text, asciiLine) << c.name;
        }
    }
    EXPECT_EQ(ui.fileChoices.back().defaultExtension, "txt");
    std::string filter =
        "Tidewicker ASCII (*.s2k);;Tidewicker HEX (*.hex);;Soundings with positions, CSV "
        "(*.csv);;Soundings, track and events, GeoJSON (*.geojson);;Track and events, GPX "
        "(*.gpx)";
#ifdef PELMLOG_WITH_GDAL
    // The formats written through GDAL follow where the build has it.
    filter +=
        ";;Soundings, track and events, GeoPackage (*.gpkg);;Depth surface and contours, "
        "GeoTIFF (*.tif)";
#endif
    EXPECT_EQ(ui.fileChoices.back().filter, filter);
    EXPECT_TRUE(ui.messages.empty());

    // An output that cannot be created: the reason with the name, and nothing else changes.
    ui.chosenFile = Path("none/out.s2k");
    doc->OnExport();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_NE(ui.messages[0].find(Path("none/out.s2k")), std::string::npos);
    EXPECT_EQ(StateOf(*doc).m_strLogFile, Path("survey.dlo"));
}

TEST_F(LogDoc, ALargeExportShowsProgressAndACancelLeavesTheOldFileAlone) {
    Bytes log;
    const Bytes record = RecordBytes(0x10, 3, -1, 1234);
    for (int i = 0; i < 300000; ++i) log.insert(log.end(), record.begin(), record.end());
    WriteFile(dir / "big.dlo", log);
    ChooseLog(dir / "big.dlo", true);
    WriteFile(dir / "out.s2k", Bytes{'o', 'l', 'd'});

    // Replay, ticked meanwhile by the progress window's events, holds still.
    StateOf(*doc).m_pLogFile->SeekToBegin();
    StateOf(*doc).m_bReplayRunning = true;
    std::vector<double> depthsAfterReplayTicks;
    ui.onProgressStep = [&] {
        StateOf(*doc).m_depth = -1.0;
        doc->ReplayStep();
        depthsAfterReplayTicks.push_back(StateOf(*doc).m_depth);
    };
    ui.chosenFile = Path("out.s2k");
    ui.cancelAfterSteps = 3;
    doc->OnExport();
    EXPECT_EQ(depthsAfterReplayTicks, std::vector<double>(3, -1.0));
    ui.onProgressStep = nullptr;
    doc->ReplayStep();
    EXPECT_DOUBLE_EQ(StateOf(*doc).m_depth, 12.34);
    ASSERT_EQ(ui.progressTotals, (std::vector<std::uint64_t>{log.size()}));
    EXPECT_EQ(ui.progressSteps.size(), 3U);
    EXPECT_EQ(FileBytes(dir / "out.s2k"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    EXPECT_TRUE(ui.messages.empty());

    ui.cancelAfterSteps = 1 << 30;
    doc->OnExport();
    EXPECT_EQ(fs::file_size(dir / "out.s2k"), 300000U * 67U);
    EXPECT_GT(ui.progressSteps.back(), log.size() / 2);
}

// The export reads through a handle of its own, outside the document lock: while a long export
// runs, the echo reader goes on making a record of every line, none lost, and the export holds
// exactly the records that were there when it began.
TEST_F(LogDoc, EveryLineIsLoggedWhileALongExportRuns) {
    // Enough for the progress window; PELMLOG_LONG_EXPORT_RECORDS asks for a longer export.
    const char* asked = std::getenv("PELMLOG_LONG_EXPORT_RECORDS");
    const std::size_t kRecords = asked != nullptr ? std::stoul(asked) : 300000;
    Bytes log;
    log.reserve(kRecords * 40);
    const Bytes record = RecordBytes(0x10, 3, -1, 1234);
    for (std::size_t i = 0; i < kRecords; ++i) log.insert(log.end(), record.begin(), record.end());
    WriteFile(dir / "long.dlo", log);
    ChooseLog(dir / "long.dlo", true);
    doc->OnLogging();
    // The records logged meanwhile are valid ones, which an export would show.
    clock.utc = UtcTime{2018, 6, 4, 14, 9, 5, 7, 0};

    PseudoTerminal echo;
    ClearPortDevicePaths();
    SetPortDevicePath(1, echo.SlavePath());
    ui.serialDialog = [](CComms& port) {
        port.m_port = 1;
        return true;
    };
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    StateOf(*doc).m_dgram.m_nSocketPort = listener.Port();
    // Datagrams are taken as they come, as a listener on the boat's network would.
    std::atomic<bool> receiving{true};
    std::atomic<int> datagrams{0};
    std::thread listening([&] {
        for (;;) {
            if (listener.Receive(50)) {
                ++datagrams;
            } else if (!receiving) {
                break;
            }
        }
    });
    doc->OnEchoConnect();
    ASSERT_TRUE(StateOf(*doc).m_sounderPort.IsOpen()) << testing::PrintToString(ui.messages);

    // Each progress step takes a while, so that the export lasts about a second; the depths
    // logged so far are noted at each.
    std::vector<int> loggedAtStep;
    std::atomic<bool> exporting{false};
    ui.onProgressStep = [&] {
        exporting = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        auto lock = DocTestPeer::Lock(*doc);
        loggedAtStep.push_back(StateOf(*doc).m_nDepthCount);
    };
    // The sounder: fifty lines a second, from the export's first step until after its end.
    std::atomic<bool> sounding{true};
    std::atomic<int> sent{0};
    std::thread sounder([&] {
        while (sounding) {
            if (exporting) {
                echo.Send("2.50\r\n");
                ++sent;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    ui.chosenFile = Path("long.s2k");
    doc->OnExport();
    sounding = false;
    sounder.join();

    const bool allLogged = Eventually([&] {
        auto lock = DocTestPeer::Lock(*doc);
        return StateOf(*doc).m_nDepthCount == sent;
    });
    receiving = false;
    listening.join();

    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.messages);
    EXPECT_TRUE(allLogged) << StateOf(*doc).m_nDepthCount << " of " << sent;
    EXPECT_EQ(datagrams, sent);
    ASSERT_GE(loggedAtStep.size(), 10U);
    EXPECT_GT(loggedAtStep.back(), loggedAtStep.front());  // logged while the export ran
    EXPECT_EQ(fs::file_size(dir / "long.dlo"), (kRecords + static_cast<std::size_t>(sent)) * 40);
    // One 67-byte line (worked out in the test above) for each record there at the start, and
    // none of those logged meanwhile.
    EXPECT_EQ(fs::file_size(dir / "long.s2k"), kRecords * 67);

    doc->OnEchoConnect();
    doc->WaitForEchoReader();
    ClearPortDevicePaths();
}

// Runs the export on a thread of its own: a FIFO opened for reading would wait for a writer for
// ever. Should it hang, opening the FIFO here sets it free and the test fails.
void ExportWithoutHanging(CPelmDoc& doc, const std::string& fifo) {
    auto done = std::async(std::launch::async, [&doc] { doc.OnExport(); });
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
    const int freeing = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    done.wait();
    if (freeing >= 0) ::close(freeing);
    ADD_FAILURE() << "the export hung";
}

// An export onto the log itself under any name, or onto anything that is not a regular file,
// is refused before anything there is opened; the message names the file. The log keeps its
// bytes and its place on disk: the next records go into the same file.
TEST_F(LogDoc, AnExportThatWouldEatTheLogOrReplaceANodeIsRefused) {
    Bytes log = RecordBytes(0x10, 3, -1, 1234);
    const Bytes fix = RecordBytes(0x20, 500000, 6000000, 150);
    log.insert(log.end(), fix.begin(), fix.end());
    WriteFile(dir / "survey.dlo", log);
    ChooseLog(dir / "survey.dlo", true);
    fs::create_symlink(dir / "survey.dlo", dir / "link.s2k");
    fs::create_hard_link(dir / "survey.dlo", dir / "hard.s2k");
    fs::create_directory_symlink(dir, dir / "alias");
    ASSERT_EQ(::mknod(Path("null.s2k").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mkfifo(Path("pipe.s2k").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.s2k");

    const std::string isLog = ": it is the log being exported.";
    const std::string notRegular = ": it is not a regular file.";
    const struct {
        std::string target;
        std::string message;
    } cases[] = {
        {Path("survey.dlo"), "Cannot export to " + Path("survey.dlo") + isLog},
        {Path("link.s2k"), "Cannot export to " + Path("link.s2k") + isLog},
        {Path("hard.s2k"), "Cannot export to " + Path("hard.s2k") + isLog},
        {Path("alias/survey.dlo"), "Cannot export to " + Path("alias/survey.dlo") + isLog},
        {Path("null.s2k"), "Cannot export to " + Path("null.s2k") + notRegular},
        {Path("pipe.s2k"), "Cannot export to " + Path("pipe.s2k") + notRegular},
        {Path("folder.s2k"), "Cannot export to " + Path("folder.s2k") + notRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ui.messages.clear();
        ui.chosenFile = c.target;
        ExportWithoutHanging(*doc, Path("pipe.s2k"));
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(FileBytes(dir / "survey.dlo"), log);
        EXPECT_TRUE(ScratchDir::Hidden(dir).empty());
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.s2k"));
    EXPECT_TRUE(fs::is_character_file(dir / "null.s2k"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.s2k"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.s2k"));
    EXPECT_TRUE(fs::is_empty(dir / "folder.s2k"));

    doc->OnLogging();
    doc->OnDepthString("5.5");
    EXPECT_EQ(StateOf(*doc).m_nDepthCount, 1);
    EXPECT_EQ(fs::file_size(dir / "survey.dlo"), 3U * 40U);
    EXPECT_EQ(fs::hard_link_count(dir / "survey.dlo"), 2U);
}

// A write the system takes only in part, as on a disk filling up mid-record: the file size
// limit (with SIGXFSZ ignored) lets a write reach the limit and no further. The limit is set
// in a child process, so it never reaches the test runner; the child reports what it saw.
TEST_F(LogDoc, AnAppendTornByTheSystemIsCutBackAndStopsLoggingOnce) {
    const struct {
        rlim_t limit;
        std::size_t whole;  // records that fit below the limit
    } cases[] = {
        {41, 1},   // the second record tears after 1 byte
        {100, 2},  // the third after 20
        {119, 2},  // the third after 39
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const fs::path path = dir / ("torn" + std::to_string(c.limit) + ".dlo");
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limit, c.limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ChooseLog(path, true);
            doc->OnLogging();
            for (int i = 0; i < 4; ++i) doc->OnDepthString("12.34");
            const std::size_t shownBeforeTick = ui.messages.size();
            doc->OnFrameTick();
            doc->OnFrameTick();
            std::ostringstream seen;
            seen << StateOf(*doc).m_nDepthCount << ' ' << StateOf(*doc).m_bLogging << ' '
                 << shownBeforeTick << ' ' << ui.messages.size() << '\n';
            for (const std::string& m : ui.messages) seen << m << '\n';
            const std::string text = seen.str();
            const bool sent =
                ::write(report[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
            std::_Exit(sent ? 0 : 1);
        }
        ::close(report[1]);
        std::string text;
        char chunk[256];
        for (ssize_t got; (got = ::read(report[0], chunk, sizeof chunk)) > 0;) {
            text.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        const std::string expected = std::to_string(c.whole) + " 0 0 1\nCannot write to " +
                                     path.string() +
                                     ": File too large\nLogging has been switched off.\n";
        EXPECT_EQ(text, expected);
        const Bytes bytes = FileBytes(path);
        ASSERT_EQ(bytes.size(), c.whole * 40);
        for (std::size_t i = 0; i < c.whole; ++i) {
            EXPECT_EQ(bytes[i * 40 + 38], 0x10) << i;
            EXPECT_EQ(bytes[i * 40 + 36], 0xD2) << i;  // 1234 cm
            EXPECT_EQ(bytes[i * 40 + 37], 0x04) << i;
        }
    }
}

}  // namespace
}  // namespace pelm::test

namespace pelm::test {
namespace {

// A log whose device sync lasts until the test lets it finish, and reports whether the
// document could be locked from another thread meanwhile, as a reader must be able to.
class SlowDeviceLog : public CLogFile {
  public:
    // The readers' attempts are kept by the test, which outlives the document: one that had to
    // wait ends only once the lock is free, and must not be waited for under it.
    SlowDeviceLog(CPelmDoc*& doc, std::atomic<int>& lockedDuringSync, std::string failure,
                  std::vector<std::future<void>>& readers)
        : m_doc(doc),
          m_lockedDuringSync(lockedDuringSync),
          m_failure(std::move(failure)),
          m_readers(readers) {}

    class Sync : public DeviceSync {
      public:
        explicit Sync(SlowDeviceLog& log) : m_log(log) {}
        bool Run(std::string& error) override {
            std::future<void>& reader = m_log.m_readers.emplace_back(std::async(
                std::launch::async, [this] { auto lock = DocTestPeer::Lock(*m_log.m_doc); }));
            if (reader.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
                ++m_log.m_lockedDuringSync;
            }
            error = m_log.m_failure;
            return error.empty();
        }

      private:
        SlowDeviceLog& m_log;
    };
    std::unique_ptr<DeviceSync> BeginDeviceSync() override { return std::make_unique<Sync>(*this); }

  private:
    CPelmDoc*& m_doc;
    std::atomic<int>& m_lockedDuringSync;
    std::string m_failure;
    std::vector<std::future<void>>& m_readers;
};

// The device sync of the frame tick and of switching logging off runs without the document
// lock, so a reader handles its lines meanwhile; a device that refuses the data stops logging
// with its reason, told once.
TEST(LogSync, TheDeviceSyncLeavesTheDocumentFree) {
    for (const std::string failure : {"", "Cannot write to card: Input/output error"}) {
        SCOPED_TRACE(failure);
        ScriptedUserInterface ui;
        FakeClock clock;
        UdpNetwork network;
        CPelmDoc* docPointer = nullptr;
        std::atomic<int> lockedDuringSync{0};
        std::vector<std::future<void>> readers;
        CPelmDoc doc(DocServices{ui, clock, network, MakeSerialDevice, [](int) {},
                                 [&] {
                                     return std::make_unique<SlowDeviceLog>(
                                         docPointer, lockedDuringSync, failure, readers);
                                 }});
        docPointer = &doc;
        StateOf(doc).m_dgram.m_strDgramAddress = "127.0.0.1";
        doc.OnNewDocument();
        StateOf(doc).m_sounder.m_sounderFormat = 4;
        const fs::path path =
            fs::temp_directory_path() / ("pelm-sync-" + std::to_string(::getpid()));
        ui.chosenFile = path.string();
        ui.answers = {true};
        doc.OnLogFilename();
        doc.OnLogging();
        doc.OnDepthString("12.34");
        for (int tick = 0; tick < 10; ++tick) doc.OnFrameTick();
        EXPECT_EQ(lockedDuringSync, 1);
        EXPECT_EQ(StateOf(doc).m_bLogging, failure.empty());
        if (failure.empty()) {
            doc.OnDepthString("12.35");
            doc.OnLogging();  // off: what was logged goes to the device
            EXPECT_EQ(lockedDuringSync, 2);
            EXPECT_TRUE(ui.messages.empty());
        } else {
            EXPECT_EQ(ui.messages,
                      std::vector<std::string>{failure + "\nLogging has been switched off."});
        }
        doc.CloseLog();
        fs::remove(path);
    }
}

}  // namespace
}  // namespace pelm::test
