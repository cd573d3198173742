#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "comms/PortMap.h"
#include "document/Hints.h"
#include "document/SettingsFile.h"
#include "support/ArchiveBytes.h"
#include "support/DocFixture.h"
#ifndef _WIN32
#include "support/PseudoTerminal.h"
#endif
#include "support/DocTestPeer.h"
#include "support/ScratchDir.h"

namespace pelm::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnexpected = "Unexpected file format.";

// One point of the store as the file holds it.
struct FilePoint {
    double x;
    double y;
    unsigned depthCode;
    std::int32_t plotX;
    std::int32_t plotY;
    unsigned flag;
};

// A settings file written out item by item from the layout; the defaults are a new document's.
// The raw overrides replace one encoded item, for files the logger would never write.
struct FileImage {
    std::string formatDescription = "Any GGA";
    std::string startId = "GGA";
    std::string endId;
    // X, Y and Z fields, geographic, use elevation, least count of numbers, least length,
    // reserved, least QA, ID flags.
    std::array<std::int32_t, 10> parser = {3, 2, 8, 1, 0, 3, 6, 0, 0, 1};
    std::array<std::int32_t, 4> limits = {-180, -90, 180, 90};  // left, top, right, bottom
    std::int32_t datagramPort = 1600;
    std::int32_t qaThreshold = 80;
    std::int32_t soundVelocity = 1500;
    std::vector<FilePoint> points;
    std::int32_t waypoints = 0;
    std::int32_t to = -1;
    std::int32_t from = -1;
    std::vector<std::string> names;
    // Port number (0 when closed), baud, time-out, parity, flow, stop bits, data size.
    std::array<std::int32_t, 7> echoPort = {0, 3, 1, 0, 0, 0, 0};
    std::array<std::int32_t, 7> gpsPort = {0, 3, 1, 0, 0, 0, 0};

    std::optional<std::string> rawPointCount;
    // The class record before the first point and the class reference before each other one.
    std::string firstTag = Hex("FF FF 01 00 08 00") + "CxyzData";
    std::string laterTag = Hex("01 80");
    std::optional<std::string> rawNames;  // the name count and the names

    std::string Bytes() const {
        LittleEndian b;
        b.Str(formatDescription).Str(startId).Str(endId);
        for (const std::int32_t item : parser) b.I32(item);
        for (const std::int32_t edge : limits) b.I32(edge);
        b.I32(datagramPort).I32(qaThreshold).I32(soundVelocity);

        b.Raw(rawPointCount ? *rawPointCount
                            : LittleEndian().U16(static_cast<unsigned>(points.size())).bytes);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const FilePoint& p = points[i];
            b.Raw(i == 0 ? firstTag : laterTag);
            b.F64(p.x).F64(p.y).U8(p.depthCode).I32(p.plotX).I32(p.plotY).U8(p.flag);
        }
        b.I32(waypoints).I32(to).I32(from);
        if (rawNames) {
            b.Raw(*rawNames);
        } else {
            b.U16(static_cast<unsigned>(names.size()));
            for (const std::string& name : names) b.Str(name);
        }

        for (const std::int32_t item : echoPort) b.I32(item);
        for (const std::int32_t item : gpsPort) b.I32(item);
        return b.bytes;
    }
};

// A surveyed set-up: every item differs from a new document's value and from its neighbours.
// Two named waypoints, a track point and the leg between the waypoints.
FileImage SurveyedImage() {
    FileImage image;
    image.formatDescription = "Trimble GGK";
    image.startId = "GGK";
    image.endId = "*";
    image.parser = {4, 3, 9, 0, 1, 11, 12, 13, 14, 3};
    image.limits = {15, -16, 17, -18};
    image.datagramPort = 1619;
    image.qaThreshold = 20;
    image.soundVelocity = 1521;
    // The box fitted to the two waypoints spans x -5 to 105 and y -16.25 to 66.25 (a tenth's
    // margin, kept to the 640 by 480 plot), 640 / 110 pixels a unit both ways, north up.
    image.points = {{0, 0, 0, 29, 385, 0}, {100, 50, 0, 610, 94, 0}, {20, 10, 7, 145, 327, 0}};
    image.waypoints = 2;
    image.to = 1;
    image.from = 0;
    image.names = {"ALPHA", "BRAVO 2"};
    image.echoPort = {0, 5, 2, 1, 2, 1, 3};
    image.gpsPort = {0, 7, 0, 2, 1, 2, 1};
    return image;
}

// Gives the document the set-up SurveyedImage holds, as the dialogs and the survey would.
void Survey(CPelmDoc& d) {
    auto lock = DocTestPeer::Lock(d);
    PositionSettings& p = StateOf(d).m_parser;
    p.m_formatDescription = "Trimble GGK";
    p.m_startId = "GGK";
    p.m_endId = "*";
    p.m_xField = 4;
    p.m_yField = 3;
    p.m_zField = 9;
    p.m_geographic = false;
    p.m_useElevation = true;
    p.m_minValues = 11;
    p.m_minLength = 12;
    p.m_nReserved = 13;
    p.m_minQa = 14;
    p.m_idFlags = 3;
    p.m_limits = {15, -16, 17, -18};
    StateOf(d).m_dgram.m_nSocketPort = 1619;
    StateOf(d).m_sounder.m_qaThreshold = 20;
    StateOf(d).m_sounder.m_soundVelocity = 1521;

    StateOf(d).m_points.AddWaypoint(0, 0, false);
    StateOf(d).m_points.m_names.push_back("ALPHA");
    StateOf(d).m_points.AddWaypoint(100, 50, false);
    StateOf(d).m_points.m_names.push_back("BRAVO 2");
    CPelmData fix;
    fix.SetPosition(20, 10, 0.0, false, UtcTime{});
    fix.SetPositionDepth(7.5);
    StateOf(d).m_points.AddTrackPoint(fix.TrackPoint(), false);
    StateOf(d).m_points.m_nFrom = 0;
    StateOf(d).m_points.m_nTo = 1;
    StateOf(d).m_points.SelectLeg();

    CComms& echo = StateOf(d).m_sounderPort;
    echo.m_baudIndex = 5;
    echo.m_timeoutIndex = 2;
    echo.m_parityIndex = 1;
    echo.m_flowIndex = 2;
    echo.m_stopIndex = 1;
    echo.m_dataIndex = 3;
    CComms& gps = StateOf(d).m_gpsPort;
    gps.m_baudIndex = 7;
    gps.m_timeoutIndex = 0;
    gps.m_parityIndex = 2;
    gps.m_flowIndex = 1;
    gps.m_stopIndex = 2;
    gps.m_dataIndex = 1;
}

// Everything a set-up holds, the items the file leaves out included, one line per part, so a
// failed comparison shows what differs.
std::string Describe(const SurveySetup& s) {
    std::ostringstream out;
    out.precision(17);
    const PositionSettings& p = s.parser;
    out << "parser '" << p.m_formatDescription << "' '" << p.m_startId << "' '" << p.m_endId << "' "
        << p.m_xField << ' ' << p.m_yField << ' ' << p.m_zField << ' ' << p.m_geographic << ' '
        << p.m_useElevation << ' ' << p.m_minValues << ' ' << p.m_minLength << ' ' << p.m_nReserved
        << ' ' << p.m_minQa << ' ' << p.m_idFlags << " limits " << p.m_limits.left << ' '
        << p.m_limits.top << ' ' << p.m_limits.right << ' ' << p.m_limits.bottom << " qa field "
        << p.m_qaField << " text '" << p.m_positionFormat << "' multi-part " << p.m_multiPart
        << '\n';
    out << "sounder " << s.sounder.m_sounderFormat << ' ' << s.sounder.m_soundVelocity << ' '
        << s.sounder.m_latencyAdjust << ' ' << s.sounder.m_qaThreshold << '\n';
    out << "datagrams " << s.dgram.m_strDgramAddress << ':' << s.dgram.m_nSocketPort << '\n';
    for (const PortSettings* port : {&s.echoPort, &s.gpsPort}) {
        out << "port " << port->m_port << ' ' << port->m_baudIndex << ' ' << port->m_timeoutIndex
            << ' ' << port->m_parityIndex << ' ' << port->m_flowIndex << ' ' << port->m_stopIndex
            << ' ' << port->m_dataIndex << '\n';
    }
    const CxyzArray& store = s.points;
    for (int i = 0; i < store.GetSize(); ++i) {
        const CxyzData& point = store.GetAt(i);
        out << "point " << point.m_x << ' ' << point.m_y << ' ' << int{point.m_depthCode} << ' '
            << int{point.m_flag} << " at " << point.m_pt.x << ' ' << point.m_pt.y << '\n';
    }
    out << "waypoints " << store.m_nWaypoints << " leg " << store.m_nFrom << " to " << store.m_nTo
        << ' ' << store.m_bLeg << " names";
    for (const std::string& name : store.m_names) out << " '" << name << "'";
    out << '\n';
    return out.str();
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads or changes a document as the user-interface thread does: under its lock.
template <typename Action>
auto Locked(CPelmDoc& doc, Action action) {
    auto lock = DocTestPeer::Lock(doc);
    return action(doc);
}

#ifndef _WIN32
// Holds the address space to what the process uses now and a margin while alive, so a count
// that would make the reader allocate gigabytes fails at once instead of passing unseen.
class AddressSpaceCap {
  public:
    explicit AddressSpaceCap(std::uint64_t margin) {
        std::uint64_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const auto used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        ::getrlimit(RLIMIT_AS, &m_old);
        rlimit cap = m_old;
        cap.rlim_cur = std::min<rlim_t>(m_old.rlim_max, used + margin);
        m_set = pages != 0 && ::setrlimit(RLIMIT_AS, &cap) == 0;
    }
    ~AddressSpaceCap() {
        if (m_set) ::setrlimit(RLIMIT_AS, &m_old);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

  private:
    rlimit m_old{};
    bool m_set = false;
};
#else
// Windows has no cap that a test can lift again: there the refusal is checked without one.
class AddressSpaceCap {
  public:
    explicit AddressSpaceCap(std::uint64_t) {}
};
#endif

// A new document with a scratch folder for its settings files.
class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        f.doc->OnNewDocument();
        f.hints.clear();
    }
    void TearDown() override { f.doc.reset(); }

    std::string Path(const std::string& name) const { return scratch.Path(name); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        return scratch.Write(name, bytes);
    }
    std::string SaveAndRead(DocFixture& fixture) const {
        const std::string path = Path("saved.dlt");
        EXPECT_TRUE(fixture.doc->OnSaveDocument(path))
            << testing::PrintToString(fixture.ui.messages);
        return ReadAll(path);
    }

    // Opens a file that must fail with the one message given and leave the document as it was.
    void ExpectRefused(const std::string& bytes, const std::string& message,
                       const std::string& what) {
        const std::string before = Describe(f.doc->Setup());
        f.ui.messages.clear();
        f.hints.clear();
        EXPECT_FALSE(f.doc->OnOpenDocument(Write("bad.dlt", bytes))) << what;
        EXPECT_EQ(f.ui.messages, std::vector<std::string>{message}) << what;
        EXPECT_EQ(Describe(f.doc->Setup()), before) << what;
        EXPECT_TRUE(f.hints.empty()) << what;
    }

    ScratchDir scratch{"settings"};
    DocFixture f;
};

TEST_F(SettingsFile, NewDocumentSavesItsDefaults) {
    const std::string saved = SaveAndRead(f);
    EXPECT_EQ(ToHex(saved), ToHex(FileImage{}.Bytes()));
    // Strings of 8, 4 and 1 bytes, 16 ints, an empty store of 16 bytes, two 28-byte port blocks.
    EXPECT_EQ(saved.size(), 153u);
    EXPECT_TRUE(ScratchDir::Hidden(scratch.Dir()).empty());
}

TEST_F(SettingsFile, SavedFileFollowsTheLayout) {
    FileImage longDescription;
    longDescription.formatDescription = std::string(300, 'D');
    const struct {
        const char* what;
        std::function<void(CPelmDoc&)> setUp;
        FileImage image;
        const char* start;
    } cases[] = {
        {"a description past 254 characters",
         [](CPelmDoc& d) { StateOf(d).m_parser.m_formatDescription = std::string(300, 'D'); },
         longDescription, "FF 2C 01 44"},
        {"a surveyed set-up", Survey, SurveyedImage(), "0B 54 72 69"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DocFixture g;
        g.doc->OnNewDocument();
        c.setUp(*g.doc);
        const std::string saved = SaveAndRead(g);
        EXPECT_EQ(ToHex(saved.substr(0, 4)), c.start);
        EXPECT_EQ(ToHex(saved), ToHex(c.image.Bytes()));
    }
}

TEST_F(SettingsFile, EverySettingSurvivesSaveAndOpen) {
    Survey(*f.doc);
    // The save takes the place of whatever file was there.
    const std::string path = Write("survey.dlt", "an older file");
    ASSERT_TRUE(f.doc->OnSaveDocument(path)) << testing::PrintToString(f.ui.messages);
    EXPECT_TRUE(ScratchDir::Hidden(scratch.Dir()).empty());
    const SurveySetup saved = f.doc->Setup();

    // The opening document has values of its own for what the file leaves out.
    DocFixture g;
    g.doc->OnNewDocument();
    Locked(*g.doc, [](CPelmDoc& d) {
        StateOf(d).m_sounder.m_sounderFormat = 3;
        StateOf(d).m_sounder.m_latencyAdjust = true;
        StateOf(d).m_parser.m_qaField = 7;
        StateOf(d).m_parser.m_multiPart = true;
        StateOf(d).m_parser.m_positionFormat = "kept";
        StateOf(d).m_dgram.m_strDgramAddress = "127.0.0.2";
    });
    g.hints.clear();
    ASSERT_TRUE(g.doc->OnOpenDocument(path));
    EXPECT_TRUE(g.ui.messages.empty()) << testing::PrintToString(g.ui.messages);
    EXPECT_EQ(std::count(g.hints.begin(), g.hints.end(), kHintRedrawAll), 1);

    SurveySetup expected = saved;
    expected.sounder.m_sounderFormat = 3;
    expected.sounder.m_latencyAdjust = true;
    expected.parser.m_qaField = 7;
    expected.parser.m_multiPart = true;
    expected.parser.m_positionFormat = "kept";
    expected.dgram.m_strDgramAddress = "127.0.0.2";
    EXPECT_EQ(Describe(g.doc->Setup()), Describe(expected));
    EXPECT_TRUE(StateOf(*g.doc).m_points.m_bLeg);

    // Saved again, the file is the same to the byte.
    EXPECT_EQ(ToHex(SaveAndRead(g)), ToHex(ReadAll(path)));
}

// Points come back exactly as stored, not rounded to single precision nor clamped, and are
// projected afresh onto the plot.
TEST_F(SettingsFile, PointsAreTakenAsStored) {
    FileImage image;
    image.points = {{0.1, -1e-7, 9, -123, 4567, 5}, {1e39, 2.5, 21, 0, 0, 255}};
    ASSERT_TRUE(f.doc->OnOpenDocument(Write("points.dlt", image.Bytes())))
        << testing::PrintToString(f.ui.messages);
    const CxyzArray& store = StateOf(*f.doc).m_points;
    ASSERT_EQ(store.GetSize(), 2);
    EXPECT_EQ(store.GetAt(0).m_x, 0.1);
    EXPECT_EQ(store.GetAt(0).m_y, -1e-7);
    EXPECT_EQ(store.GetAt(0).m_depthCode, 9);
    EXPECT_EQ(store.GetAt(0).m_flag, 5);
    EXPECT_EQ(store.GetAt(1).m_x, 1e39);
    EXPECT_EQ(store.GetAt(1).m_depthCode, 21);
    EXPECT_EQ(store.GetAt(1).m_flag, 255);
    // Nothing of the old projection is kept: the refit puts the first point left of the second.
    EXPECT_LT(store.GetAt(0).m_pt.x, store.GetAt(1).m_pt.x);
    EXPECT_NE(store.GetAt(0).m_pt.y, 4567);
}

TEST_F(SettingsFile, AFileCutShortAnywhereChangesNothing) {
    const std::string whole = SurveyedImage().Bytes();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        ExpectRefused(whole.substr(0, length), kUnexpected,
                      "cut to " + std::to_string(length) + " bytes");
        if (HasFailure()) break;
    }
    // Whole, the same file opens: each refusal above was the cut's doing.
    f.ui.messages.clear();
    EXPECT_TRUE(f.doc->OnOpenDocument(Write("whole.dlt", whole)));
    EXPECT_TRUE(f.ui.messages.empty()) << testing::PrintToString(f.ui.messages);
}

TEST_F(SettingsFile, AMalformedStoreOrStringIsRefusedWithoutAllocatingForIt) {
    const auto with = [](const std::function<void(FileImage&)>& change) {
        FileImage image = SurveyedImage();
        change(image);
        return image.Bytes();
    };
    const std::string record = Hex("FF FF 01 00 08 00") + "CxyzData";
    const std::string huge = Hex("FF FF F0 FF FF FF");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another class name",
         with([](FileImage& i) { i.firstTag = Hex("FF FF 01 00 08 00") + "CxyzDatb"; })},
        {"another schema",
         with([](FileImage& i) { i.firstTag = Hex("FF FF 02 00 08 00") + "CxyzData"; })},
        {"a reference to the first point's object",
         with([](FileImage& i) { i.laterTag = Hex("02 80"); })},
        {"a reference to an earlier object", with([](FileImage& i) { i.laterTag = Hex("01 00"); })},
        {"a class reference before the class",
         with([](FileImage& i) { i.firstTag = Hex("01 80"); })},
        {"a second class record of another name",
         with([&](FileImage& i) { i.laterTag = Hex("FF FF 01 00 08 00") + "CxyzDatX"; })},
        {"four giga points", with([&](FileImage& i) { i.rawPointCount = huge; })},
        {"four giga names", with([&](FileImage& i) { i.rawNames = huge; })},
        {"a name of four giga characters",
         with([](FileImage& i) { i.rawNames = Hex("02 00 FF FF FF F0 FF FF FF") + "ALPHA"; })},
        {"a description of four giga characters",
         Hex("FF FF FF F0 FF FF FF") + SurveyedImage().Bytes()},
        {"a wide description of four giga characters",
         Hex("FF FE FF FF FF FF F0 FF FF FF") + SurveyedImage().Bytes()},
        {"more waypoints than points", with([](FileImage& i) {
             i.waypoints = 4;
             i.names = {"A", "B", "C", "D"};
         })},
        {"fewer names than waypoints", with([](FileImage& i) { i.names = {"ALPHA"}; })},
        {"more names than waypoints", with([](FileImage& i) { i.names.push_back("X"); })},
        {"a waypoint count below zero", with([](FileImage& i) {
             i.waypoints = -1;
             i.to = -1;
             i.names = {};
         })},
    };
    // Gigabytes of points or names would be allocated only to fail; under the cap such an
    // allocation fails at once and shows as another message.
    const AddressSpaceCap cap(std::uint64_t{512} << 20);
    for (const auto& c : cases) ExpectRefused(c.bytes, kUnexpected, c.what);
}

TEST_F(SettingsFile, ALegNamingNoWaypointFailsToOpenAndChangesNothing) {
    const struct {
        std::int32_t from;
        std::int32_t to;
    } legs[] = {
        {-1, 5},  // beyond every point
        {0, 2},   // the track point after the two waypoints
        {2, 1},   // from the track point
        {5, -1},  // a From beyond the waypoints, even without a To
        {5, 5},   // the same index twice still names no waypoint
    };
    for (const auto& leg : legs) {
        FileImage image = SurveyedImage();
        image.from = leg.from;
        image.to = leg.to;
        ExpectRefused(image.Bytes(), "Failed to open document.",
                      "leg " + std::to_string(leg.from) + " to " + std::to_string(leg.to));
    }
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsNamedInTheMessage) {
    for (const std::string& path : {Path("missing.dlt"), scratch.Dir().string()}) {
        const std::string before = Describe(f.doc->Setup());
        f.ui.messages.clear();
        EXPECT_FALSE(f.doc->OnOpenDocument(path));
        ASSERT_EQ(f.ui.messages.size(), 1u) << path;
        EXPECT_NE(f.ui.messages[0].find(path), std::string::npos) << f.ui.messages[0];
        EXPECT_EQ(Describe(f.doc->Setup()), before);
        EXPECT_TRUE(f.hints.empty());
    }
}

// Refused by its size before any of it is read, a gigabyte of settings file costs no time: the
// message keeps its first line and names the file and why.
TEST_F(SettingsFile, AFileFarLargerThanAnySettingsFileIsRefusedByItsSize) {
    const std::string path = Write("huge.dlt", SurveyedImage().Bytes());
    fs::resize_file(path, std::uintmax_t{1} << 30);  // sparse: no room taken
    const std::string before = Describe(f.doc->Setup());
    EXPECT_FALSE(f.doc->OnOpenDocument(path));
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{
                                 "Failed to open document.\n" + path +
                                 ":\nit is too large for a settings file (1073741824 bytes, at "
                                 "most 8388608)."});
    EXPECT_EQ(Describe(f.doc->Setup()), before);
}

// Bytes after the settings are left unread, as they always were, but the surveyor hears of
// them, once the file is open.
TEST_F(SettingsFile, BytesAfterTheSettingsAreLeftAndTold) {
    DocFixture exact;
    exact.doc->OnNewDocument();
    ASSERT_TRUE(exact.doc->OnOpenDocument(Write("exact.dlt", SurveyedImage().Bytes())));
    EXPECT_TRUE(exact.ui.messages.empty());

    const std::string path = Write("tail.dlt", SurveyedImage().Bytes() + "tail");
    ASSERT_TRUE(f.doc->OnOpenDocument(path));
    EXPECT_EQ(f.ui.messages,
              std::vector<std::string>{
                  path + ":\nthe settings were read; the 4 bytes after them were ignored."});
    EXPECT_EQ(Describe(f.doc->Setup()), Describe(exact.doc->Setup()));
}

TEST_F(SettingsFile, ASaveThatCannotBeWrittenSaysSoAndLeavesNoPartialFile) {
    for (const std::string& path : {Path("no-such-folder/survey.dlt"), scratch.Dir().string()}) {
        f.ui.messages.clear();
        EXPECT_FALSE(f.doc->OnSaveDocument(path));
        ASSERT_EQ(f.ui.messages.size(), 1u) << path;
        EXPECT_NE(f.ui.messages[0].find(path), std::string::npos) << f.ui.messages[0];
        EXPECT_TRUE(ScratchDir::Hidden(scratch.Dir()).empty()) << path;
    }
    EXPECT_TRUE(fs::is_directory(scratch.Dir()));
}

// The ports' part drives pseudo-terminals; on Windows the serial layer has tests of its own.
#ifndef _WIN32
bool Soon(CPelmDoc& doc, const std::function<bool(CPelmDoc&)>& condition) {
    return Eventually([&] { return Locked(doc, condition); });
}

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// How many descriptors of this process have the device open.
int OpenCount(const std::string& device) {
    int count = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error) == device) ++count;
    }
    return count;
}

PortSettings OnPort(int number) {
    PortSettings setup;
    setup.m_port = number;
    return setup;
}

// The echo sounder is COM1 and the GPS COM2, both pseudo-terminals. Connecting through the
// settings dialog picks those ports at 19200 and 57600 baud.
class SettingsFilePorts : public SettingsFile {
  protected:
    void SetUp() override {
        SettingsFile::SetUp();
        ClearPortDevicePaths();
        SetPortDevicePath(1, echo.SlavePath());
        SetPortDevicePath(2, gps.SlavePath());
        f.ui.serialDialog = [this](CComms& port) {
            const bool isEcho = &port == &StateOf(*f.doc).m_sounderPort;
            port.m_port = isEcho ? 1 : 2;
            port.m_baudIndex = isEcho ? 4 : 6;
            return true;
        };
        // Depths as plain numbers; position parts gathered by their labels.
        Locked(*f.doc, [](CPelmDoc& d) {
            StateOf(d).m_sounder.m_sounderFormat = 4;
            StateOf(d).m_parser.m_multiPart = true;
        });
    }
    void TearDown() override {
        f.doc.reset();
        ClearPortDevicePaths();
        SettingsFile::TearDown();
    }

    std::ptrdiff_t DepthHints() {
        return Locked(*f.doc, [this](CPelmDoc&) {
            return std::count(f.hints.begin(), f.hints.end(), kHintDepth);
        });
    }

    PseudoTerminal echo;
    PseudoTerminal gps;
};

// The two port blocks that end every file.
std::string PortBlocks(std::array<std::int32_t, 7> echo, std::array<std::int32_t, 7> gps) {
    LittleEndian b;
    for (const std::int32_t item : echo) b.I32(item);
    for (const std::int32_t item : gps) b.I32(item);
    return b.bytes;
}

TEST_F(SettingsFilePorts, AFileSavedWithBothPortsOpenReopensThemWithReaders) {
    f.doc->OnEchoConnect();
    f.doc->OnGpsConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen() && StateOf(*f.doc).m_gpsPort.IsOpen())
        << testing::PrintToString(f.ui.messages);
    const std::string path = Path("ports.dlt");
    ASSERT_TRUE(f.doc->OnSaveDocument(path));
    const std::string saved = ReadAll(path);
    ASSERT_GE(saved.size(), 56u);
    EXPECT_EQ(ToHex(saved.substr(saved.size() - 56)),
              ToHex(PortBlocks({1, 4, 1, 0, 0, 0, 0}, {2, 6, 1, 0, 0, 0, 0})));
    f.doc.reset();  // frees both devices

    DocFixture g;
    Locked(*g.doc, [](CPelmDoc& d) {
        StateOf(d).m_sounder.m_sounderFormat = 4;
        StateOf(d).m_parser.m_multiPart = true;
    });
    ASSERT_TRUE(g.doc->OnOpenDocument(path));
    EXPECT_TRUE(g.ui.messages.empty()) << testing::PrintToString(g.ui.messages);
    EXPECT_EQ(g.ui.serialDialogs, 0);
    EXPECT_EQ(StateOf(*g.doc).m_sounderPort.m_port, 1);
    EXPECT_EQ(StateOf(*g.doc).m_gpsPort.m_port, 2);
    // The line settings in the file reach the devices.
    const termios echoLine = echo.SlaveSettings();
    const termios gpsLine = gps.SlaveSettings();
    EXPECT_EQ(::cfgetispeed(&echoLine), speed_t{B19200});
    EXPECT_EQ(::cfgetispeed(&gpsLine), speed_t{B57600});

    echo.Send("4.25\r\n");
    gps.Send("17=first part\r\n");
    EXPECT_TRUE(Soon(*g.doc, [](CPelmDoc& d) { return StateOf(d).m_depth == 4.25; }));
    EXPECT_TRUE(
        Soon(*g.doc, [](CPelmDoc& d) { return StateOf(d).m_partBuffer == "17=first part"; }));
}

TEST_F(SettingsFilePorts, APortThatCannotOpenIsReportedOnceAndTheOtherOpens) {
    SetPortDevicePath(3, "/nonexistent/pelmlog-tty");
    FileImage image;
    image.echoPort[0] = 3;
    image.gpsPort[0] = 2;
    EXPECT_TRUE(f.doc->OnOpenDocument(Write("ports.dlt", image.Bytes())));
    EXPECT_EQ(f.ui.messages,
              std::vector<std::string>{
                  "Failed to open COM3:\n/nonexistent/pelmlog-tty: No such file or directory"});
    EXPECT_FALSE(StateOf(*f.doc).m_sounderPort.IsOpen());
    EXPECT_EQ(StateOf(*f.doc).m_sounderPort.m_port, 0);
    ASSERT_TRUE(StateOf(*f.doc).m_gpsPort.IsOpen());
    gps.Send("17=first part\r\n");
    EXPECT_TRUE(
        Soon(*f.doc, [](CPelmDoc& d) { return StateOf(d).m_partBuffer == "17=first part"; }));
}

// Opening a file while connected replaces each port's reader: the device is held once and
// read by one reader, and a file that fails to open leaves the connections alone.
TEST_F(SettingsFilePorts, OpeningWhileConnectedNeverLeavesTwoReadersOnAPort) {
    f.doc->ReopenPorts(OnPort(1), OnPort(2));
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen() && StateOf(*f.doc).m_gpsPort.IsOpen())
        << testing::PrintToString(f.ui.messages);
    const int threads = ThreadCount();
    const std::string path = Path("ports.dlt");
    ASSERT_TRUE(f.doc->OnSaveDocument(path));

    // The echo sounder's reader resets the text mode as it leaves; a failed open ends none.
    Locked(*f.doc, [](CPelmDoc& d) { StateOf(d).m_textMode = 2; });
    EXPECT_FALSE(f.doc->OnOpenDocument(Write("cut.dlt", ReadAll(path).substr(0, 100))));
    EXPECT_EQ(f.ui.messages, std::vector<std::string>{kUnexpected});
    EXPECT_EQ(Locked(*f.doc, [](CPelmDoc& d) { return StateOf(d).m_textMode; }), 2);
    f.ui.messages.clear();

    ASSERT_TRUE(f.doc->OnOpenDocument(path));
    ASSERT_TRUE(f.doc->OnOpenDocument(path));
    EXPECT_TRUE(f.ui.messages.empty()) << testing::PrintToString(f.ui.messages);
    EXPECT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen());
    EXPECT_TRUE(StateOf(*f.doc).m_gpsPort.IsOpen());
    EXPECT_EQ(OpenCount(echo.SlavePath()), 1);
    EXPECT_EQ(OpenCount(gps.SlavePath()), 1);
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threads; })) << ThreadCount();

    const std::ptrdiff_t depthHints = DepthHints();
    echo.Send("11.25\r\n12.25\r\n13.25\r\n");
    gps.Send("17=first part\r\n");
    EXPECT_TRUE(Soon(*f.doc, [](CPelmDoc& d) { return StateOf(d).m_depth == 13.25; }));
    EXPECT_EQ(DepthHints() - depthHints, 3);
    EXPECT_TRUE(
        Soon(*f.doc, [](CPelmDoc& d) { return StateOf(d).m_partBuffer == "17=first part"; }));
}

TEST_F(SettingsFilePorts, SavingNeverStartsOrStopsAReader) {
    f.doc->OnEchoConnect();
    ASSERT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen()) << testing::PrintToString(f.ui.messages);
    echo.Send("5.25\r\n");
    ASSERT_TRUE(Soon(*f.doc, [](CPelmDoc& d) { return StateOf(d).m_depth == 5.25; }));
    // A reader leaving would zero the depth and reset the text mode.
    Locked(*f.doc, [](CPelmDoc& d) { StateOf(d).m_textMode = 2; });
    const int threads = ThreadCount();

    const std::string saved = SaveAndRead(f);
    ASSERT_GE(saved.size(), 56u);
    EXPECT_EQ(ToHex(saved.substr(saved.size() - 56)),
              ToHex(PortBlocks({1, 4, 1, 0, 0, 0, 0}, {0, 3, 1, 0, 0, 0, 0})));
    EXPECT_TRUE(f.ui.messages.empty()) << testing::PrintToString(f.ui.messages);
    EXPECT_TRUE(StateOf(*f.doc).m_sounderPort.IsOpen());
    EXPECT_FALSE(StateOf(*f.doc).m_gpsPort.IsOpen());
    EXPECT_EQ(ThreadCount(), threads);
    EXPECT_EQ(OpenCount(echo.SlavePath()), 1);
    EXPECT_EQ(OpenCount(gps.SlavePath()), 0);
    Locked(*f.doc, [](CPelmDoc& d) {
        EXPECT_EQ(StateOf(d).m_textMode, 2);
        EXPECT_EQ(StateOf(d).m_depth, 5.25);
    });

    echo.Send("6.25\r\n");
    EXPECT_TRUE(Soon(*f.doc, [](CPelmDoc& d) { return StateOf(d).m_depth == 6.25; }));
}
#endif

}  // namespace
}  // namespace pelm::test
