// The simulator's line writers against lines worked out by hand from the instruments' formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Faults.h"
#include "GpsSentences.h"
#include "SounderSentences.h"

namespace pelm::sim {
namespace {

struct SounderCase {
    const char* what;
    SounderLine (*write)(const Ping&);
    Ping ping;
    const char* text;
    double depth;
    int qa;
};

// Depths below the water line; DBT gives the depth below the transducer, 0.50 m under the
// water line, and DPT that depth with the 0.50 m offset that adds up to the whole.
const SounderCase kSounderCases[] = {
    {"native",
     NativeLine,
     {1234, 1254, 0.05, -1.26, 2.34, 97},
     "1 12.34 12.54 0.05 -1.3 2.3 97 24",
     12.34,
     97},
    {"native, shallow, negative heave",
     NativeLine,
     {75, 95, -0.2, 0.0, 0.0, 85},
     "1 0.75 0.95 -0.20 0.0 0.0 85 24",
     0.75,
     85},
    {"NMEA DPT", DptLine, {1284}, "$SDDPT,12.34,0.50*66", 12.84, 100},
    {"NMEA DPT, shallow", DptLine, {75}, "$SDDPT,0.25,0.50*55", 0.75, 100},
    // 12.34 m is 40.49 ft and 6.748 fathoms.
    {"NMEA DBT", DbtLine, {1284}, "$SDDBT,40.5,f,12.34,M,6.75,F*07", 12.34, 100},
    {"Odom, centimetres in five digits", OdomLine, {1234}, "et 01234", 12.34, 120},
    {"Odom, deeper than 999.99 m", OdomLine, {123456}, "et 123456", 1234.56, 120},
    {"Deso", DesoLine, {1234}, "DA   12.34 m", 12.34, 100},
    {"Deso, shallow", DesoLine, {75}, "DA    0.75 m", 0.75, 100},
    {"ASCII", AsciiLine, {1234}, "12.34", 12.34, 100},
    {"ASCII, shallow", AsciiLine, {5}, "0.05", 0.05, 100},
};

TEST(SounderSentences, EachFormatWritesTheLineItsReaderExpects) {
    for (const SounderCase& c : kSounderCases) {
        const SounderLine line = c.write(c.ping);
        EXPECT_EQ(line.text, c.text) << c.what;
        EXPECT_DOUBLE_EQ(line.depth, c.depth) << c.what;
        EXPECT_EQ(line.qa, c.qa) << c.what;
    }
}

TEST(SounderSentences, NmeaSendsDptDbtOrBothForEachPing) {
    const Ping ping{1284};
    auto texts = [&](NmeaDepth kind) {
        std::vector<std::string> out;
        for (const SounderLine& l : SounderLines(SounderFormat::Nmea, kind, ping)) {
            out.push_back(l.text);
        }
        return out;
    };
    const std::string dpt = "$SDDPT,12.34,0.50*66";
    const std::string dbt = "$SDDBT,40.5,f,12.34,M,6.75,F*07";
    EXPECT_EQ(texts(NmeaDepth::Dpt), std::vector<std::string>{dpt});
    EXPECT_EQ(texts(NmeaDepth::Dbt), std::vector<std::string>{dbt});
    EXPECT_EQ(texts(NmeaDepth::Both), (std::vector<std::string>{dpt, dbt}));
}

// 48 deg 07.038 min N, 11 deg 31 min E at 12:35:19 UTC on 15 June 2026, 545.4 m above the
// sea, geoid 46.9 m above the ellipsoid (ellipsoidal height 592.3 m).
Fix Munich() {
    Fix f;
    f.latitude = 48.0 + 7.038 / 60.0;
    f.longitude = 11.0 + 31.0 / 60.0;
    f.easting = 691234.5;
    f.northing = 5330123.4567;
    f.altitude = 545.4;
    f.geoidSeparation = 46.9;
    f.secondsOfDay = 12 * 3600 + 35 * 60 + 19;
    f.day = 15;
    f.month = 6;
    f.year = 2026;
    f.satellites = 8;
    f.hdop = 0.9;
    return f;
}

Fix SouthWest() {
    Fix f = Munich();
    f.latitude = -f.latitude;
    f.longitude = -f.longitude;
    return f;
}

// Half a degree south, 179 deg 59.4 min west, five and a quarter seconds past midnight.
Fix NearTheDateLine() {
    Fix f = Munich();
    f.latitude = -0.5;
    f.longitude = -179.99;
    f.secondsOfDay = 5.25;
    return f;
}

// A southern UTM northing and a height below the ellipsoid.
Fix BelowTheEllipsoid() {
    Fix f = Munich();
    f.easting = 308765.432;
    f.northing = 6130123.0;
    f.altitude = 2.0;
    f.geoidSeparation = -3.25;
    return f;
}

struct GpsCase {
    const char* what;
    FixLines (*write)(const Fix&);
    Fix fix;
    std::vector<std::string> lines;
    FixReading reading;
};

const double kMunichX = 11.0 + 31.0 / 60.0;
const double kMunichY = 48.1173;

const GpsCase kGpsCases[] = {
    {"GGA",
     GgaLines,
     Munich(),
     {"$GPGGA,123519.00,4807.03800,N,01131.00000,E,4,08,0.9,545.4,M,46.9,M,1.0,0001*42"},
     {kMunichX, kMunichY, 592.3, 4}},
    {"GGA south and west",
     GgaLines,
     SouthWest(),
     {"$GPGGA,123519.00,4807.03800,S,01131.00000,W,4,08,0.9,545.4,M,46.9,M,1.0,0001*4D"},
     {-kMunichX, -kMunichY, 592.3, 4}},
    {"GLL",
     GllLines,
     Munich(),
     {"$GPGLL,4807.03800,N,01131.00000,E,123519.00,A,D*63"},
     {kMunichX, kMunichY, 0.0, 0}},
    {"GLL near the date line",
     GllLines,
     NearTheDateLine(),
     {"$GPGLL,0030.00000,S,17959.40000,W,000005.25,A,D*65"},
     {-179.99, -0.5, 0.0, 0}},
    {"GGK",
     GgkLines,
     Munich(),
     {"$PTNL,GGK,123519.00,061526,4807.03800000,N,01131.00000000,E,3,08,0.9,EHT592.300,M*7A"},
     {kMunichX, kMunichY, 592.3, 3}},
    {"PJK",
     PjkLines,
     Munich(),
     {"$PTNL,PJK,123519.00,061526,+5330123.457,N,+691234.500,E,3,08,0.9,EHT+592.300,M*44"},
     {691234.5, 5330123.457, 592.3, 3}},
    {"PJK below the ellipsoid",
     PjkLines,
     BelowTheEllipsoid(),
     {"$PTNL,PJK,123519.00,061526,+6130123.000,N,+308765.432,E,3,08,0.9,EHT-1.250,M*4A"},
     {308765.432, 6130123.0, -1.25, 3}},
    {"XYZ",
     XyzLines,
     Munich(),
     {"691234.500 5330123.457 592.300"},
     {691234.5, 5330123.457, 592.3, 0}},
    {"ATS: northing, easting and height in three numbered parts",
     AtsLines,
     Munich(),
     {"37=5330123.457", "38=691234.500", "39=592.300"},
     {691234.5, 5330123.457, 592.3, 0}},
};

TEST(GpsSentences, EachLayoutWritesTheLinesItsPresetReads) {
    for (const GpsCase& c : kGpsCases) {
        const FixLines out = c.write(c.fix);
        EXPECT_EQ(out.lines, c.lines) << c.what;
        EXPECT_NEAR(out.reading.x, c.reading.x, 1e-9) << c.what;
        EXPECT_NEAR(out.reading.y, c.reading.y, 1e-9) << c.what;
        EXPECT_NEAR(out.reading.z, c.reading.z, 1e-9) << c.what;
        EXPECT_EQ(out.reading.qa, c.reading.qa) << c.what;
    }
}

// Without a fix a receiver still sends its sentence, with quality 0 and nothing to plot;
// layouts without a quality have no such sentence.
TEST(GpsSentences, NoFixSentencesCarryNoPosition) {
    EXPECT_EQ(NoFixLines(GpsLayout::Gga, Munich()),
              std::vector<std::string>{"$GPGGA,123519.00,,,,,0,00,99.9,,,,,,*52"});
    EXPECT_EQ(NoFixLines(GpsLayout::Gll, Munich()), std::vector<std::string>{"$GPGLL,,,,,,V,N*64"});
    for (GpsLayout layout : {GpsLayout::Ggk, GpsLayout::Pjk}) {
        const std::vector<std::string> lines = NoFixLines(layout, Munich());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(",,,,,0,00,"), std::string::npos) << lines[0];
    }
    EXPECT_TRUE(NoFixLines(GpsLayout::Xyz, Munich()).empty());
    EXPECT_TRUE(NoFixLines(GpsLayout::Ats, Munich()).empty());
}

TEST(Faults, ListsOfFaultNames) {
    const auto all = ParseFaultList("garbage,dropout,checksum,nofix,overlong");
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->Count(), kFaultKinds);
    const auto two = ParseFaultList("overlong,garbage");
    ASSERT_TRUE(two.has_value());
    EXPECT_TRUE(two->Has(Fault::Overlong));
    EXPECT_TRUE(two->Has(Fault::Garbage));
    EXPECT_FALSE(two->Has(Fault::Dropout));
    for (const char* bad : {"", "garbage,", "noise", "garbage,,dropout", "Garbage"}) {
        EXPECT_FALSE(ParseFaultList(bad).has_value()) << bad;
    }
}

// The damage each fault does to a line: always the damage asked for, and never anything a
// reader could take for part of a value.
TEST(Faults, DamageLeavesNoValueBehind) {
    const std::string sentence = "$SDDPT,12.34,0.50*66";
    FaultDice dice(FaultSet::All(), 1.0, 42, 1);
    for (int i = 0; i < 200; ++i) {
        const std::string wrong = dice.Damage(Fault::Checksum, sentence);
        ASSERT_EQ(wrong.size(), sentence.size());
        EXPECT_EQ(wrong.substr(0, 18), sentence.substr(0, 18));
        EXPECT_NE(wrong.substr(18), "66");

        const std::string noisy = dice.Damage(Fault::Garbage, sentence);
        const std::string noise = noisy.substr(0, noisy.size() - sentence.size());
        EXPECT_EQ(noisy.substr(noise.size()), sentence);
        EXPECT_GE(noise.size(), 3u);
        for (char c : noise) EXPECT_GE(static_cast<unsigned char>(c), 0x80);

        const std::string overlong = dice.Damage(Fault::Overlong, sentence);
        EXPECT_GT(overlong.size(), 255u);
        EXPECT_EQ(overlong.substr(0, sentence.size()), sentence);
        for (char c : overlong.substr(sentence.size())) {
            EXPECT_GE(static_cast<unsigned char>(c), 0x80);
        }
    }
}

// A rate of 0 faults nothing, 1 faults every line, and only with kinds the line can have.
TEST(Faults, TheDiceOnlyPickKindsTheLineCanHave) {
    FaultDice never(FaultSet::All(), 0.0, 7, 1);
    FaultDice always(FaultSet().With(Fault::NoFix).With(Fault::Checksum), 1.0, 7, 1);
    const FaultSet plainLine = FaultSet().With(Fault::Garbage).With(Fault::Checksum);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(never.Roll(FaultSet::All()).has_value());
        EXPECT_EQ(always.Roll(plainLine), Fault::Checksum);
        EXPECT_FALSE(always.Roll(FaultSet().With(Fault::Garbage)).has_value());
    }
}

}  // namespace
}  // namespace pelm::sim
