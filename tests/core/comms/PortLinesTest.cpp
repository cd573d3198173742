#include <gtest/gtest.h>

#include <string>

#include "support/DocTestPeer.h"
#include "support/NmeaSentence.h"
#include "support/ReaderPorts.h"

namespace pelm::test {
namespace {

// A new document whose echo sounder and GPS are read by the document's own readers.
class PortLines : public ReaderPorts {
  protected:
    void SetUp() override {
        ReaderPorts::SetUp();
        f.doc->OnNewDocument();
    }
    // Sends one line and waits until its port's reader has counted it.
    void SendLine(const PseudoTerminal& port, const PortTally& tally, const std::string& line) {
        const long before = Locked([&](CPelmDoc&) { return tally.lines; });
        port.Send(line + "\r\n");
        ASSERT_TRUE(Eventually([&] {
            return Locked([&](CPelmDoc&) { return tally.lines; }) > before;
        })) << line;
    }
};

// A multiplexer's stream on a sounder port in the NMEA format: depths come from DBT, from DPT
// of any talker and from a maker's own sentence; every other sentence is refused as one that
// does not parse, and so is a DPT without a bottom.
TEST_F(PortLines, ANmeaSounderTakesDepthsOnlyFromDepthSentences) {
    Locked([](CPelmDoc& d) {
        StateOf(d).m_sounder.m_sounderFormat = 1;
        StateOf(d).m_parser.m_startId.clear();  // the GPS has a port of its own
    });
    f.doc->OnEchoConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen()) << testing::PrintToString(f.ui.messages);

    const struct {
        std::string line;
        int centimetres;  // -1: refused
    } lines[] = {
        {"$SDDBT,40.5,f,12.34,M,6.75,F*hh", 1234},
        {"$SDDPT,12.34,0.50*hh", 1284},
        {"$INDPT,7.10,0.20,*hh", 730},
        {"$PXYZ,5.55,0.10*hh", 565},
        {"$HCHDG,229.8,,,1.5,W*2C", -1},
        {"$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74", -1},
        {"$GPZDA,160012.71,11,03,2004,-1,00*7D", -1},
        {"$YXMTW,17.75,C*5D", -1},
        {"$VWVHW,,T,,M,5.2,N,9.6,K*55", -1},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", -1},
        {"$SDDPT,,0.4,*51", -1},
    };
    const PortTally& tally = StateOf(*f.doc).m_status.echo;
    long accepted = 0;
    long refused = 0;
    int lastDepth = 0;
    for (const auto& l : lines) {
        SendLine(echo, tally, l.line);
        if (l.centimetres >= 0) {
            ++accepted;
            lastDepth = l.centimetres;
        } else {
            ++refused;
        }
        Locked([&](CPelmDoc& d) {
            EXPECT_EQ(tally.accepted, accepted) << l.line;
            EXPECT_EQ(tally.Refused(), refused) << l.line;
            EXPECT_EQ(tally.RefusedFor(Refusal::DoesNotParse), refused) << l.line;
            EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, lastDepth) << l.line;
        });
    }
}

// One flipped bit in a DBT and in a GGA: both are counted as bad checksums; they are refused,
// for that reason, only once the surveyor asks for it.
TEST_F(PortLines, BadChecksumsAreCountedAndRefusedOnRequest) {
    const std::string dbt = NmeaSentence("SDDBT,40.5,f,12.34,M,6.75,F");
    const std::string gga =
        NmeaSentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    // "12.34" becomes "13.34" and "4807" "4907": one bit each, the checksum left as it was.
    std::string badDbt = dbt;
    badDbt[badDbt.find("12.34") + 1] ^= 1;
    std::string badGga = gga;
    badGga[badGga.find("4807") + 1] ^= 1;
    ASSERT_EQ(badDbt.substr(0, 18), "$SDDBT,40.5,f,13.3");

    Locked([](CPelmDoc& d) { StateOf(d).m_sounder.m_sounderFormat = 1; });
    f.doc->OnEchoConnect();
    f.doc->OnGpsConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen() && StateOf(*f.doc).m_gpsPort.IsOpen());
    const PortTally& echoTally = StateOf(*f.doc).m_status.echo;
    const PortTally& gpsTally = StateOf(*f.doc).m_status.gps;

    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        Locked([&](CPelmDoc& d) {
            StateOf(d).m_refuseBadChecksums = refuse;
            StateOf(d).m_status = {};
        });
        SendLine(echo, echoTally, dbt);
        SendLine(gps, gpsTally, gga);
        SendLine(echo, echoTally, badDbt);
        SendLine(gps, gpsTally, badGga);
        Locked([&](CPelmDoc& d) {
            EXPECT_EQ(echoTally.badChecksums, 1);
            EXPECT_EQ(gpsTally.badChecksums, 1);
            EXPECT_EQ(echoTally.accepted, refuse ? 1 : 2);
            EXPECT_EQ(gpsTally.accepted, refuse ? 1 : 2);
            EXPECT_EQ(echoTally.RefusedFor(Refusal::BadChecksum), refuse ? 1 : 0);
            EXPECT_EQ(gpsTally.RefusedFor(Refusal::BadChecksum), refuse ? 1 : 0);
            // The fix in hand is the good one's when the damaged one is refused: 48 07.038',
            // with the good depth.
            EXPECT_NEAR(StateOf(d).m_pRecord->Record().dY, refuse ? 48.1173 : 49.1173, 1e-9);
            EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, refuse ? 1234 : 1334);
        });
    }
}

// Each reason counts apart, and the status names the last of each: a fix quality below the
// layout's Min QA, a fix outside the limits, a line longer than the port keeps.
TEST_F(PortLines, RefusedLinesAreCountedByReason) {
    Locked([](CPelmDoc& d) {
        ApplyPositionPreset(1, StateOf(d).m_parser);  // GGA: Min QA 2
        StateOf(d).m_parser.Derive();
        StateOf(d).m_parser.m_limits = {0, 40, 20, 50};
    });
    f.doc->OnGpsConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_gpsPort.IsOpen());
    const PortTally& tally = StateOf(*f.doc).m_status.gps;

    SendLine(gps, tally, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
    SendLine(gps, tally, "$GPGGA,123520,5507.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,*47");
    SendLine(gps, tally, "$GPGGA,123521,,,,,0,00,,,M,,M,,*47");
    SendLine(gps, tally, "$GPGGA," + std::string(300, '1'));
    SendLine(gps, tally, "$GPGGA,123522,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,*47");
    Locked([&](CPelmDoc&) {
        EXPECT_EQ(tally.lines, 5);
        EXPECT_EQ(tally.accepted, 1);
        EXPECT_EQ(tally.RefusedFor(Refusal::BelowMinQa), 2);
        EXPECT_EQ(tally.RefusedFor(Refusal::OutsideLimits), 1);
        EXPECT_EQ(tally.RefusedFor(Refusal::TooLong), 1);
        EXPECT_EQ(tally.LastRefusal(Refusal::BelowMinQa), "fix quality 0 below Min QA 2");
        EXPECT_EQ(tally.LastRefusal(Refusal::OutsideLimits), "outside the GPS limits");
        EXPECT_EQ(tally.LastRefusal(Refusal::TooLong), "longer than 256 bytes");
    });
}

}  // namespace
}  // namespace pelm::test
