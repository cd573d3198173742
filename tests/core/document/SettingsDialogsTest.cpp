#include <gtest/gtest.h>

#include "document/PelmDoc.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/LoopbackReceiver.h"

namespace pelm::test {
namespace {

// The parser dialog's OK hands over a layout whose derived settings follow it; Cancel, or a
// dialog refused on a check, leaves the logger on its old layout.
TEST(SettingsDialogs, TheParserLayoutIsTakenWholeOnOkOnly) {
    DocFixture f;
    f.doc->OnNewDocument();
    f.ui.parserDialog = [](PositionSettings& s) {
        s.m_startId = "PJK";
        s.m_endId = "*";
        s.m_xField = 4;
        s.m_yField = 3;
        s.m_zField = 8;
        s.m_geographic = false;
        return false;
    };
    f.doc->OnGpsParser();
    EXPECT_EQ(StateOf(*f.doc).m_parser, PositionSettings::NewDocument());

    f.ui.parserDialog = [edit = f.ui.parserDialog](PositionSettings& s) {
        edit(s);
        return true;
    };
    f.doc->OnGpsParser();
    EXPECT_EQ(StateOf(*f.doc).m_parser.m_startId, "PJK");
    EXPECT_EQ(StateOf(*f.doc).m_parser.m_idFlags, 3);    // start and end IDs required
    EXPECT_EQ(StateOf(*f.doc).m_parser.m_minLength, 5);  // "PJK" + "*" + 1
    EXPECT_EQ(StateOf(*f.doc).m_parser.m_minValues, 8);
    EXPECT_EQ(StateOf(*f.doc).m_parser.m_positionFormat, "Ea %.2f No %.2f El %.1f (%d)");
    EXPECT_EQ(f.ui.parserDialogs, 2);
}

// OK takes the sounder settings and sends the next soundings to the new socket number.
TEST(SettingsDialogs, SounderSettingsAndANewSocketNumberOnOk) {
    DocFixture f;
    LoopbackReceiver listener;
    ASSERT_GT(listener.Port(), 0);
    f.doc->OnNewDocument();
    f.ui.sounderDialog = [&](SounderSettings& s, int& port) {
        EXPECT_EQ(port, 1600);
        s.m_soundVelocity = 1450;
        s.m_sounderFormat = 4;
        port = listener.Port();
        return true;
    };
    f.doc->OnSounderProperties();
    EXPECT_EQ(StateOf(*f.doc).m_sounder.m_soundVelocity, 1450);
    EXPECT_EQ(StateOf(*f.doc).m_dgram.m_nSocketPort, listener.Port());

    f.doc->OnDepthString("3.00");
    // The plain-number format at 1450 m/s: 3.00 m becomes 2.90 m.
    const auto received = listener.Receive();
    ASSERT_TRUE(received.has_value());
    EXPECT_NE(received->find(" 2.90 "), std::string::npos) << *received;

    f.ui.sounderDialog = [](SounderSettings& s, int& port) {
        s.m_soundVelocity = 1400;
        port = 9;
        return false;
    };
    f.doc->OnSounderProperties();
    EXPECT_EQ(StateOf(*f.doc).m_sounder.m_soundVelocity, 1450);
    EXPECT_EQ(StateOf(*f.doc).m_dgram.m_nSocketPort, listener.Port());
}

TEST(SettingsDialogs, TheTrackbarShowsTheQaThresholdInWholeSteps) {
    const struct {
        int threshold, position, back;
    } cases[] = {{80, 66, 79},          {79, 65, 79}, {40, 0, 40},
                 {100, 100, 100},       {10, 0, 40},  // off the scale: the trackbar's end
                 {2147483647, 100, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(QaThresholdToTrackbar(c.threshold), c.position) << c.threshold;
        EXPECT_EQ(TrackbarToQaThreshold(c.position), c.back) << c.threshold;
    }
}

}  // namespace
}  // namespace pelm::test
