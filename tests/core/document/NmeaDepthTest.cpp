#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/LoopbackReceiver.h"

namespace pelm::test {
namespace {

constexpr int kAscii = 4;

// The sentence between "$" and "*" after checking the frame NMEA 0183 gives it: the checksum,
// two upper-case hexadecimal digits, is the exclusive or of every byte in between; CR LF ends it.
std::string Checked(const std::optional<std::string>& sentence) {
    if (!sentence || sentence->size() < 6 || sentence->front() != '$' ||
        !sentence->ends_with("\r\n") || (*sentence)[sentence->size() - 5] != '*') {
        ADD_FAILURE() << "not a sentence: " << sentence.value_or("(none)");
        return {};
    }
    const std::string body = sentence->substr(1, sentence->size() - 6);
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    EXPECT_EQ(sentence->substr(sentence->size() - 4, 2), hex) << *sentence;
    return body;
}

// Each good depth also goes to a chart plotter as DPT (metres, transducer offset) and DBT
// (feet, metres, fathoms): 12.34 m is 40.49 ft and 6.748 fathoms (1 ft = 0.3048 m, 6 ft to
// the fathom). The sounding datagram goes out as before; a negative depth is not sent on.
TEST(NmeaDepth, EachDepthReachesThePlotterAsDptAndDbt) {
    LoopbackReceiver plotter;
    LoopbackReceiver listener;
    DocFixture f;
    CPelmDoc& d = *f.doc;
    d.CreateDgramSocket(listener.Port());
    StateOf(d).m_sounder.m_sounderFormat = kAscii;
    ASSERT_TRUE(d.OpenNmeaDepth({"127.0.0.1", plotter.Port()}));

    d.OnDepthString("12.34");
    const std::optional<std::string> dpt = plotter.Receive();
    const std::optional<std::string> dbt = plotter.Receive();
    EXPECT_EQ(Checked(dpt), "SDDPT,12.34,0.0");
    EXPECT_EQ(Checked(dbt), "SDDBT,40.5,f,12.34,M,6.75,F");
    // Worked out by hand from the bytes.
    EXPECT_EQ(dpt, std::optional<std::string>("$SDDPT,12.34,0.0*53\r\n"));
    EXPECT_EQ(dbt, std::optional<std::string>("$SDDBT,40.5,f,12.34,M,6.75,F*07\r\n"));
    EXPECT_EQ(listener.Receive(), std::optional<std::string>("0 12.34   0   0  0.00  0.0 100 0 0"));

    d.OnDepthString("-1.5");
    EXPECT_TRUE(plotter.NothingBeforeMarker());
    EXPECT_TRUE(listener.Receive().has_value());
    EXPECT_TRUE(f.ui.beeps.empty());
}

}  // namespace
}  // namespace pelm::test
