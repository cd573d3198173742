// Every file the programs write whole (a settings file, a waypoint file, an export) takes the
// place of the file there in one step, on real files, links and permission bits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "document/LogFile.h"
#include "document/PelmData.h"
#include "export/ExportFile.h"
#include "export/RawExport.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/LogBytes.h"
#include "support/ScratchDir.h"

using namespace pelm;
using namespace pelm::test;
namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// The names in the folder, hidden ones included.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class FileReplacement;

// One of the programs' writers: writes to path, giving the messages the surveyor would see.
struct Writer {
    const char* what;
    const char* extension;
    std::vector<std::string> (*write)(FileReplacement& test, const std::string& path);
};

class FileReplacement : public ::testing::TestWithParam<Writer> {
  protected:
    void SetUp() override {
        f.doc->OnNewDocument();
        StateOf(*f.doc).m_points.AddWaypoint(512.5, 812.25, false);
        StateOf(*f.doc).m_points.m_names.push_back("WP1");
        log = dir.Write("survey.dlo", Depth(0, 1, 0, 5.5) + Depth(0, 2, 0, 6.25));
        // What this writer puts in a file where nothing stands in its way.
        expected = Write(Name("reference"));
        fs::remove(Name("reference"));
    }

    std::string Name(const std::string& stem) const {
        return dir.Path(stem + "." + GetParam().extension);
    }
    std::string Write(const std::string& path) {
        const std::vector<std::string> messages = GetParam().write(*this, path);
        EXPECT_TRUE(messages.empty()) << path << ": " << testing::PrintToString(messages);
        return ScratchDir::Read(path);
    }

  public:
    ScratchDir dir{"replace"};
    DocFixture f;
    std::string log;
    std::string expected;
};

std::vector<std::string> SaveSettings(FileReplacement& test, const std::string& path) {
    test.f.ui.messages.clear();
    test.f.doc->OnSaveDocument(path);
    return test.f.ui.messages;
}

std::vector<std::string> SaveWaypoints(FileReplacement& test, const std::string& path) {
    test.f.ui.messages.clear();
    test.f.ui.chosenFile = path;
    test.f.doc->OnWaypointSave();
    return test.f.ui.messages;
}

std::vector<std::string> ExportRecords(FileReplacement& test, const std::string& path) {
    CLogFile file;
    EXPECT_TRUE(file.OpenForReading(test.log)) << file.ErrorText();
    CPelmData record;
    std::string error;
    ExportLog(file, record, path, false, nullptr, error);
    return error.empty() ? std::vector<std::string>{} : std::vector<std::string>{error};
}

TEST_P(FileReplacement, LeavesWhatALinkAtAnOldScratchNameNamesAlone) {
    const std::string victim = dir.Write("victim", "keep me");
    const std::string target = Name("out");
    fs::create_symlink(victim, target + ".partial");

    EXPECT_EQ(Write(target), expected);
    EXPECT_EQ(ScratchDir::Read(victim), "keep me");
    EXPECT_TRUE(fs::is_symlink(target + ".partial"));
    const std::string name = fs::path(target).filename().string();
    EXPECT_EQ(Names(dir.Dir()),
              (std::set<std::string>{"survey.dlo", "victim", name, name + ".partial"}));
}

// The link stays a link and the file it names takes the bytes with the permissions it had;
// a link to a file not there yet makes that file.
TEST_P(FileReplacement, WritesThroughALinkToTheFileItNamesKeepingItsMode) {
    const std::string real = dir.Write("real", "older bytes");
    ASSERT_EQ(::chmod(real.c_str(), 0604), 0);
    fs::create_symlink("real", Name("link"));
    fs::create_symlink(Name("link"), Name("chain"));
    fs::create_symlink("absent", Name("ahead"));

    for (const char* name : {"link", "chain"}) {
        SCOPED_TRACE(name);
        fs::resize_file(real, 3);
        EXPECT_EQ(Write(Name(name)), expected);
        EXPECT_TRUE(fs::is_symlink(Name(name)));
        EXPECT_EQ(ScratchDir::Read(real), expected);
        EXPECT_EQ(ModeOf(real), 0604u);
    }
    EXPECT_EQ(Write(Name("ahead")), expected);
    EXPECT_TRUE(fs::is_symlink(Name("ahead")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.Path("absent"))));
    EXPECT_EQ(Names(dir.Dir()).size(), 6u);
}

// A new file gets the permissions any new file gets here, not a scratch file's private ones.
TEST_P(FileReplacement, MakesANewFileAsAnyNewFileIsMade) {
    const mode_t before = ::umask(027);
    Write(Name("new"));
    ::umask(before);
    EXPECT_EQ(ModeOf(Name("new")), 0640u);
}

// Refused whoever runs the program, root too: the bits say the file is not to be written.
TEST_P(FileReplacement, RefusesAReadOnlyFileSayingWhichAndWhy) {
    const std::string target = dir.Write(std::string("kept.") + GetParam().extension, "older");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    fs::create_symlink(target, Name("to-kept"));

    for (const std::string& path : {target, Name("to-kept")}) {
        SCOPED_TRACE(path);
        const std::vector<std::string> messages = GetParam().write(*this, path);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("Permission denied"), std::string::npos) << messages[0];
        EXPECT_EQ(ScratchDir::Read(target), "older");
        EXPECT_EQ(ModeOf(target), 0444u);
    }
    EXPECT_EQ(Names(dir.Dir()).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FileReplacement,
                         ::testing::Values(Writer{"Settings", "dlt", SaveSettings},
                                           Writer{"Waypoints", "xyz", SaveWaypoints},
                                           Writer{"Export", "s2k", ExportRecords}),
                         [](const auto& writer) { return std::string(writer.param.what); });

// Two exports to one target at once: each writes a file of its own, neither removes the
// other's, and each puts its whole file in place.
TEST(ExportFile, TwoExportsToOneTargetEachPutTheirWholeFileThere) {
    const ScratchDir dir{"two-exports"};
    const std::string log = dir.Write("survey.dlo", Depth(0, 1, 0, 5.5));
    const std::string target = dir.Path("out.s2k");
    const std::string first(3'000'000, '1');
    const std::string second(2'000'000, '2');
    std::string error;

    ExportFile one;
    ExportFile two;
    ASSERT_TRUE(one.Open(target, log, error)) << error;
    ASSERT_TRUE(two.Open(target, log, error)) << error;
    one.Put(first);
    two.Put(second.substr(0, 1'500'000));
    ASSERT_TRUE(one.Commit(error)) << error;
    EXPECT_TRUE(ScratchDir::Read(target) == first) << ScratchDir::Read(target).size() << " bytes";
    two.Put(second.substr(1'500'000));
    ASSERT_TRUE(two.Commit(error)) << error;
    EXPECT_TRUE(ScratchDir::Read(target) == second) << ScratchDir::Read(target).size() << " bytes";
    EXPECT_EQ(Names(dir.Dir()), (std::set<std::string>{"survey.dlo", "out.s2k"}));
}

}  // namespace
