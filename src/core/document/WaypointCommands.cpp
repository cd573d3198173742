#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "document/PlainFile.h"
#include "document/WaypointFile.h"
#include "parse/NumberScan.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// A waypoint name is read into a buffer of 100 characters; the rest of a longer one is dropped.
constexpr std::size_t kMaxNameLength = 99;

// Qt's file dialog takes a suggested name as a name, not as a pattern, so none is suggested:
// the filter already shows the waypoint files.
FileChoice WaypointFileChoice() {
    FileChoice choice;
    choice.filter = "WayPoint files (*.xyz);;All Files (*)";
    choice.defaultExtension = "xyz";
    return choice;
}

constexpr const char* kNotOnTheGlobe =
    "A waypoint needs a longitude of at most 180 degrees and a latitude of at most 90 degrees.";

// Grid values beyond this are no survey's; see IsWaypointPosition.
constexpr double kMaxGridValue = 1e9;

// A line read as "%lf%lf%s": X, Y and the first word after them, if any. Nothing for a line
// without two numbers that place a waypoint. Only the space separates words: every other
// control byte ended the line.
std::optional<FileWaypoint> ScanWaypointLine(std::string_view line, bool geographic) {
    FileWaypoint waypoint;
    std::size_t pos = 0;
    if (!ScanReal(line, pos, waypoint.x) || !ScanReal(line, pos, waypoint.y) ||
        !IsWaypointPosition(waypoint.x, waypoint.y, geographic)) {
        return std::nullopt;
    }
    const std::size_t start = line.find_first_not_of(' ', pos);
    if (start != std::string_view::npos) {
        const std::size_t end = line.find(' ', start);
        const std::size_t length = (end == std::string_view::npos ? line.size() : end) - start;
        waypoint.name = line.substr(start, std::min(length, kMaxNameLength));
    }
    return waypoint;
}

// Reads every complete line of a waypoint file; false with the message naming the file when
// it cannot be read.
bool ReadWaypointFile(const std::string& path, bool geographic,
                      std::vector<FileWaypoint>& waypoints, std::string& error) {
    std::string line;
    return ReadRegularFile(
        path,
        [&](std::string_view block) {
            ParseWaypointBytes(block, geographic, line, waypoints);
            return true;
        },
        error);
}

}  // namespace

bool IsWaypointPosition(double x, double y, bool geographic) {
    // Written so that a value that is not a number fails too.
    if (geographic) return std::fabs(x) <= 180.0 && std::fabs(y) <= 90.0;
    return std::fabs(x) <= kMaxGridValue && std::fabs(y) <= kMaxGridValue;
}

void ParseWaypointBytes(std::string_view bytes, bool geographic, std::string& line,
                        std::vector<FileWaypoint>& waypoints) {
    for (const char byte : bytes) {
        if (static_cast<signed char>(byte) > 31) {
            line.push_back(byte);
            continue;
        }
        if (std::optional<FileWaypoint> waypoint = ScanWaypointLine(line, geographic)) {
            waypoints.push_back(std::move(*waypoint));
        }
        line.clear();
    }
}

void CPelmDoc::OnWaypointLoad() {
    const std::optional<std::string> chosen = m_ui.ChooseOpenFile(WaypointFileChoice());
    if (!chosen) return;
    // The whole file is read before the store is touched: a file that cannot be read, or that
    // fails halfway, leaves the waypoints as they were.
    bool geographic = false;
    {
        auto lock = Lock();
        geographic = m_parser.m_geographic;
    }
    std::vector<FileWaypoint> waypoints;
    std::string error;
    if (!ReadWaypointFile(*chosen, geographic, waypoints, error)) {
        m_ui.ShowMessage(error);
        return;
    }
    auto lock = Lock();
    m_points.ClearWaypoints();
    for (FileWaypoint& waypoint : waypoints) {
        m_points.AddWaypoint(waypoint.x, waypoint.y, geographic);
        m_points.m_names.push_back(std::move(waypoint.name));
    }
    UpdateAllViews(kHintPoints);
}

void CPelmDoc::OnWaypointEnter() {
    WaypointEntry entry;
    if (!m_ui.RunEnterWaypointDialog(entry)) return;
    // The entry is in degrees. The dialog keeps them on the globe; this guards the store
    // against any other answer.
    if (!IsWaypointPosition(entry.x, entry.y, true)) {
        m_ui.ShowMessage(kNotOnTheGlobe);
        return;
    }
    auto lock = Lock();
    m_points.AddWaypoint(entry.x, entry.y, m_parser.m_geographic);
    m_points.Fit();
    m_points.m_names.push_back(entry.name);
    UpdateAllViews(kHintPosition);
}

void CPelmDoc::OnWaypointMark() {
    std::vector<std::string> names;
    int from = -1;
    int to = -1;
    {
        auto lock = Lock();
        names = m_points.m_names;
        from = m_points.m_nFrom;
        to = m_points.m_nTo;
    }
    if (!m_ui.RunSelectWaypointDialog(names, from, to)) return;
    auto lock = Lock();
    m_points.m_nFrom = from;
    m_points.m_nTo = to;
    // A leg without a To, or from a waypoint to itself, is dropped here down to its To.
    m_points.SelectLeg();
    UpdateAllViews(kHintPosition);
}

void CPelmDoc::OnWaypointSave() {
    const std::optional<std::string> chosen = m_ui.ChooseSaveFile(WaypointFileChoice());
    if (!chosen) return;
    std::string bytes;
    {
        auto lock = Lock();
        for (int i = 0; i < m_points.WaypointCount(); ++i) bytes += m_points.WaypointLine(i);
    }
    // Written in one step: a failed save leaves the old waypoint file whole.
    std::string error;
    if (!ReplaceFile(*chosen, bytes, error)) m_ui.ShowMessage(error);
}

void CPelmDoc::OnWaypointClear() {
    auto lock = Lock();
    m_points.ClearWaypoints();
    UpdateAllViews(kHintPoints);
}

}  // namespace pelm
