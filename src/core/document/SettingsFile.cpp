#include "document/SettingsFile.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "document/Archive.h"
#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "document/PlainFile.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

constexpr ArchiveClass kPointClass{"CxyzData", 1};
// A point's class tag and fields take at least this many bytes.
constexpr std::size_t kArchivedPointSize = 2 + 26;

void ExchangePoint(CArchive& ar, CxyzData& point) {
    ar.Exchange(point.m_x);
    ar.Exchange(point.m_y);
    ar.Exchange(point.m_depthCode);
    ar.Exchange(point.m_pt.x);
    ar.Exchange(point.m_pt.y);
    ar.Exchange(point.m_flag);
}

// The point store: its points, each with its class tag, then the waypoint count, the leg
// (To, then From) and the waypoint names.
void ExchangePoints(CArchive& ar, CxyzArray& store) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(store.GetSize()));
        for (int i = 0; i < store.GetSize(); ++i) {
            ar.WriteObjectTag(kPointClass);
            CxyzData point = store.GetAt(i);
            ExchangePoint(ar, point);
        }
        ar.WriteInt(store.m_nWaypoints);
        ar.WriteInt(store.m_nTo);
        ar.WriteInt(store.m_nFrom);
        ar.WriteCount(static_cast<std::uint32_t>(store.m_names.size()));
        for (const std::string& name : store.m_names) ar.WriteString(name);
        return;
    }
    const std::uint32_t count = ar.ReadCount();
    ar.RequireRoom(count, kArchivedPointSize);
    std::deque<CxyzData> points(count);
    for (CxyzData& point : points) {
        ar.ReadObjectTag(kPointClass);
        ExchangePoint(ar, point);
    }
    const int waypoints = ar.ReadInt();
    const int to = ar.ReadInt();
    const int from = ar.ReadInt();
    const std::uint32_t nameCount = ar.ReadCount();
    // Every waypoint has its name: a store without that pairing is not one this logger wrote.
    if (waypoints < 0 || static_cast<std::uint32_t>(waypoints) > count ||
        nameCount != static_cast<std::uint32_t>(waypoints)) {
        throw ArchiveError("Unexpected file format.");
    }
    ar.RequireRoom(nameCount, 1);
    std::vector<std::string> names(nameCount);
    for (std::string& name : names) name = ar.ReadString();
    if (!store.TakeLoaded(std::move(points), waypoints, to, from, std::move(names))) {
        throw std::invalid_argument("Encountered an improper argument.");
    }
}

// A port: its number, then its line settings as indexes into the dialog's lists.
void ExchangePort(CArchive& ar, PortSettings& port) {
    for (int* item : {&port.m_port, &port.m_baudIndex, &port.m_timeoutIndex, &port.m_parityIndex,
                      &port.m_flowIndex, &port.m_stopIndex, &port.m_dataIndex}) {
        ar.Exchange(*item);
    }
}

}  // namespace

void SurveySetup::Serialize(CArchive& ar) {
    PositionSettings& p = parser;
    ar.Exchange(p.m_formatDescription);
    ar.Exchange(p.m_startId);
    ar.Exchange(p.m_endId);
    ar.Exchange(p.m_xField);
    ar.Exchange(p.m_yField);
    ar.Exchange(p.m_zField);
    ar.Exchange(p.m_geographic);
    ar.Exchange(p.m_useElevation);
    ar.Exchange(p.m_minValues);
    ar.Exchange(p.m_minLength);
    ar.Exchange(p.m_nReserved);
    ar.Exchange(p.m_minQa);
    ar.Exchange(p.m_idFlags);
    for (int* edge : {&p.m_limits.left, &p.m_limits.top, &p.m_limits.right, &p.m_limits.bottom}) {
        ar.Exchange(*edge);
    }
    ar.Exchange(dgram.m_nSocketPort);
    ar.Exchange(sounder.m_qaThreshold);
    ar.Exchange(sounder.m_soundVelocity);
    ExchangePoints(ar, points);
    ExchangePort(ar, echoPort);
    ExchangePort(ar, gpsPort);
}

namespace {

std::string TooLarge(const std::string& path, std::uintmax_t size) {
    return "Failed to open document.\n" + path + ":\nit is too large for a settings file (" +
           std::to_string(size) + " bytes, at most " + std::to_string(kMaxSettingsFileSize) + ").";
}

}  // namespace

bool ReadSettingsFile(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    // The size first, so a huge file costs no time or memory; anything that has none (a FIFO)
    // is refused by the reading.
    std::error_code ignored;
    if (const std::uintmax_t size = std::filesystem::file_size(path, ignored);
        !ignored && size > kMaxSettingsFileSize) {
        error = TooLarge(path, size);
        return false;
    }
    bool tooLarge = false;
    // A file that grows while it is read is cut off at the bound all the same.
    const bool read = ReadRegularFile(
        path,
        [&](std::string_view block) {
            bytes.append(block);
            tooLarge = bytes.size() > kMaxSettingsFileSize;
            return !tooLarge;
        },
        error);
    if (tooLarge) error = TooLarge(path, bytes.size());
    return read && !tooLarge;
}

bool LoadSettingsFile(const std::string& path, SurveySetup& setup, std::string& error,
                      std::string& notice) {
    notice.clear();
    std::string bytes;
    if (!ReadSettingsFile(path, bytes, error)) return false;
    CArchive ar(bytes);
    try {
        setup.Serialize(ar);
    } catch (const ArchiveError& e) {
        error = e.what();
        return false;
    } catch (const std::exception&) {
        error = "Failed to open document.";
        return false;
    }
    if (ar.Remaining() > 0) {
        notice = path + ":\nthe settings were read; the " + std::to_string(ar.Remaining()) +
                 " bytes after them were ignored.";
    }
    return true;
}

SurveySetup CPelmDoc::Setup() {
    auto lock = Lock();
    SurveySetup setup{m_parser,         m_sounder, m_dgram, m_points, m_sounderPort.Setup(),
                      m_gpsPort.Setup()};
    return setup;
}

void CPelmDoc::Serialize(CArchive& ar) {
    SurveySetup setup = Setup();
    setup.Serialize(ar);
    if (ar.IsLoading()) TakeSetup(setup);
}

void CPelmDoc::TakeSetup(SurveySetup& setup) {
    {
        auto lock = Lock();
        m_parser = setup.parser;
        m_sounder = setup.sounder;
        m_points = std::move(setup.points);
        m_dgram = setup.dgram;
        // The track points come after the waypoints.
        m_fileTrack.geographic = m_points.m_bGeo;
        m_fileTrack.points.clear();
        m_fileTrack.depthCodes.clear();
        for (int i = std::max(m_points.WaypointCount(), 0); i < m_points.GetSize(); ++i) {
            const CxyzData& p = m_points.GetAt(i);
            m_fileTrack.points.push_back({p.m_x, p.m_y});
            m_fileTrack.depthCodes.push_back(p.m_depthCode);
        }
        ++m_fileTrack.generation;
    }
    // The readers start last, once every setting is in place.
    ReopenPorts(setup.echoPort, setup.gpsPort);
    auto lock = Lock();
    UpdateAllViews(kHintRedrawAll);
}

bool CPelmDoc::OnOpenDocument(const std::string& path) {
    // The whole file is read before any of it is used: a bad file changes nothing.
    SurveySetup setup = Setup();
    std::string error;
    std::string notice;
    if (!LoadSettingsFile(path, setup, error, notice)) {
        m_ui.ShowMessage(error);
        return false;
    }
    TakeSetup(setup);
    if (!notice.empty()) m_ui.ShowMessage(notice);
    return true;
}

bool CPelmDoc::OnSaveDocument(const std::string& path) {
    // The set-up is copied under the lock; the file is written without it.
    CArchive ar;
    try {
        Serialize(ar);
    } catch (const std::exception&) {
        m_ui.ShowMessage("Failed to save document.");
        return false;
    }
    std::string error;
    if (!ReplaceFile(path, ar.Bytes(), error)) {
        m_ui.ShowMessage(error);
        return false;
    }
    return true;
}

}  // namespace pelm
