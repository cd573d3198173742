#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comms/Comms.h"
#include "display/DepthColours.h"
#include "display/XyzArray.h"
#include "document/DatagramSettings.h"
#include "document/DatagramSocket.h"
#include "document/LogFile.h"
#include "document/NmeaDepth.h"
#include "document/PelmData.h"
#include "document/Reading.h"
#include "document/SettingsFile.h"
#include "document/SurveyStatus.h"
#include "parse/PositionSettings.h"
#include "parse/SounderSettings.h"

namespace pelm {

// The position text while no fix has come for too long.
constexpr const char* kPositionTimedOut = "Position T/Out";

class CArchive;
class Clock;
class UserInterface;

// What the document needs from the machine it runs on. All references outlive the document.
struct DocServices {
    UserInterface& ui;
    Clock& clock;
    DatagramNetwork& network;
    SerialDeviceFactory serialDevices;
    // Called from any thread; the views receive the hint on the user-interface thread in order.
    std::function<void(int hint)> updateAllViews;
    // Makes the log file object; the portable one (no exclusive open, no device flush) if unset.
    LogFileFactory makeLogFile = nullptr;
    // Hears every sounding and fix accepted; nobody if unset.
    ReadingListener onReading = nullptr;
};

// The single survey document: acquisition state, parser settings, modes, the current record,
// the log file, the datagram socket and the point store. The user-interface thread and one
// reader thread per open port share it; whoever touches shared state holds Lock().
class CPelmDoc {
  public:
    explicit CPelmDoc(const DocServices& services);
    ~CPelmDoc();
    CPelmDoc(const CPelmDoc&) = delete;
    CPelmDoc& operator=(const CPelmDoc&) = delete;

    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(m_docLock); }

    Clock& GetClock() { return m_clock; }

    // Lifecycle and per-tick work.
    bool OnNewDocument();
    // The settings file. Open and save tell the surveyor why they failed and return false;
    // a file that fails to open changes nothing. Call on the user-interface thread without
    // holding Lock().
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    // Stores the set-up, or loads one and takes it up: ports reopened, readers started last.
    // Loading throws ArchiveError or std::invalid_argument on a file that cannot be used.
    void Serialize(CArchive& ar);
    // The set-up as it stands, copied under the lock.
    SurveySetup Setup();
    // Takes a whole set-up in one step under the lock, then reopens the ports it names.
    void TakeSetup(SurveySetup& setup);
    void OnFrameTick();
    void UpdateAllViews(int hint);

    // Connections and modes.
    void OnEchoConnect();
    void OnGpsConnect();
    // Opens each port as its set-up names it, as a loaded settings file does, and starts the
    // reader of each port that opened with its idle flag set, so its first lines are handled.
    // A port that fails shows its message and is left with number 0. Open ports are closed and
    // their readers awaited first: a port is never opened twice nor read by two readers. Call
    // on the user-interface thread without holding Lock().
    void ReopenPorts(const PortSettings& echo, const PortSettings& gps);
    void OnTextMode(int mode);
    void OnGpsClear();
    void OnDebug();
    void OnTestData();

    // Settings dialogs: each edits a copy, taken whole on OK.
    void OnGpsParser();
    void OnSounderProperties();

    // Waypoint commands of File > WayPoints.
    void OnWaypointLoad();
    void OnWaypointEnter();
    void OnWaypointMark();
    void OnWaypointSave();
    void OnWaypointClear();
    // Waits until the port's last reader has left its loop. Call with the port closed and
    // without holding Lock(): the reader takes the lock to finish its last line.
    void WaitForEchoReader();
    void WaitForGpsReader();

    // Line handling. Each reader hands every line it reads to its port's entry, under
    // Lock(): the line is counted, checked and handled, or refused with its reason.
    void OnSounderLine(const std::string& line);
    void OnGpsLine(std::string line);
    void OnDepthString(const std::string& line);
    int ParsePosition(const std::string& line);
    void ShowParseResult(int code, const std::string& line);
    std::string MakeTestDepthLine();

    // Log and datagrams.
    void OnLogFilename();
    // Opens the log as LogFilename does once the surveyor has said yes: exclusively, keeping
    // the records it holds. False, after saying why, when it cannot be opened.
    bool OpenLog(const std::string& path);
    void OnLogging();
    void OnExport();
    void OnEvent();
    void CloseLog();
    void ReplayStep();
    // Shows a log failure met on any thread; on the user-interface thread, without the lock.
    void ShowLogFailure();
    // Shows, once each, the ports whose devices went away; same thread, same rule.
    void ShowPortNotices();
    // The sync a reader found due while handling its line; called without holding Lock().
    void SyncLogIfDue();
    void CreateDgramSocket(int port);
    void SendDatagram(const std::string& text);
    // Also sends each sounding's depth as NMEA DPT and DBT sentences to the target, for chart
    // plotters, apart from the sounding datagram. False, after saying why, when no socket opens.
    bool OpenNmeaDepth(const NmeaDepthTarget& target);

    // The text a text-mode view shows.
    const std::string& DisplayText() const {
        return m_textMode == 0 ? m_positionText : m_depthText;
    }

    // Acquisition, timing and modes.
    CComms m_sounderPort;
    CComms m_gpsPort;
    bool m_depthHandlerIdle = false;
    bool m_gpsHandlerIdle = false;
    int m_tickCount = 0;
    int m_samplePeriod = 4;
    int m_updateHint = 0;
    int m_positionTimeout = 500;
    int m_depthTimeout = 500;
    bool m_testData = false;
    bool m_debug = false;
    int m_textMode = 1;
    int m_nDepthCount = 0;
    int m_nPosCount = 0;

    // Current depth reading and status texts.
    double m_depth = 0.0;
    double m_heave = 0.0;
    double m_pitch = 0.0;
    double m_roll = 0.0;
    int m_qa = 0;
    int m_sounderIndex = 0;
    double m_sounderAux = 0.0;
    int m_sounderStatus = 0;
    std::string m_depthText;
    std::string m_positionText;

    // Settings: each taken whole, under the lock, from a dialog, a settings file or the
    // command line.
    SounderSettings m_sounder;
    PositionSettings m_parser;
    DatagramSettings m_dgram;

    // A multi-part position sentence as far as it has come.
    std::string m_partBuffer;

    // Log, record, events and datagrams.
    std::string m_strLogFile;
    std::unique_ptr<CLogFile> m_pLogFile;
    bool m_bLogging = false;
    bool m_bReplay = false;
    bool m_bReplayRunning = false;
    std::unique_ptr<CPelmData> m_pRecord;
    std::uint16_t m_wEventNo = 0;
    std::unique_ptr<DatagramSocket> m_pDgramSocket;
    int m_nSocketErrors = 0;
    // Where the NMEA depth sentences go; port 0 while there is no such output.
    NmeaDepthTarget m_nmeaDepth;
    std::unique_ptr<DatagramSocket> m_pNmeaSocket;

    // Display.
    CxyzArray m_points;
    DepthColours m_depthColours{};

    // How the instruments are doing, for the status panel.
    SurveyStatus m_status;
    // Sentences whose NMEA checksum does not match are refused on both ports, on request.
    bool m_refuseBadChecksums = false;

  private:
    // What handling a sounding leaves for the surveyor's ears once the lock is released.
    struct SoundingOutcome {
        bool sendRefused = false;
        bool debugBeep = false;
    };
    // A position sentence the sounder passed on goes to the position parser; false for any
    // other line.
    bool PassedThroughAsPosition(const std::string& line);
    // The depth of a sounder line, out to the datagram, the texts, the record and the log.
    SoundingOutcome TakeDepthLine(const std::string& line);
    // The depth text of the sounding taken; true when it asks for the debug beep.
    bool ShowDepthText(const std::string& line);
    // The sounding into the record, the listeners, the log and the views.
    void LogSounding();
    void StartEchoReaderThread();
    void StartGpsReaderThread();
    // A reader found its device gone; the surveyor hears of it at the next tick.
    void OnDeviceLost(const CComms& port, const std::string& instrument);
    // Sends without sounding anything; false only when the system refused the send.
    bool TrySendDatagram(const std::string& text);
    // The same for the NMEA depth sentences; nothing to send is no failure.
    bool TrySendNmeaDepth(double depth);
    // Counts a position sentence's result against the port that brought it.
    void TallyPositionResult(PortTally& tally, int code) const;
    // A line on either port counted; false when it is refused for its checksum.
    bool TakeLine(PortTally& tally, CComms& port, const std::string& line);
    // A sounding or fix was accepted: the status learns of it, then any listener.
    void ReadingAccepted(const Reading& reading);
    // Appends the filled record to the log file; true when the file took it.
    bool AppendRecordToLog();
    // Hands the log's records to the device when any were appended since the last time. The
    // device step runs without the lock, so call it without holding Lock().
    void SyncLog();
    // Logging stops at the first record the log does not take; the surveyor is told once, with
    // the reason given or else the log's own.
    void StopLoggingAfterFailure(const std::string& reason = {});

    UserInterface& m_ui;
    Clock& m_clock;
    DatagramNetwork& m_network;
    std::function<void(int)> m_updateAllViews;
    ReadingListener m_onReading;
    std::recursive_mutex m_docLock;
    std::thread m_echoReader;
    std::thread m_gpsReader;
    // Serialises socket replacement against a send in progress on a reader thread, for both
    // sockets.
    std::mutex m_socketLock;

    LogFileFactory m_makeLogFile;
    // A log failure waiting to be shown on the user-interface thread.
    std::string m_strLogFailure;
    // Lost ports the surveyor has yet to be told about.
    std::vector<std::string> m_portNotices;
    bool m_logUnsynced = false;
    // A reader found the last sync a second old: it syncs once its line is handled.
    bool m_logSyncDue = false;
    std::uint32_t m_logSyncTick = 0;
    // The fix quality of the last sentence refused for it, for the surveyor to read why.
    int m_refusedQuality = 0;
    // Set while an export runs, outside the lock: replay holds still until it is done.
    std::atomic<bool> m_bExporting{false};
};

}  // namespace pelm
