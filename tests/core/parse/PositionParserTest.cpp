/*
 * Drives the document's position parser with sentences and checks what each one leaves behind. A
 * fixture builds a new document, applies a layout through a preset or by setting fields directly,
 * fixes the depth at 12.5 m, and then hands lines to ParsePosition, joining the parts first when
 * the layout is multi-part. Each parse returns a code from 0 to 6. Code 0 accepts the fix: it
 * writes the record and position text, adds a point, beeps and raises the position hint. Every
 * other code must leave all of that as it was. The tests cover a case table, random bytes against
 * odd layouts, the debug display, preset defaults, the serial queue and the test spiral.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "comms/PortMap.h"
#include "document/Hints.h"
#include "parse/PositionParts.h"
#include "parse/PositionSettings.h"
#include "support/DocFixture.h"
#ifndef _WIN32
#include "support/PseudoTerminal.h"
#endif
#include "support/DocTestPeer.h"
#include "support/Visible.h"

namespace pelm::test {
namespace {

// Preset numbers as ApplyPositionPreset takes them; kLayouts also passes 2 and 4 as bare numbers.
constexpr int kUser = 0;
constexpr int kGga = 1;
constexpr int kGll = 2;
constexpr int kXyz = 3;
constexpr int kPjk = 5;
constexpr int kAts = 6;

// The layout a surveyor sets in the parser dialog: a preset, then OK.
void UsePreset(CPelmDoc& doc, int preset) {
    // Derive must follow the preset and any later change it depends on, which is why the end-ID
    // case calls it again after setting m_endId.
    ApplyPositionPreset(preset, StateOf(doc).m_parser);
    StateOf(doc).m_parser.Derive();
}

// A new document with a position layout, its depth at 12.5 m, nothing raised yet.
struct ParserFixture : DocFixture {
    // The layout runs after OnNewDocument, so it overrides the new document's defaults; a null
    // layout tests those defaults as they are.
    explicit ParserFixture(void (*layout)(CPelmDoc&) = nullptr) {
        doc->OnNewDocument();
        if (layout != nullptr) layout(*doc);
        // On an accepted fix, 12.5 m shows up as nValue 1250 and as point depth code 12.
        StateOf(*doc).m_depth = 12.5;
        // Hints raised while building the document are dropped, so the checks see only those
        // raised by parses.
        hints.clear();
    }
    // Each line as the GPS reader hands it on: parts joined when the layout is multi-part.
    int Parse(const std::string& received) {
        // The part buffer lives in the document between calls, so the parts of one record must go
        // in order through the same fixture.
        const std::string line = StateOf(*doc).m_parser.m_multiPart
                                     ? JoinPositionParts(StateOf(*doc).m_partBuffer, received)
                                     : received;
        return doc->ParsePosition(line);
    }
};

// 4807.038 N is 48 + 7.038/60 = 48.1173 degrees, and 01131.000 E is 11 + 31/60 = 11.516667. The
// fix quality is 4, and altitude 545.4 plus geoid separation 46.9 gives 592.3.
const char* const kGgaLine = "$GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,*47";

// code is ParsePosition's result for the last line; x, y, z and text are checked only when it is
// 0.
struct SentenceCase {
    const char* what;
    void (*layout)(CPelmDoc&);
    std::vector<std::string> lines;  // one record; earlier parts of a multi-part record give 1
    int code;
    double x = 0, y = 0, z = 0;  // of an accepted fix
    const char* text = "";
};

// The codes match ShowParseResult's texts: 1 too short, 2 start not found, 3 end not found, 4 not
// enough values, 5 QA fail, 6 limit error. Per this table, fix qualities 0 and 1 fail the GGA
// preset and 2 passes.
const SentenceCase kSentences[] = {
    {"GGA example",
     [](CPelmDoc& d) { UsePreset(d, kGga); },
     {kGgaLine},
     0,
     11.516667,
     48.1173,
     592.3,
     "Lo 11.516667 La 48.117300 El 592.3 (4)"},
    {"west and south are negative; limits bound the unsigned values",
     [](CPelmDoc& d) {
         UsePreset(d, kGga);
         // Limits are left, top, right, bottom: 0 to 20 across and 40 to 50 down hold 11.5 and
         // 48.1 as unsigned values, so a west and south fix still passes.
         StateOf(d).m_parser.m_limits = {0, 40, 20, 50};
     },
     {"$GPGGA,123519,4807.038,S,01131.000,W,4,08,0.9,545.4,M,46.9,M,,*47"},
     0,
     -11.516667,
     -48.1173,
     592.3,
     "Lo -11.516667 La -48.117300 El 592.3 (4)"},
    // A hemisphere is a whole field: its letter elsewhere in the sentence is no mark, and a
    // mark counts only where it first appears after the sentence's first character.
    {"a W or S inside other fields is no hemisphere",
     [](CPelmDoc& d) { UsePreset(d, kGga); },
     {"$GPGGA,W123519,4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,,SW*47"},
     0,
     -11.516667,
     48.1173,
     592.3,
     "Lo -11.516667 La 48.117300 El 592.3 (4)"},
    {"a mark first appearing at the sentence's start does not count",
     [](CPelmDoc& d) { UsePreset(d, kGga); },
     {",W,$GPGGA,123519,4807.038,N,01131.000,W,4,08,0.9,545.4,M,46.9,M,,*47"},
     0,
     11.516667,
     48.1173,
     592.3,
     "Lo 11.516667 La 48.117300 El 592.3 (4)"},
    {"fix quality below the minimum QA",
     [](CPelmDoc& d) { UsePreset(d, kGga); },
     {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"},
     5},
    {"longitude 11.5 against right edge 11",
     [](CPelmDoc& d) {
         UsePreset(d, kGga);
         // 01130.000 is 11 + 30/60 = 11.5, past right edge 11, so the limit check gives 6.
         StateOf(d).m_parser.m_limits = {0, -90, 11, 90};
     },
     {"$GPGGA,123519,4807.038,N,01130.000,E,4,08,0.9,545.4,M,46.9,M,,*47"},
     6},
    {"longitude 10.99 inside right edge 11",
     [](CPelmDoc& d) {
         UsePreset(d, kGga);
         // 01059.400 is 10 + 59.4/60 = 10.99, just inside the same edge.
         StateOf(d).m_parser.m_limits = {0, -90, 11, 90};
     },
     {"$GPGGA,123519,4807.038,N,01059.400,E,4,08,0.9,545.4,M,46.9,M,,*47"},
     0,
     10.99,
     48.1173,
     592.3,
     "Lo 10.990000 La 48.117300 El 592.3 (4)"},
    {"latitude on the bottom edge",
     [](CPelmDoc& d) {
         UsePreset(d, kGga);
         // The latitude 48.1173 lies past bottom 48, so the limit check gives 6.
         StateOf(d).m_parser.m_limits = {0, 40, 20, 48};
     },
     {kGgaLine},
     6},
    // An empty geoid separation counts 0; the correction's age and station behind it stay
    // where they are. Z is the altitude alone, 545.4.
    {"GGA layout: empty geoid separation",
     [](CPelmDoc& d) { UsePreset(d, kGga); },
     {"$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,,M,3.2,0120*hh"},
     0,
     11.516667,
     48.1173,
     545.4,
     "Lo 11.516667 La 48.117300 El 545.4 (2)"},
    {"new document: empty geoid separation",
     nullptr,
     {"$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,,M,3.2,0120*hh"},
     0,
     11.516667,
     48.1173,
     0.0,
     "Lo 11.516667 La 48.117300 El 0.0 (2)"},
    {"GGA layout: a receiver without a fix yet, too few numbers",
     [](CPelmDoc& d) { UsePreset(d, kGga); },
     {"$GPGGA,123519.00,,,,,0,00,99.99,,,,,,*hh"},
     5},
    {"new document: a receiver without a fix yet",
     nullptr,
     {"$GPGGA,123519.00,,,,,0,00,99.99,,,,,,*hh"},
     5},
    {"new document: GGA with an empty fix quality",
     nullptr,
     {"$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,*47"},
     5},
    {"GGA layout: fix quality 0",
     [](CPelmDoc& d) { UsePreset(d, kGga); },
     {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*47"},
     5},
    {"GLL layout: no fix quality to test",
     [](CPelmDoc& d) { UsePreset(d, kGll); },
     {"$GPGLL,4807.038,N,01131.000,E,123519,A,*47"},
     0,
     11.516667,
     48.1173,
     0.0,
     "Lo 11.516667 La 48.117300 El 0.0 (0)"},
    {"new document: six characters are too short", nullptr, {"GGA 12"}, 1},
    {"new document: no start ID", nullptr, {"ABCDEFGH"}, 2},
    {"new document: two numbers of three", nullptr, {"xxGGAxx 1 2"}, 4},
    {"new document: GGA without elevation",
     nullptr,
     {kGgaLine},
     0,
     11.516667,
     48.1173,
     0.0,
     "Lo 11.516667 La 48.117300 El 0.0 (4)"},
    {"end ID required and missing",
     [](CPelmDoc& d) {
         UsePreset(d, kGga);
         StateOf(d).m_parser.m_endId = "*47";
         // Derive runs again so the new end ID takes effect; the sentence ends in *48, so the end
         // is not found and the code is 3.
         StateOf(d).m_parser.Derive();
     },
     {"$GPGGA,123519,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,*48"},
     3},
    {"XYZ grid line",
     [](CPelmDoc& d) { UsePreset(d, kXyz); },
     {"1000.5 2000.25 12.3"},
     0,
     1000.5,
     2000.25,
     12.3,
     "Ea 1000.50 No 2000.25 El 12.3 (0)"},
    {"1.2.3 is two numbers", [](CPelmDoc& d) { UsePreset(d, kXyz); }, {"1.2.3"}, 4},
    {"12-3 is two numbers",
     [](CPelmDoc& d) { UsePreset(d, kXyz); },
     {"12-3 5"},
     0,
     12,
     -3,
     5,
     "Ea 12.00 No -3.00 El 5.0 (0)"},
    {"a lone minus stops the scan", [](CPelmDoc& d) { UsePreset(d, kXyz); }, {"1 2 - 3"}, 4},
    {"a lone point stops the scan", [](CPelmDoc& d) { UsePreset(d, kXyz); }, {"1 2 . 3"}, 4},
    {"a QA position beyond the numbers reads 0",
     [](CPelmDoc& d) {
         UsePreset(d, kXyz);
         StateOf(d).m_parser.m_qaField = 9;
         // "1 2 3" fills slots 1 to 3 only, so slot 9 reads 0, which is below the minimum 1, and
         // the QA check gives 5.
         StateOf(d).m_parser.m_minQa = 1;
     },
     {"1 2 3"},
     5},
    {"an X position beyond the twelve slots reads 0",
     [](CPelmDoc& d) {
         UsePreset(d, kXyz);
         // Slot 13 is past the twelve, so X reads 0 while Y and Z still come from slots 2 and 3.
         StateOf(d).m_parser.m_xField = 13;
     },
     {"7 8 9"},
     0,
     0,
     8,
     9,
     "Ea 0.00 No 8.00 El 9.0 (0)"},
    {"multi-part record in three lines",
     [](CPelmDoc& d) { UsePreset(d, kAts); },
     {"37=10.0", "38=20.0", "39=3.0"},
     0,
     20.0,
     10.0,
     3.0,
     "Ea 20.00 No 10.00 El 3.0 (20)"},
};

TEST(PositionParser, SentenceTable) {
    for (const SentenceCase& c : kSentences) {
        ParserFixture f(c.layout);
        CPelmDoc& d = *f.doc;
        StateOf(d).m_positionText = "before";
        // Snapshots taken before parsing: a rejected record must leave the shown text and the
        // record's bytes exactly as they were.
        const LogRecordBytes recordBefore = StateOf(d).m_pRecord->ToBytes();
        std::string lines;
        for (const std::string& line : c.lines) lines += "'" + line + "' ";
        SCOPED_TRACE(std::string(c.what) + ": " + lines);

        // Starts at -1 so that a case with no lines could never match a table code.
        int code = -1;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            code = f.Parse(c.lines[i]);
            if (i + 1 < c.lines.size()) {
                // Each part but the last must return 1; only the final code is compared with the
                // table.
                EXPECT_EQ(code, 1) << "part " << c.lines[i];
            }
        }
        ASSERT_EQ(code, c.code);

        // A rejection must also add no point, hint or beep.
        if (c.code != 0) {
            EXPECT_EQ(StateOf(d).m_positionText, "before");
            EXPECT_EQ(StateOf(d).m_pRecord->ToBytes(), recordBefore);
            EXPECT_EQ(StateOf(d).m_points.GetSize(), 0);
            EXPECT_TRUE(f.hints.empty());
            EXPECT_TRUE(f.ui.beeps.empty());
            continue;
        }
        const LOGRECORD& r = StateOf(d).m_pRecord->Record();
        // X and Y are compared to 1e-6 and Z to 1e-4, since fZ is held as a float.
        EXPECT_NEAR(r.dX, c.x, 1e-6);
        EXPECT_NEAR(r.dY, c.y, 1e-6);
        EXPECT_NEAR(r.fZ, c.z, 1e-4);
        // Geographic layouts write latitude/longitude records and the others plain position
        // records.
        EXPECT_EQ(r.bType, StateOf(d).m_parser.m_geographic ? REC_LATLONG : REC_POSITION);
        EXPECT_EQ(r.nValue, 1250);  // the depth current at the fix, in centimetres
        EXPECT_EQ(r.bQA, 0);
        EXPECT_EQ(StateOf(d).m_positionText, c.text);
        EXPECT_EQ(f.ui.beeps, std::vector<BeepKind>{BeepKind::Exclamation});
        EXPECT_EQ(f.hints, std::vector<int>{kHintPosition});
        // An accepted fix sets the timeout to 500; the random test resets it to 0 first, so each
        // acceptance must set it anew.
        EXPECT_EQ(StateOf(d).m_positionTimeout, 500);
        ASSERT_EQ(StateOf(d).m_points.GetSize(), 1);
        // The point list follows the last X written, and the point takes depth code 12 from the
        // 12.5 m depth.
        EXPECT_EQ(StateOf(d).m_points.m_lastX, r.dX);
        EXPECT_EQ(StateOf(d).m_points.GetAt(0).m_depthCode, 12);
    }
}

// Every layout the dialog offers, and layouts a damaged settings file could hold.
void (*const kLayouts[])(CPelmDoc&) = {
    nullptr,
    [](CPelmDoc& d) { UsePreset(d, kUser); },
    [](CPelmDoc& d) { UsePreset(d, kGga); },
    [](CPelmDoc& d) { UsePreset(d, 2); },
    [](CPelmDoc& d) { UsePreset(d, kXyz); },
    [](CPelmDoc& d) { UsePreset(d, 4); },
    [](CPelmDoc& d) { UsePreset(d, kPjk); },
    [](CPelmDoc& d) { UsePreset(d, kAts); },
    [](CPelmDoc& d) {
        // Field positions below 1 and past the twelve slots, negative minimums, inverted limits
        // and a format whose conversions do not match the values must still give a code from 0 to
        // 6.
        StateOf(d).m_parser.m_xField = -4;
        StateOf(d).m_parser.m_yField = 40;
        StateOf(d).m_parser.m_zField = 1 << 30;
        StateOf(d).m_parser.m_qaField = -1;
        StateOf(d).m_parser.m_useElevation = true;
        StateOf(d).m_parser.m_minValues = -3;
        StateOf(d).m_parser.m_minLength = -10;
        StateOf(d).m_parser.m_minQa = -(1 << 30);
        StateOf(d).m_parser.m_limits = {170, 80, -170, -80};
        StateOf(d).m_parser.m_positionFormat = "%s %n %d %f";
    },
    [](CPelmDoc& d) {
        // Empty start and end IDs with ID flags 3, no minimum count, QA position 0 and a format
        // with a very large precision.
        StateOf(d).m_parser.m_geographic = false;
        StateOf(d).m_parser.m_idFlags = 3;
        StateOf(d).m_parser.m_startId = "";
        StateOf(d).m_parser.m_endId = "";
        StateOf(d).m_parser.m_minValues = 0;
        StateOf(d).m_parser.m_qaField = 0;
        StateOf(d).m_parser.m_positionFormat = "%.99999f";
    },
};

TEST(PositionParser, AnyBytesGiveOneOfTheSevenCodes) {
    const std::string pieces[] = {"$GPGGA", ",",        ",W,",
                                  ",S,",    "4807.038", "-",
                                  ".",      "1e999",    "999999999999999999999999",
                                  "*47",    "37=",      " ",
                                  "GGA",    "0",        std::string(1, '\0')};
    std::mt19937 random(5);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> piece(0, static_cast<int>(std::size(pieces)) - 1);
    // Each layout keeps one document for all its lines, so state carried from line to line is part
    // of the test. Even rounds use raw bytes; odd rounds use pieces such as NULs, lone signs and
    // points, and overlong numbers.
    for (auto* layout : kLayouts) {
        ParserFixture f(layout);
        CPelmDoc& d = *f.doc;
        for (int n = 0; n < 3000; ++n) {
            std::string line;
            const int size = length(random);
            for (int i = 0; i < size; ++i) {
                line += n % 2 == 0 ? std::string(1, static_cast<char>(anyByte(random)))
                                   : pieces[static_cast<std::size_t>(piece(random))];
            }
            const std::string textBefore = StateOf(d).m_positionText;
            const std::size_t hintsBefore = f.hints.size();
            // Reset so that 500 after an accepted line proves this parse set it.
            StateOf(d).m_positionTimeout = 0;
            const int code = f.Parse(line);
            ASSERT_GE(code, 0) << "line \"" << Visible(line) << '"';
            ASSERT_LE(code, 6) << "line \"" << Visible(line) << '"';
            // Rejected lines may change neither the shown text nor the hint count; accepted ones
            // must end with the position hint.
            if (code != 0) {
                ASSERT_EQ(StateOf(d).m_positionText, textBefore)
                    << "line \"" << Visible(line) << '"';
                ASSERT_EQ(f.hints.size(), hintsBefore) << "line \"" << Visible(line) << '"';
            } else {
                ASSERT_EQ(f.hints.back(), kHintPosition) << "line \"" << Visible(line) << '"';
                ASSERT_EQ(StateOf(d).m_positionTimeout, 500) << "line \"" << Visible(line) << '"';
            }
        }
    }
}

TEST(PositionParser, DebugModeAcceptsQuietlyAndShowsTheResultTexts) {
    ParserFixture f([](CPelmDoc& d) { UsePreset(d, kGga); });
    CPelmDoc& d = *f.doc;
    // In debug mode an accepted fix is still recorded and hinted, but it makes no beep and leaves
    // the position text alone.
    StateOf(d).m_debug = true;
    StateOf(d).m_positionText = "before";
    ASSERT_EQ(f.Parse(kGgaLine), 0);
    EXPECT_EQ(StateOf(d).m_positionText, "before");
    EXPECT_TRUE(f.ui.beeps.empty());
    EXPECT_EQ(StateOf(d).m_points.GetSize(), 1);
    EXPECT_EQ(f.hints, std::vector<int>{kHintPosition});

    const char* const texts[] = {kGgaLine,         "String too short",  "Start not found",
                                 "End not found",  "Not enough values", "QA value fail",
                                 "GPS Limit Error"};
    // Code 0 shows the parsed line itself; each other code shows its own message.
    for (int code = 0; code <= 6; ++code) {
        d.ShowParseResult(code, kGgaLine);
        EXPECT_EQ(StateOf(d).m_positionText, texts[code]) << "code " << code;
    }
    // Codes outside 0 to 6 fall through to the limit error text.
    for (const int code : {-1, 7}) {
        d.ShowParseResult(code, "other");
        EXPECT_EQ(StateOf(d).m_positionText, "GPS Limit Error") << "code " << code;
    }
}

TEST(PositionParser, PresetsAndDerivedSettings) {
    const struct {
        int preset;
        int idFlags, minLength, minValues;
        const char* format;
        bool multiPart;
        int qaField;
    } cases[] = {
        {kGga, 1, 4, 8, "Lo %.6f La %.6f El %.1f (%d)", false, 4},
        {kPjk, 1, 4, 8, "Ea %.2f No %.2f El %.1f (%d)", false, 5},
        {kXyz, 0, 1, 3, "Ea %.2f No %.2f El %.1f (%d)", false, 0},
        {kAts, 0, 1, 6, "Ea %.2f No %.2f El %.1f (%d)", true, 7},  // keeps the QA position
        {-1, 0, 1, 2, "Ea %.2f No %.2f El %.1f (%d)", false, 0},   // no selection is "User"
    };
    for (const auto& c : cases) {
        ParserFixture f;
        CPelmDoc& d = *f.doc;
        // Non-default values are set first to show what the preset overwrites. Limits return to
        // -180, -90, 180, 90, and the multi-part flag takes the preset's own value. ATS alone
        // leaves the QA position 7 in place.
        StateOf(d).m_parser.m_qaField = 7;
        StateOf(d).m_parser.m_limits = {1, 2, 3, 4};
        StateOf(d).m_parser.m_multiPart = !c.multiPart;
        UsePreset(d, c.preset);
        SCOPED_TRACE("preset " + std::to_string(c.preset));
        EXPECT_EQ(StateOf(d).m_parser.m_idFlags, c.idFlags);
        EXPECT_EQ(StateOf(d).m_parser.m_minLength, c.minLength);
        EXPECT_EQ(StateOf(d).m_parser.m_minValues, c.minValues);
        EXPECT_EQ(StateOf(d).m_parser.m_positionFormat, c.format);
        EXPECT_EQ(StateOf(d).m_parser.m_multiPart, c.multiPart);
        EXPECT_EQ(StateOf(d).m_parser.m_qaField, c.qaField);
        EXPECT_EQ(StateOf(d).m_parser.m_limits.left, -180);
        EXPECT_EQ(StateOf(d).m_parser.m_limits.top, -90);
        EXPECT_EQ(StateOf(d).m_parser.m_limits.right, 180);
        EXPECT_EQ(StateOf(d).m_parser.m_limits.bottom, 90);
    }
}

// It drives a pseudo-terminal; on Windows the serial layer has tests of its own.
#ifndef _WIN32
TEST(PositionParser, TheSentencesQueuedBehindAFixAreLeftForTheReader) {
    PseudoTerminal gps;
    ParserFixture f([](CPelmDoc& d) { UsePreset(d, kGga); });
    CPelmDoc& d = *f.doc;
    ClearPortDevicePaths();
    // Port 7 is mapped to the pseudo-terminal's slave path, so opening the GPS port reads what
    // gps.Send writes.
    SetPortDevicePath(7, gps.SlavePath());
    StateOf(d).m_gpsPort.m_port = 7;
    ASSERT_TRUE(StateOf(d).m_gpsPort.Open());
    auto queue = [&] { return StateOf(d).m_gpsPort.BytesQueued(); };
    const std::string next = std::string(kGgaLine) + "\r\n";

    // The next fix of a burst is already queued when this one is handled: it stays, to be
    // handled in its turn.
    gps.Send(next);
    // Waits until the whole sentence is visible in the port's queue before parsing.
    ASSERT_TRUE(Eventually([&] { return queue() == static_cast<int>(next.size()); }));
    EXPECT_EQ(f.Parse("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"), 5);
    EXPECT_EQ(f.Parse(kGgaLine), 0);
    // Neither the rejected nor the accepted parse drained the queued sentence.
    EXPECT_EQ(queue(), static_cast<int>(next.size()));

    StateOf(d).m_gpsPort.Close();
    ClearPortDevicePaths();
}
#endif

TEST(PositionParser, TestDataSpiralIsAcceptedWithTheGgaLayout) {
    ParserFixture f([](CPelmDoc& d) { UsePreset(d, kGga); });
    CPelmDoc& d = *f.doc;
    // OnTestData must give 40 accepted fixes with the GGA layout.
    d.OnTestData();
    ASSERT_EQ(StateOf(d).m_points.GetSize(), 40);
    // Altitude 1.0 plus the geoid separation i, and the fix carries the depth i.
    EXPECT_FLOAT_EQ(StateOf(d).m_pRecord->Record().fZ, 40.0F);
    // For the last fix i is 39: fZ is 1.0 + 39 = 40, and the depth of 39 m is stored as 3900
    // centimetres.
    EXPECT_EQ(StateOf(d).m_pRecord->Record().nValue, 3900);
    EXPECT_EQ(StateOf(d).m_points.GetAt(0).m_depthCode, 0);
    EXPECT_EQ(StateOf(d).m_points.GetAt(39).m_depthCode, 20);
}

}  // namespace
}  // namespace pelm::test
