/*
 * Holds the survey document's state and the commands that change it, shared by the user-interface
 * thread and one reader thread per open port, each taking the lock only for a quick change.
 * Readers report lost devices by queueing notices under the lock. The user-interface thread shows
 * those notices at each frame tick, and that tick also drives test data, view hints and the log's
 * sync outside the lock. The connect and reopen commands close a port and wait for its reader
 * before opening it again. Snapshot and its kin copy state under one lock so the screens read
 * consistent values.
 */
#include "document/PelmDoc.h"

#include <algorithm>

#include "document/Hints.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm {

// Both ports share the same user interface, clock and serial devices, and the record starts
// stamped with the clock's current UTC time.
DocumentState::DocumentState(const DocServices& services)
    : m_sounderPort(services.ui, services.clock, services.serialDevices()),
      m_gpsPort(services.ui, services.clock, services.serialDevices()),
      m_pRecord(std::make_unique<CPelmData>(services.clock.UtcNow())),
      m_depthColours(EchogramPalette()) {}

CPelmDoc::CPelmDoc(const DocServices& services)
    : DocumentState(services),
      m_ui(services.ui),
      m_clock(services.clock),
      m_network(services.network),
      m_updateAllViews(services.updateAllViews),
      m_onReading(services.onReading),
      m_makeLogFile(services.makeLogFile) {
    CreateDgramSocket(kDefaultDatagramPort);
    m_sounderPort.SetName("Echo Sounder");
    m_gpsPort.SetName("GPS");
    // A reader that finds its device gone calls these; OnDeviceLost only queues text under the
    // lock, and ShowPortNotices raises it later on the user-interface thread.
    m_sounderPort.SetLostListener([this] { OnDeviceLost(NoticeTopic::Sounder); });
    m_gpsPort.SetLostListener([this] { OnDeviceLost(NoticeTopic::Gps); });
}

namespace {

// Any topic other than Sounder is named as the GPS.
const char* InstrumentName(NoticeTopic topic) {
    return topic == NoticeTopic::Sounder ? "echo sounder" : "GPS";
}

}  // namespace

// The port number is read atomically and the device path is found before the lock is taken, so
// only the push happens under it. For example, a sounder on port 3 queues "The echo sounder on
// COM3 (path) has gone." followed by the reopen line.
void CPelmDoc::OnDeviceLost(NoticeTopic topic) {
    const CComms& port = topic == NoticeTopic::Sounder ? m_sounderPort : m_gpsPort;
    const int number = port.m_port.load();
    if (number == 0) return;  // closed meanwhile: nothing left to tell
    const std::string device = port.DevicePath(number);
    auto lock = Lock();
    m_portNotices.push_back(
        {topic, "The " + std::string(InstrumentName(topic)) + " on COM" + std::to_string(number) +
                    " (" + device + ") has gone.\nThe port is reopened as soon as it is back."});
}

// Only a sounding raises the echo accepted count; any other kind is treated as a fix and only
// stamps the fix tick. The reading is then kept as the last of its kind for Snapshot, and the
// listener is told last.
void CPelmDoc::ReadingAccepted(const Reading& reading) {
    if (reading.kind == Reading::Kind::Sounding) {
        ++m_status.echo.accepted;
        m_status.depthSeen = true;
        m_status.lastDepthTick = m_clock.TickCount();
    } else {
        m_status.fixSeen = true;
        m_status.lastFixTick = m_clock.TickCount();
    }
    (reading.kind == Reading::Kind::Sounding ? m_lastSounding : m_lastFix) = reading;
    if (m_onReading) m_onReading(reading);
}

void CPelmDoc::ShowPortNotices() {
    std::vector<std::pair<NoticeTopic, std::string>> notices;
    {
        auto lock = Lock();
        // Swapping takes every queued notice at once, so readers can keep queueing while the
        // notices are raised without the lock.
        notices.swap(m_portNotices);
    }
    for (const auto& [topic, text] : notices) {
        m_ui.RaiseNotice(topic, text);
        // Records which topics have a notice up, so the loop below knows which ones to end.
        m_noticeShown[static_cast<std::size_t>(topic)] = true;
    }
    // A device back, or its port closed by the surveyor, ends its notice.
    for (const NoticeTopic topic : {NoticeTopic::Sounder, NoticeTopic::Gps}) {
        const CComms& port = topic == NoticeTopic::Sounder ? m_sounderPort : m_gpsPort;
        bool& shown = m_noticeShown[static_cast<std::size_t>(topic)];
        // A notice stays up while its port still reports Lost; it ends once the device is back or
        // the port is closed.
        if (!shown || port.Lost()) continue;
        shown = false;
        const int number = port.m_port.load();
        // A closed port (number 0) ends its notice with empty text; an open one says, for example,
        // "The GPS on COM4 is back."
        m_ui.EndNotice(topic, number == 0 ? std::string()
                                          : "The " + std::string(InstrumentName(topic)) +
                                                " on COM" + std::to_string(number) + " is back.");
    }
}

// The socket and ports are torn down under the lock, so no reader is in the middle of handling a
// line when its port closes.
CPelmDoc::~CPelmDoc() {
    {
        auto lock = Lock();
        m_pDgramSocket.reset();
        m_sounderPort.Close();
        m_gpsPort.Close();
    }
    // Closing released the readers; they finish their last line under the lock, so they are
    // awaited without it, and nothing they use goes before they have left.
    WaitForEchoReader();
    WaitForGpsReader();
    auto lock = Lock();
    // Runs only after both readers have left, so no reader can append to the log or the record as
    // they go.
    CloseLogLocked();
    m_pRecord.reset();
}

void CPelmDoc::UpdateAllViews(int hint) {
    if (m_updateAllViews) m_updateAllViews(hint);
}

// Closing the ports and clearing both idle flags means any sounder line still reaching
// OnSounderLine is dropped. The reset also clears the parser's part buffer, so no half-joined
// multi-part sentence carries over.
bool CPelmDoc::OnNewDocument() {
    auto lock = Lock();
    m_depthColours = EchogramPalette();
    m_nDepthCount = 0;
    m_nPosCount = 0;
    m_strLogFile.clear();
    m_bLogging = false;

    m_parser = PositionSettings::NewDocument();
    m_partBuffer.clear();

    // This also raises the file track's generation and starts a new fix feed session.
    ClearPointsLocked();
    m_depthText = "no depth seen";
    m_positionText = "no position seen";

    m_sounderIndex = 0;
    m_depthHandlerIdle = false;
    m_gpsHandlerIdle = false;
    m_depth = m_heave = m_pitch = m_roll = 0.0;
    m_testData = false;

    m_sounderPort.Close();
    m_gpsPort.Close();

    m_wEventNo = 0;

    UpdateAllViews(kHintRedrawAll);
    return true;
}

// The timeouts fall by one on each tick, and OnGpsLine shows the timed-out text once the position
// timeout is below 0. At tick 200 with a sample period of 8: 200 % 10 sets the second mark, 200 %
// 100 then replaces it with the ten-second mark, and 200 % 8 adds the sample bit.
void CPelmDoc::OnFrameTick() {
    auto lock = Lock();
    --m_positionTimeout;
    --m_depthTimeout;
    ++m_tickCount;
    Beeps beeps;
    if (m_tickCount % 10 == 0) {
        m_updateHint = kHintSecondMark;
        // A test line is taken as a line of the sounder, so its soundings are never more than
        // its lines.
        if (m_testData) beeps = TakeSounderLine(MakeTestDepthLine());
    }
    if (m_tickCount % 100 == 0) m_updateHint = kHintTenSecondMark;
    // A period of 0 is skipped, which avoids a modulo by zero.
    if (m_samplePeriod != 0 && m_tickCount % m_samplePeriod == 0) m_updateHint |= kHintSample;
    if (m_updateHint != 0) UpdateAllViews(m_updateHint);
    // The hint is cleared after it is sent, so any bits set since the last tick go out once.
    m_updateHint = 0;
    const bool syncDue = m_tickCount % 10 == 0;
    // Beeps, the sync and the notices run without the lock; SyncLog must be called without holding
    // it.
    lock.unlock();
    Sound(beeps);
    // At most the last second of records is lost to a power cut.
    if (syncDue) SyncLog();
    ShowLogFailure();
    ShowPortNotices();
    ShowLineCallouts();
}

// This toggles the port. An open port is closed under the lock and its depth zeroed. A closed port
// waits for its old reader, runs the configure step, and then starts a reader.
void CPelmDoc::OnEchoConnect() {
    if (m_sounderPort.IsOpen()) {
        auto lock = Lock();
        m_sounderPort.Close();
        m_depth = 0.0;
        // No last depth shown as if it were current.
        m_depthText = "no depth: echo sounder disconnected";
        m_depthHandlerIdle = false;
        UpdateAllViews(kHintEchoDisconnected);
        return;
    }
    // The port's last reader leaves before the port can open again.
    WaitForEchoReader();
    // The settings dialog is modal: the readers go on while the surveyor chooses.
    m_sounderPort.Configure();
    // Set before the reader starts, so that its very first line is handled.
    {
        auto lock = Lock();
        // The idle flag is set only when Configure actually opened the port, so a cancelled or
        // failed open leaves sounder lines ignored.
        m_depthHandlerIdle = m_sounderPort.IsOpen();
    }
    StartEchoReaderThread();
}

// This mirrors OnEchoConnect, except that disconnecting only replaces the position text and leaves
// the last values alone.
void CPelmDoc::OnGpsConnect() {
    if (m_gpsPort.IsOpen()) {
        auto lock = Lock();
        m_gpsPort.Close();
        m_gpsHandlerIdle = false;
        m_positionText = "no position: GPS disconnected";
        UpdateAllViews(kHintPosition);
        return;
    }
    WaitForGpsReader();
    m_gpsPort.Configure();
    {
        auto lock = Lock();
        m_gpsHandlerIdle = m_gpsPort.IsOpen();
    }
    StartGpsReaderThread();
}

void CPelmDoc::ReopenPorts(const PortSettings& echo, const PortSettings& gps) {
    {
        auto lock = Lock();
        m_sounderPort.Close();
        m_gpsPort.Close();
    }
    WaitForEchoReader();
    WaitForGpsReader();
    // Both ports open before either reader starts; failure messages are shown without the lock.
    const auto reopen = [](CComms& port, const PortSettings& setup) {
        port.TakeLineSettings(setup);
        if (setup.m_port <= 0) return false;
        port.m_port = setup.m_port;
        if (port.Open()) return true;
        port.m_port = 0;
        return false;
    };
    const bool echoOpen = reopen(m_sounderPort, echo);
    const bool gpsOpen = reopen(m_gpsPort, gps);
    if (echoOpen) {
        {
            auto lock = Lock();
            m_depthHandlerIdle = true;
        }
        StartEchoReaderThread();
    }
    if (gpsOpen) {
        {
            auto lock = Lock();
            m_gpsHandlerIdle = true;
        }
        StartGpsReaderThread();
    }
}

void CPelmDoc::OnTextMode(int mode) {
    auto lock = Lock();
    m_textMode = mode;
}

void CPelmDoc::OnGpsClear() {
    auto lock = Lock();
    ClearPointsLocked();
    UpdateAllViews(kHintPoints);
}

void CPelmDoc::OnDebug() {
    auto lock = Lock();
    m_debug = !m_debug;
}

void CPelmDoc::SampleSlower() {
    auto lock = Lock();
    // With the period at 1, slower gives 2, 4 and then 8 and stops there; faster halves it back
    // down to 1.
    if (m_samplePeriod < 8) m_samplePeriod *= 2;
}

void CPelmDoc::SampleFaster() {
    auto lock = Lock();
    if (m_samplePeriod > 1) m_samplePeriod /= 2;
}

void CPelmDoc::SetRefuseBadChecksums(bool refuse) {
    auto lock = Lock();
    m_refuseBadChecksums = refuse;
}

DocSnapshot CPelmDoc::Snapshot() const {
    auto lock = Lock();
    DocSnapshot s;
    s.depth = m_depth;
    s.heave = m_heave;
    s.pitch = m_pitch;
    s.roll = m_roll;
    s.qa = m_qa;
    s.depthText = m_depthText;
    s.positionText = m_positionText;
    s.textMode = m_textMode;
    s.depthCount = m_nDepthCount;
    s.positionCount = m_nPosCount;
    s.lines = m_lines.Status();
    s.tickCount = m_tickCount;
    s.samplePeriod = m_samplePeriod;
    s.logFile = m_strLogFile;
    s.logOpen = m_pLogFile != nullptr;
    s.logging = m_bLogging;
    s.replay = m_bReplay;
    s.replayRunning = m_bReplayRunning;
    s.testData = m_testData;
    s.debug = m_debug;
    s.refuseBadChecksums = m_refuseBadChecksums;
    s.geographic = m_parser.m_geographic;
    s.gpsStartId = m_parser.m_startId;
    // For each port, open is derived from its number being above 0, not from IsOpen, so the
    // snapshot agrees with the number it reports.
    for (auto [port, view] : {std::pair{&m_sounderPort, &s.sounder}, {&m_gpsPort, &s.gps}}) {
        view->number = port->m_port.load();
        view->open = view->number > 0;
        view->lost = port->Lost();
    }
    s.pointCount = m_points.GetSize();
    s.waypointCount = m_points.WaypointCount();
    s.hasWaypointNames = !m_points.m_names.empty();
    s.hasToWaypoint = m_points.HasToWaypoint();
    s.status = m_status;
    s.lastSounding = m_lastSounding;
    s.lastFix = m_lastFix;
    return s;
}

DepthColours CPelmDoc::Colours() const {
    auto lock = Lock();
    return m_depthColours;
}

WaypointList CPelmDoc::Waypoints() const {
    auto lock = Lock();
    WaypointList list;
    list.geographic = m_points.m_bGeo;
    // The count is bounded by both the waypoint count and the store's size, and clamped at 0 for
    // the reserve.
    const int count = std::min(m_points.WaypointCount(), m_points.GetSize());
    list.points.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const CxyzData& p = m_points.GetAt(i);
        list.points.push_back({p.m_x, p.m_y});
        const auto at = static_cast<std::size_t>(i);
        // Missing names are padded with empty strings so names and points stay the same length: 3
        // waypoints with 1 name give {name0, "", ""}.
        list.names.push_back(at < m_points.m_names.size() ? m_points.m_names[at] : std::string());
    }
    list.from = m_points.m_nFrom;
    list.to = m_points.m_nTo;
    list.leg = m_points.m_bLeg;
    list.fileTrackGeneration = m_fileTrack.generation;
    return list;
}

FileTrack CPelmDoc::LoadedTrack() const {
    auto lock = Lock();
    return m_fileTrack;
}

FeedBatch CPelmDoc::FixesSince(std::uint32_t session, std::uint64_t serial) const {
    auto lock = Lock();
    return m_fixFeed.Since(session, serial);
}

// The store and the feed receive the same fix, so FixesSince follows the store's track; the caller
// holds the lock.
void CPelmDoc::AddTrackPoint(const TrackFix& fix, bool geographic) {
    m_points.AddTrackPoint(fix, geographic);
    m_fixFeed.Add({fix, geographic});
}

void CPelmDoc::ClearPointsLocked() {
    m_points.ClearAll();
    m_fileTrack.points.clear();
    m_fileTrack.depthCodes.clear();
    // The generation rises on each clear, so a FileTrack copied earlier carries a lower generation
    // than the current one.
    ++m_fileTrack.generation;
    m_fixFeed.NewSession();
}

}  // namespace pelm
