// The log file on Windows, through the document as the surveyor uses it: held against every
// other writer while it is open, readable by an export meanwhile, continued when opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/LogFiles.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/ScratchDir.h"

namespace pelm::test {
namespace {

namespace fs = std::filesystem;

class WindowsLog : public ::testing::Test, public DocFixture {
  protected:
    void SetUp() override {
        doc->OnNewDocument();
        StateOf(*doc).m_sounder.m_sounderFormat =
            4;  // plain numbers: "12.34" is a depth of 12.34 m
        clock.utc = {2018, 6, 4, 14, 9, 5, 7, 250};
    }
    void ChooseLog(const std::string& path, bool yes) {
        ui.chosenFile = path;
        ui.answers = {yes};
        doc->OnLogFilename();
    }

    ScratchDir scratch{"windows-log"};
};

TEST_F(WindowsLog, IsHeldAgainstOtherWritersReadableMeanwhileAndContinuedLater) {
    const std::string log = scratch.Path("survey.dlo");
    ChooseLog(log, true);
    doc->OnLogging();
    doc->OnDepthString("12.34");
    doc->OnDepthString("5.5");
    // Each record reaches the system as it is logged, and others may read it at once.
    EXPECT_EQ(fs::file_size(log), 80U);

    auto second = MakeLogFile();
    EXPECT_FALSE(second->Open(log));
    EXPECT_EQ(second->ErrorText(), "Cannot open " + log + ": it is in use by another program.");

    // An export reads the log while it is held, and a second export replaces the first file.
    const std::string out = scratch.Path("survey.s2k");
    for (int round = 0; round < 2; ++round) {
        ui.chosenFile = out;
        doc->OnExport();
        EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.messages);
        EXPECT_EQ(ScratchDir::Read(out).substr(0, 2), "D ");
        EXPECT_TRUE(ScratchDir::Hidden(scratch.Dir()).empty());
    }

    // Released by its close; opened again, the log keeps what it holds.
    ChooseLog(scratch.Path("other.dlo"), false);
    ASSERT_TRUE(second->Open(log)) << second->ErrorText();
    EXPECT_EQ(second->Size(), 80U);
}

TEST_F(WindowsLog, AFlushAndADeviceSyncRunOnTheFileAndAfterItsClose) {
    auto file = MakeLogFile();
    ASSERT_TRUE(file->Open(scratch.Path("sync.dlo"))) << file->ErrorText();
    const std::uint8_t record[40] = {1, 2, 3};
    ASSERT_TRUE(file->Append(record));
    EXPECT_TRUE(file->Flush()) << file->ErrorText();
    auto sync = file->BeginDeviceSync();
    ASSERT_NE(sync, nullptr);
    file->Close();
    std::string error;
    EXPECT_TRUE(sync->Run(error)) << error;
    EXPECT_EQ(fs::file_size(scratch.Path("sync.dlo")), 40U);
}

TEST_F(WindowsLog, AFolderThatIsMissingIsNamedWithTheSystemsReason) {
    auto file = MakeLogFile();
    const std::string path = scratch.Path("missing\\survey.dlo");
    EXPECT_FALSE(file->Open(path));
    EXPECT_EQ(file->ErrorText().rfind("Cannot open " + path + ": ", 0), 0U) << file->ErrorText();
    EXPECT_GT(file->ErrorText().size(), ("Cannot open " + path + ": ").size());
}

}  // namespace
}  // namespace pelm::test
