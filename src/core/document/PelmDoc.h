#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "document/DocServices.h"
#include "document/DocSnapshot.h"
#include "document/DocumentState.h"
#include "document/SettingsFile.h"

namespace pelm {

// The position text while no fix has come for too long.
constexpr const char* kPositionTimedOut = "Position T/Out";

class CArchive;
class Clock;
class UserInterface;
enum class NoticeTopic;

// The single survey document: acquisition state, parser settings, modes, the current record,
// the log file, the datagram socket and the point store (DocumentState). The user-interface
// thread and one reader thread per open port share it. Its state is private: each command
// below takes the lock itself, once, for a quick change; the screens read a Snapshot().
class CPelmDoc : private DocumentState {
  public:
    explicit CPelmDoc(const DocServices& services);
    ~CPelmDoc();
    CPelmDoc(const CPelmDoc&) = delete;
    CPelmDoc& operator=(const CPelmDoc&) = delete;

    Clock& GetClock() { return m_clock; }

    // Each group below is defined in the file it names, in src/core/document/.

    // The survey's life, its modes and what the screens read (PelmDoc.cpp). The snapshot and
    // its kin are copied under the lock in one step.
    DocSnapshot Snapshot() const;
    DepthColours Colours() const;
    // The store's waypoints and leg, for the plan and the readout.
    WaypointList Waypoints() const;
    // The track points the last settings file brought, until the store is cleared.
    FileTrack LoadedTrack() const;
    // The fixes after serial of the plan's session, for a view keeping the session's track:
    // only the new ones are copied.
    FeedBatch FixesSince(std::uint32_t session, std::uint64_t serial) const;
    bool OnNewDocument();
    void OnFrameTick();
    void UpdateAllViews(int hint);
    void OnTextMode(int mode);
    void OnGpsClear();
    void OnDebug();
    // The echogram draws a column every 8, 4, 2 or 1 frame ticks.
    void SampleSlower();
    void SampleFaster();
    // Sentences whose NMEA checksum does not match are refused on both ports, or taken.
    void SetRefuseBadChecksums(bool refuse);

    // The ports (PelmDoc.cpp) and their readers (PortReaders.cpp).
    void OnEchoConnect();
    void OnGpsConnect();
    // Opens each port as its set-up names it, as a loaded settings file does, and starts the
    // reader of each port that opened with its idle flag set, so its first lines are handled.
    // A port that fails shows its message and is left with number 0. Open ports are closed and
    // their readers awaited first: a port is never opened twice nor read by two readers. Call
    // on the user-interface thread.
    void ReopenPorts(const PortSettings& echo, const PortSettings& gps);
    // Waits until the port's last reader has left its loop. Call with the port closed and
    // without holding the lock: the reader takes it to finish its last line.
    void WaitForEchoReader();
    void WaitForGpsReader();
    // Shows, once each, the ports whose devices went away; on the user-interface thread.
    void ShowPortNotices();

    // Readings (Readings.cpp). Each reader hands every line it reads to its port's entry, which
    // takes the lock once: the line is counted, checked and handled, or refused with its
    // reason; then come its beeps and, when a second has passed, the log's sync.
    void OnSounderLine(const std::string& line);
    void OnGpsLine(std::string line);
    // A line handled as a sounding or as a position sentence, as the entries do once a line is
    // counted; the result of the position parser.
    void OnDepthString(const std::string& line);
    int ParsePosition(const std::string& line);
    // What debug mode shows for a position sentence's result.
    void ShowParseResult(int code, const std::string& line);
    // Test data (TestData.cpp): a pattern of fixes now, and a sounding every second.
    void OnTestData();

    // The log (LogAppend.cpp), its events (Event.cpp), its replay (Replay.cpp) and its export
    // (ExportCommand.cpp).
    void OnLogFilename();
    // Opens the log as LogFilename does once the surveyor has said yes: exclusively, keeping
    // the records it holds. False, after saying why, when it cannot be opened.
    bool OpenLog(const std::string& path);
    void OnLogging();
    void CloseLog();
    // Shows a log failure met on any thread; on the user-interface thread, without the lock.
    void ShowLogFailure();
    void OnEvent();
    // Replay starts from the log's first record with the plan cleared, or stops and leaves the
    // log at its end to take new records; true while replaying.
    bool ToggleReplay();
    void ReplayStep();
    void OnExport();

    // Datagrams (Datagram.cpp).
    void CreateDgramSocket(int port);
    // Where the sounding datagrams go; the port stays as the set-up has it.
    void SetDatagramAddress(const std::string& address);
    void SendDatagram(const std::string& text);
    // Also sends each sounding's depth as NMEA DPT and DBT sentences to the target, for chart
    // plotters, apart from the sounding datagram. False, after saying why, when no socket opens.
    bool OpenNmeaDepth(const NmeaDepthTarget& target);

    // The settings file (SettingsFile.cpp). Open and save tell the surveyor why they failed and
    // return false; a file that fails to open changes nothing. Call on the user-interface
    // thread.
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    // Stores the set-up, or loads one and takes it up: ports reopened, readers started last.
    // Loading throws ArchiveError or std::invalid_argument on a file that cannot be used.
    void Serialize(CArchive& ar);
    // The set-up as it stands, copied under the lock.
    SurveySetup Setup();
    // Takes a whole set-up in one step under the lock, then reopens the ports it names.
    void TakeSetup(SurveySetup& setup);
    // The settings dialogs (SettingsDialogs.cpp): each edits a copy, taken whole on OK.
    void OnGpsParser();
    void OnSounderProperties();

    // Survey lines and logging by line (LineLogging.cpp). A new plan makes its first line
    // active; choosing a line ends a run under way and lets a line already run be run again.
    void SetLinePlan(LinePlan plan);
    LinePlan LinePlanCopy() const;
    bool SetActiveLine(int index);
    void NextLine();
    void PreviousLine();
    void SetLineLimits(const LineLimits& limits);
    void SetAutoNextLine(bool on);
    // Logging by line: each run of a line goes to a log of its own, "L07_run2.dlo", in the
    // folder of the log the surveyor chose (which is not written itself); nothing is logged
    // between runs. Any log open is closed first.
    void StartLoggingByLine(const std::string& chosenLog);
    // Ends a run under way, its log closed, and logging by line.
    void StopLoggingByLine();
    std::vector<LineRun> LineRuns() const;
    // The current leg, From to To, as a baseline for new lines: degrees or grid metres as the
    // store holds them (to its single precision, half a metre in degrees); none without a leg.
    std::optional<std::pair<LinePoint, LinePoint>> LegEnds() const;
    // The plan as the chart draws it.
    LineChart LineChartCopy() const;
    // The Lines menu (LineCommands.cpp): each asks the surveyor, then acts.
    void OnLinesFromBaseline();
    void OnLinesOverArea();
    void OnLinesOpen();
    void OnLinesSave();
    void OnLineChoose();
    void OnAutoNextLine();
    // Starts logging by line, the runs' logs beside the log chosen (asked for when there is
    // none), or stops it.
    void OnLogByLine();
    void OnLineLimits();
    void OnExportRunList();

    // Waypoint commands of File > WayPoints (WaypointCommands.cpp).
    void OnWaypointLoad();
    void OnWaypointEnter();
    void OnWaypointMark();
    void OnWaypointSave();
    void OnWaypointClear();

  private:
    friend struct DocTestPeer;
    friend int EchoReaderThread(CPelmDoc* doc);
    friend int GpsReaderThread(CPelmDoc* doc);

    // Guards DocumentState; taken for quick changes of state only.
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(m_docLock); }

    // What handling a line leaves for the surveyor's ears once the lock is released.
    struct Beeps {
        bool sendRefused = false;  // a datagram the system would not send
        bool debug = false;        // debug mode's beep for each sounding
        int fixes = 0;             // one beep a fix
    };
    void Sound(const Beeps& beeps);
    // The handling of each line, with the lock held.
    Beeps TakeSounderLine(const std::string& line);
    Beeps TakeGpsLine(std::string line);
    Beeps TakeDepthString(const std::string& line);
    int TakePosition(const std::string& line, Beeps& beeps);
    // The test fixes: a square of multi-part sentences, or a spiral near 0 N 0 W.
    void TakeTestFixes(Beeps& beeps);
    void ShowParseResultLocked(int code, const std::string& line);
    // A fix into the point store and the feed of the plan's track; with the lock held.
    void AddTrackPoint(const TrackFix& fix, bool geographic);
    // Clears the store's track and waypoints, and starts the plan's track anew.
    void ClearPointsLocked();
    // The reader loops of the two ports.
    void RunEchoReader();
    void RunGpsReader();
    // A sounding line that changes with the tick count, for test data.
    std::string MakeTestDepthLine();
    // The idle wake-up of the GPS reader; with the lock held.
    int GpsIdleWakeMs() const;
    // Takes the log's records to disk now, as CloseLog does; with the lock held.
    void CloseLogLocked();
    // A fix against the active line: a run's log opened or closed as the line logging says;
    // with the lock held.
    void TakeFixForLines(const UtcTime& time, double x, double y);
    void OpenRunLogLocked();
    void EndRunLogLocked();
    // Closes a run's log that ended on a reader, without the lock: its flush may take a while.
    void CloseEndedRunLog();
    // A socket for the sounding datagrams; with the lock held. True when it failed.
    bool CreateDgramSocketLocked(int port);

    // A position sentence the sounder passed on goes to the position parser; false for any
    // other line.
    bool PassedThroughAsPosition(const std::string& line, Beeps& beeps);
    // The depth of a sounder line, out to the datagram, the texts, the record and the log.
    Beeps TakeDepthLine(const std::string& line);
    // The depth text of the sounding taken; true when it asks for the debug beep.
    bool ShowDepthText(const std::string& line, const Reading& sounding);
    // The sounding into the record, the listeners, the log and the views.
    void LogSounding(const Reading& sounding);
    void StartEchoReaderThread();
    void StartGpsReaderThread();
    // A plan made or read becomes the plan; what went wrong is told.
    void TakeNewPlan(std::optional<LinePlan> plan, const std::string& error);
    // The calls of the active line, told on the user-interface thread at the tick.
    void ShowLineCallouts();
    // A reader found its device gone; the surveyor hears of it at the next tick.
    void OnDeviceLost(NoticeTopic topic);
    // Sends without sounding anything; false only when the system refused the send.
    bool TrySendDatagram(std::string_view text);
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
    mutable std::mutex m_docLock;
    std::thread m_echoReader;
    std::thread m_gpsReader;

    LogFileFactory m_makeLogFile;
    // A log failure waiting to be shown on the user-interface thread.
    std::string m_strLogFailure;
    // Lost ports the surveyor has yet to be told about.
    std::vector<std::pair<NoticeTopic, std::string>> m_portNotices;
    // The notices up on the surveyor's screen, by topic; the user-interface thread's own.
    std::array<bool, 3> m_noticeShown{};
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
