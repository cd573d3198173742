/*
 * GoogleTest cases for the command-line export, ExportMain. It takes a log path, an output path
 * and options, writes a summary to one stream and errors prefixed "pelmlog export: " to the other,
 * and returns 0 on success, 1 for a refused file or system, and 2 for wrong arguments. Logs are
 * built in scratch folders with CLogFile and CPelmData, and HeadlessMain with a leading "export"
 * is expected to reach the same export. The tests compare bytes against the document's own Export
 * command and check that outputs aliasing the log, special files and bad options are refused. Each
 * test clears its folder before starting and removes it at the end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>

#include "ExportMain.h"
#include "Headless.h"
#include "document/LogFile.h"
#include "document/PelmData.h"
#include "export/ExportFormats.h"
#include "support/DocFixture.h"

namespace pelm::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened yields an empty string.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A log of one sounding half a second after a fix at 56 N 12 E, with the next fix a second
// later; false when the file does not take it.
bool WriteOneSoundingBetweenTwoFixes(const std::string& log) {
    CLogFile file;
    if (!file.Open(log)) return false;
    CPelmData record;
    record.SetPosition(12.0, 56.0, 0.0, true, UtcTime{2018, 6, 4, 14, 10, 0, 0, 0});
    // Chained with &&, so once an append fails, the later appends are skipped and false is
    // returned.
    bool written = record.AppendRecord(file);
    record.SetDepth(10.0, 0, 0, 0, 100, UtcTime{2018, 6, 4, 14, 10, 0, 0, 500});
    written = written && record.AppendRecord(file);
    record.SetPosition(12.0, 56.0001, 0.0, true, UtcTime{2018, 6, 4, 14, 10, 0, 1, 0});
    return written && record.AppendRecord(file);
}

TEST(ExportMain, WritesWhatTheExportCommandWritesAndFailsClearly) {
    const fs::path dir = fs::temp_directory_path() / "pelm-cli-export";
    // Cleared first so files left by an earlier run cannot satisfy the comparisons.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string log = (dir / "survey.dlo").string();
    {
        CLogFile file;
        ASSERT_TRUE(file.Open(log));
        CPelmData record;
        const UtcTime t{2018, 6, 4, 14, 9, 5, 7, 250};
        record.SetDepth(12.34, 3, -1, 0, 100, t);
        ASSERT_TRUE(record.AppendRecord(file));
        record.SetPosition(11.5, 48.25, 545.4, true, t);
        ASSERT_TRUE(record.AppendRecord(file));
        record.SetEvent(7, t);
        ASSERT_TRUE(record.AppendRecord(file));
    }

    // The Export command's bytes for the same log.
    DocFixture f;
    // The scripted UI supplies the chosen file and a yes answer to the document's prompt, so
    // OnLogFilename opens this log.
    f.ui.chosenFile = log;
    f.ui.answers = {true};
    f.doc->OnLogFilename();
    for (const char* name : {"gui.s2k", "gui.hex"}) {
        f.ui.chosenFile = (dir / name).string();
        f.doc->OnExport();
    }
    // The document releases the log before the command line reads the same file.
    f.doc->CloseLog();

    std::ostringstream out, err;
    EXPECT_EQ(HeadlessMain({"export", log, (dir / "cli.s2k").string()}, out, err), 0);
    EXPECT_EQ(ExportMain({log, (dir / "cli.hex").string()}, out, err), 0);
    EXPECT_EQ(Contents(dir / "cli.s2k"), Contents(dir / "gui.s2k"));
    EXPECT_EQ(Contents(dir / "cli.hex"), Contents(dir / "gui.hex"));
    // Fixes the size as well, because byte equality alone would also pass if both exports wrote
    // nothing.
    EXPECT_EQ(Contents(dir / "cli.s2k").size(), 67U + 75U + 67U);
    EXPECT_TRUE(err.str().empty());

    // A missing log, a folder as the log, a missing argument: an error and no output file.
    for (const auto& args :
         {std::vector<std::string>{(dir / "none.dlo").string(), (dir / "x.s2k").string()},
          std::vector<std::string>{dir.string(), (dir / "y.s2k").string()},
          std::vector<std::string>{log}}) {
        std::ostringstream quiet, error;
        // Streaming args[0] names the failing case in the report.
        EXPECT_NE(ExportMain(args, quiet, error), 0) << args[0];
        EXPECT_NE(error.str().find("pelmlog export: "), std::string::npos) << error.str();
    }
    EXPECT_FALSE(fs::exists(dir / "x.s2k"));
    EXPECT_FALSE(fs::exists(dir / "y.s2k"));
    fs::remove_all(dir);
}

// An output that is the log under any name, or that is not a regular file, and a log that is
// not one: refused with the file named and exit code 1, nothing opened that could wait for
// ever, the log's bytes untouched.
TEST(ExportMain, RefusesOutputsThatWouldEatTheLogOrReplaceANode) {
    const fs::path dir = fs::temp_directory_path() / "pelm-cli-refused";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto at = [&dir](const char* name) { return (dir / name).string(); };
    const std::string log = at("survey.dlo");
    // A fixed byte pattern, compared after every case to prove the log was never written.
    const std::string bytes(80, '\x10');
    std::ofstream(log, std::ios::binary) << bytes;
    // Each node below is another route to the log or a non-regular file. out.s2k.partial is a hard
    // link to the log under the scratch name of an export to out.s2k, and alias/survey.dlo reaches
    // the log through a folder symlink.
    fs::create_symlink(log, dir / "link.s2k");
    fs::create_hard_link(log, dir / "hard.s2k");
    fs::create_hard_link(log, dir / "out.s2k.partial");
    fs::create_directory_symlink(dir, dir / "alias");
    ASSERT_EQ(::mknod(at("null.s2k").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mkfifo(at("pipe.s2k").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.s2k");

    const std::string isLog = " is the log being exported.\n";
    const std::string notRegular = " is not a regular file.\n";
    const struct {
        std::string log;
        std::string out;
        std::string error;
    } cases[] = {
        {log, log, "Cannot export to " + log + ": it" + isLog},
        {log, at("link.s2k"), "Cannot export to " + at("link.s2k") + ": it" + isLog},
        {at("link.s2k"), log, "Cannot export to " + log + ": it" + isLog},
        {log, at("hard.s2k"), "Cannot export to " + at("hard.s2k") + ": it" + isLog},
        {log, at("alias/survey.dlo"),
         "Cannot export to " + at("alias/survey.dlo") + ": it" + isLog},
        {log, at("null.s2k"), "Cannot export to " + at("null.s2k") + ": it" + notRegular},
        {log, at("pipe.s2k"), "Cannot export to " + at("pipe.s2k") + ": it" + notRegular},
        {log, at("folder.s2k"), "Cannot export to " + at("folder.s2k") + ": it" + notRegular},
        {at("pipe.s2k"), at("x.s2k"), "Cannot open " + at("pipe.s2k") + ": it" + notRegular},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log + " -> " + c.out);
        std::ostringstream out, err;
        // Run on its own thread so a blocking open can be timed out instead of stalling the suite.
        auto code = std::async(std::launch::async, [&] {
            return ExportMain({c.log, c.out}, out, err);
        });
        if (code.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // A FIFO opened for reading or writing waits for the other end: set it free.
            const int freeing = ::open(at("pipe.s2k").c_str(), O_RDWR | O_NONBLOCK);
            // Waits for the export to return once the FIFO has a peer, so `out` and `err` are not
            // used while the thread still writes to them.
            code.wait();
            if (freeing >= 0) ::close(freeing);
            ADD_FAILURE() << "the export hung";
        }
        EXPECT_EQ(code.get(), 1);
        EXPECT_EQ(err.str(), "pelmlog export: " + c.error);
        EXPECT_EQ(Contents(log), bytes);
    }
    // The name an export once wrote its scratch file under is nobody's now: an export beside
    // it goes through, and the log under that name is left as it was.
    std::ostringstream out, err;
    // The link count of 3 (the log, hard.s2k and out.s2k.partial) shows the export left the hard
    // link at the scratch name in place.
    EXPECT_EQ(ExportMain({log, at("out.s2k")}, out, err), 0) << err.str();
    EXPECT_EQ(Contents(log), bytes);
    EXPECT_EQ(fs::hard_link_count(log), 3U);
    EXPECT_TRUE(fs::is_character_file(dir / "null.s2k"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.s2k"));
    EXPECT_TRUE(fs::is_empty(dir / "folder.s2k"));
    EXPECT_FALSE(fs::exists(dir / "x.s2k"));
    fs::remove_all(dir);
}

// .csv, .geojson and .gpx get the soundings with positions, with the projection and gap
// options; a wrong option or value is refused with exit code 2 before any file is written.
TEST(ExportMain, WritesSoundingsWithPositionsAndRefusesWrongOptions) {
    const fs::path dir =
        fs::temp_directory_path() / ("pelm-cli-survey-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string log = (dir / "survey.dlo").string();
    ASSERT_TRUE(WriteOneSoundingBetweenTwoFixes(log));
    std::ostringstream out, err;
    const std::string csv = (dir / "day.csv").string();
    EXPECT_EQ(HeadlessMain({"export", log, csv, "--utm-zone", "32N", "--max-gap", "1.5"}, out, err),
              0)
        << err.str();
    // Easting and northing columns show the projection to zone 32N was applied.
    EXPECT_EQ(Contents(csv).substr(0, 24), "time,easting,northing,de");
    EXPECT_EQ(out.str(), csv +
                             ": 1 soundings (1 with a position), 0 events; WGS 84 / UTM zone "
                             "32N (EPSG:32632)\n");
    // Options may come before the log and output paths.
    EXPECT_EQ(ExportMain({"--max-gap", "0", log, (dir / "day.gpx").string()}, out, err), 0);
    EXPECT_EQ(Contents(dir / "day.gpx").substr(0, 5), "<?xml");

    const struct {
        std::vector<std::string> options;
        const char* says;
    } refused[] = {
        {{"--utm-zone", "61"}, "--utm-zone needs a zone from 1 to 60"},
        {{"--utm-zone", "32X"}, "--utm-zone needs a zone from 1 to 60"},
        {{"--max-gap", "-1"}, "--max-gap needs a number of seconds from 0 to 86400, not \"-1\""},
        {{"--max-gap", "nan"}, "--max-gap needs a number of seconds from 0 to 86400, not \"nan\""},
        {{"--max-gap"}, "--max-gap needs a number of seconds"},
        {{"--epsg", "utm"}, "--epsg needs the whole number of an EPSG code"},
        {{"--utm", "--epsg", "32632"}, "give one of --utm, --utm-zone, --epsg and --crs"},
        {{"--crs", "25832"}, "--crs needs an EPSG code written EPSG:CODE, not \"25832\""},
        {{"--crs", "EPSG:25832", "--epsg", "32632"}, "give one of --utm, --utm-zone, --epsg"},
        {{"--datum", "x"}, "unknown option \"--datum\""},
        {{"--cell", "0"}, "--cell needs a number of metres more than 0, not \"0\""},
        {{"--reach", "-5"}, "--reach needs a number of metres more than 0, not \"-5\""},
        {{"--contours"}, "--contours needs a number of metres"},
        {{"--cell", "1"}, "--cell, --contours and --reach are for .tif exports"},
    };
    for (const auto& r : refused) {
        std::vector<std::string> args{log, (dir / "no.geojson").string()};
        // Each refused option set follows a .geojson output, a format that takes the projection
        // options.
        args.insert(args.end(), r.options.begin(), r.options.end());
        std::ostringstream quiet, error;
        EXPECT_EQ(ExportMain(args, quiet, error), 2) << r.says;
        // rfind(..., 0) == 0 requires the message to start with the prefix and reason.
        EXPECT_EQ(error.str().rfind(std::string("pelmlog export: ") + r.says, 0), 0U)
            << error.str();
    }
    std::ostringstream quiet, error;
    EXPECT_EQ(ExportMain({log, (dir / "no.s2k").string(), "--utm"}, quiet, error), 2);
    EXPECT_NE(error.str().find("are for .csv, .geojson"), std::string::npos);
    // A GIS program's name that this build cannot write is refused, not written as text.
    const bool gdal = SurveyFormatForName("day.tif").has_value();
    const std::vector<const char*> unwritten =
        gdal ? std::vector{"no.tiff"} : std::vector{"no.tiff", "no.GPKG", "no.tif"};
    for (const char* name : unwritten) {
        std::ostringstream none, said;
        EXPECT_EQ(ExportMain({log, (dir / name).string()}, none, said), 2) << name;
        EXPECT_NE(said.str().find(gdal ? "a depth surface is named OUT.tif" : "has no GDAL"),
                  std::string::npos)
            << said.str();
    }
    // GPX with a projection gets exit code 1, not 2: the options parse, but the format cannot hold
    // the system.
    EXPECT_EQ(ExportMain({log, (dir / "no.gpx").string(), "--utm"}, quiet, error), 1);
    EXPECT_NE(error.str().find("pelmlog export: GPX holds WGS 84"), std::string::npos);
    EXPECT_EQ(ExportMain({log, (dir / "no.geojson").string(), "--crs", "EPSG:25832"}, quiet, error),
              1);
    EXPECT_NE(error.str().find("named for grid positions only"), std::string::npos);
    // None of the refused runs may have left an output file.
    for (const char* name : {"no.geojson", "no.s2k", "no.gpx", "no.tiff", "no.tif", "no.GPKG"})
        EXPECT_FALSE(fs::exists(dir / name));
    fs::remove_all(dir);
}

// A format with a track counts its points in the summary; CSV, without one, says nothing of it.
TEST(ExportMain, TheSummaryCountsTrackPointsOfTheFormatsWithATrack) {
    const fs::path dir =
        fs::temp_directory_path() / ("pelm-cli-summary-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string log = (dir / "survey.dlo").string();
    ASSERT_TRUE(WriteOneSoundingBetweenTwoFixes(log));
    // One sounding between two fixes: the two fixes are the two track points. CSV omits the track
    // count.
    const std::string counts = ": 1 soundings (1 with a position), 0 events";
    const std::string system = "; WGS 84 latitude and longitude\n";
    for (const char* name : {"day.geojson", "day.gpx", "day.csv"}) {
        const std::string out = (dir / name).string();
        const std::string track = std::string(name) == "day.csv" ? "" : ", 2 track points";
        std::ostringstream said, err;
        EXPECT_EQ(ExportMain({log, out}, said, err), 0) << err.str();
        EXPECT_EQ(said.str(), out + counts + track + system);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pelm::test
