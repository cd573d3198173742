#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ExportMain.h"
#include "Headless.h"
#include "document/LogFile.h"
#include "document/PelmData.h"
#include "support/DocFixture.h"

namespace pelm::test {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExportMain, WritesWhatTheExportCommandWritesAndFailsClearly) {
    const fs::path dir = fs::temp_directory_path() / "pelm-cli-export";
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
    f.ui.chosenFile = log;
    f.ui.answers = {true};
    f.doc->OnLogFilename();
    for (const char* name : {"gui.s2k", "gui.hex"}) {
        f.ui.chosenFile = (dir / name).string();
        f.doc->OnExport();
    }
    f.doc->CloseLog();

    std::ostringstream out, err;
    EXPECT_EQ(HeadlessMain({"export", log, (dir / "cli.s2k").string()}, out, err), 0);
    EXPECT_EQ(ExportMain({log, (dir / "cli.hex").string()}, out, err), 0);
    EXPECT_EQ(Contents(dir / "cli.s2k"), Contents(dir / "gui.s2k"));
    EXPECT_EQ(Contents(dir / "cli.hex"), Contents(dir / "gui.hex"));
    EXPECT_EQ(Contents(dir / "cli.s2k").size(), 67U + 75U + 67U);
    EXPECT_TRUE(err.str().empty());

    // A missing log, a folder as the log, a missing argument: an error and no output file.
    for (const auto& args :
         {std::vector<std::string>{(dir / "none.dlo").string(), (dir / "x.s2k").string()},
          std::vector<std::string>{dir.string(), (dir / "y.s2k").string()},
          std::vector<std::string>{log}}) {
        std::ostringstream quiet, error;
        EXPECT_NE(ExportMain(args, quiet, error), 0) << args[0];
        EXPECT_NE(error.str().find("pelmlog export: "), std::string::npos) << error.str();
    }
    EXPECT_FALSE(fs::exists(dir / "x.s2k"));
    EXPECT_FALSE(fs::exists(dir / "y.s2k"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pelm::test
