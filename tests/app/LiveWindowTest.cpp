#include <QtTest>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "LoggerOptions.h"
#include "MainFrame.h"
#include "NoticeBar.h"
#include "PelmApp.h"
#include "PelmView.h"
#include "PlanView.h"
#include "QtUserInterface.h"
#include "StatusPanel.h"
#include "comms/PortMap.h"
#include "display/DepthColours.h"
#include "display/XyzArray.h"
#include "document/PelmDoc.h"
#include "platform/UdpNetwork.h"
#include "shell/CommandIds.h"
#include "support/Doubles.h"
#include "support/LoopbackReceiver.h"
#include "support/NmeaSentence.h"
#include "support/PseudoTerminal.h"

using namespace pelm;

// The whole window while the echo sounder and the GPS send on real pseudo-terminals: each
// instrument's reader thread handles its lines while the user-interface thread paints the
// echogram and the plan, refreshes the status panel and exports the log. The clock stands still
// (14 June 2018 09:05:07.250), so every record, age and readout is known beforehand.

namespace {

// What the surveyor answers in the dialogs; everything else is the window's own.
class SurveyorAnswers : public QtUserInterface {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        messages.push_back(text);
        return false;
    }
    std::optional<std::string> ChooseSaveFile(const FileChoice&) override { return chosenFile; }
    bool RunEnterWaypointDialog(WaypointEntry& entry) override {
        entry = waypoint;
        return true;
    }
    // The leg runs to the first waypoint, from none.
    bool RunSelectWaypointDialog(const std::vector<std::string>&, int& from, int& to) override {
        from = -1;
        to = 0;
        return true;
    }

    std::vector<std::string> messages;
    std::optional<std::string> chosenFile;
    WaypointEntry waypoint;
};

// 3.50 m below the transducer, no offset; the NMEA sounder format.
const std::string kSounding = test::NmeaSentence("SDDPT,3.50,0.0") + "\r\n";
const std::string kNoBottom = test::NmeaSentence("SDDPT,,0.0") + "\r\n";

// Fix n of a run due north along 11°30.120'E (11.502°) from 48.0042°N, 0.0001° (about 11.1 m)
// a fix; DGPS, 8 satellites, HDOP 0.9, altitude 10.0 m over a geoid 40.0 m above the
// ellipsoid: 50.0 m high.
double FixLatitude(int n) {
    return 48.0042 + 0.0001 * n;
}
std::string Fix(int n) {
    char minutes[16];
    std::snprintf(minutes, sizeof minutes, "%06.3f", (FixLatitude(n) - 48.0) * 60.0);
    return test::NmeaSentence(std::string("GPGGA,090507,48") + minutes +
                              ",N,01130.120,E,2,08,0.9,10.0,M,40.0,M,,") +
           "\r\n";
}

// The Tidewicker ASCII lines of those records: pitch, roll and heave 0, QA 100 for a sounding;
// longitude, latitude, height and the depth then for a fix.
const std::string kDepthRecord =
    "D     0.00     0.00   0.00   3.50   0.00 100 2018 6 14 9 5   7.25\r\n";
std::string FixRecord(int n) {
    return "L   11.5020000   " + QString::number(FixLatitude(n), 'f', 4).toStdString() +
           "000  50.00   3.50   0.00   0 2018 6 14 9 5   7.25\r\n";
}

// The datagram of each sounding: index, depth, pitch, roll, heave, aux, QA, status, stamp.
const char* const kSoundingDatagram = "0  3.50   0   0  0.00  0.0 100 0 0";

// The records of a Tidewicker ASCII export: the soundings, and the fixes in the order sent. The
// first line that is neither, a torn one say, is kept as stray.
struct ExportedRecords {
    int depths = 0;
    int fixes = 0;
    std::string stray;
};
ExportedRecords ReadExport(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ExportedRecords records;
    for (std::size_t at = 0; at < text.size() && records.stray.empty();) {
        const std::size_t end = text.find("\r\n", at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 2;
        const std::string line = text.substr(at, next - at);
        if (line == kDepthRecord) {
            ++records.depths;
        } else if (line == FixRecord(records.fixes)) {
            ++records.fixes;
        } else {
            records.stray = line;
        }
        at = next;
    }
    return records;
}

QRgb Palette(int index) {
    const Colour c = EchogramPalette()[static_cast<std::size_t>(index)];
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// An instrument sending its lines from a thread of its own, one every few milliseconds, so that
// its reader handles them while the window paints, refreshes and exports.
class Feed {
  public:
    Feed(const test::PseudoTerminal& port, std::vector<std::string> lines, int gapMs)
        : m_thread([this, &port, lines = std::move(lines), gapMs] {
              for (const std::string& line : lines) {
                  port.Send(line);
                  ++m_sent;
                  std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
              }
          }) {}
    ~Feed() { m_thread.join(); }
    Feed(const Feed&) = delete;
    Feed& operator=(const Feed&) = delete;

    int Sent() const { return m_sent; }

  private:
    std::atomic<int> m_sent{0};
    std::thread m_thread;  // last: it starts once the count is there
};

std::vector<std::string> Soundings(int count) {
    return std::vector<std::string>(static_cast<std::size_t>(count), kSounding);
}
std::vector<std::string> Fixes(int from, int to) {
    std::vector<std::string> fixes;
    for (int n = from; n < to; ++n) fixes.push_back(Fix(n));
    return fixes;
}

}  // namespace

class LiveWindowTest : public QObject {
    Q_OBJECT

  private:
    // Everything the window told or asked the surveyor.
    QString Said() const {
        QStringList said;
        for (const std::string& text : m_ui.messages) said << QString::fromStdString(text);
        return said.join(QLatin1Char('\n'));
    }
    QString Path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    QString Counts() const { return m_frame->Pane(kPaneCounts)->text(); }

    // Frame ticks until the next echogram column, its hints delivered.
    void Sample() {
        for (int i = 0; i < 4; ++i) m_app->Doc().OnFrameTick();
        QCoreApplication::processEvents();
    }

    // True when exactly this many datagrams of the sounding came, and nothing else.
    bool SoundingDatagrams(int count) {
        for (int i = 0; i < count; ++i) {
            if (m_listener->Receive() != std::optional<std::string>(kSoundingDatagram)) {
                return false;
            }
        }
        return m_listener->NothingBeforeMarker();
    }

  private slots:
    void initTestCase() {
        // The recent-file list and the NMEA depth target live in the profile: an empty one.
        QVERIFY(m_profileDir.isValid());
        qputenv("XDG_CONFIG_HOME", m_profileDir.path().toLocal8Bit());
        std::setlocale(LC_NUMERIC, "C");
    }

    // Each case: a new window set up as `pelmlog --log survey.dlo --echo-port 1 --gps-port 2
    // --sounder-format 1 --gps-preset 1 --dgram-port P` sets it up: the instruments on COM1 and
    // COM2, the datagrams to a listener on loopback.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_clock.tick = 1000;
        m_clock.utc = UtcTime{2018, 6, 4, 14, 9, 5, 7, 250};
        m_ui.messages.clear();
        m_echo = std::make_unique<test::PseudoTerminal>();
        m_gps = std::make_unique<test::PseudoTerminal>();
        m_listener = std::make_unique<test::LoopbackReceiver>();
        QVERIFY(m_listener->Port() > 0);
        ClearPortDevicePaths();
        SetPortDevicePath(1, m_echo->SlavePath());
        SetPortDevicePath(2, m_gps->SlavePath());

        LoggerOptions options;
        options.address = "127.0.0.1";
        m_app = std::make_unique<CPelmApp>(m_ui, m_clock, m_network, options);
        m_frame = &m_app->Frame();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        options.logFile = Path("survey.dlo").toStdString();
        options.echoPort = 1;
        options.gpsPort = 2;
        options.sounderFormat = 1;  // NMEA
        options.gpsPreset = 1;      // GGA, Min QA 2
        options.dgramPort = m_listener->Port();
        QVERIFY(m_app->TakeCommandLine(options));
        QVERIFY2(m_ui.messages.empty(), qPrintable(Said()));
    }
    void cleanup() {
        m_app.reset();
        ClearPortDevicePaths();
        m_echo.reset();
        m_gps.reset();
        QVERIFY2(m_ui.messages.empty(), qPrintable(Said()));
    }

    // The lower pane, 600 by 300 over 5 m, is 60 px a metre: a steady 3.50 m puts the seabed
    // at row 210, water above it but for the metre lines, the 3 to 4 m ground below.
    void theEchogramDrawsEachSoundingAsItArrives() {
        CPelmView* pane = m_frame->View(1);
        QCOMPARE(pane->size(), QSize(600, 300));
        {
            const Feed sounder(*m_echo, Soundings(40), 2);
            while (sounder.Sent() < 40) {
                Sample();
                pane->repaint();
            }
        }
        QTRY_COMPARE(Counts(), QStringLiteral("40 Depths 0 Positions"));
        Sample();
        Sample();
        pane->repaint();

        const QImage& image = pane->Image();
        const int newest = 598;  // left of the colour ladder
        for (int y : {0, 59, 61, 179, 181, 209}) {
            QCOMPARE(image.pixel(newest, y), Palette(kWaterColour));
        }
        for (int y : {60, 120, 180}) QCOMPARE(image.pixel(newest, y), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(newest, 210), Palette(3));
        QCOMPARE(image.pixel(newest, 239), Palette(3));
        QCOMPARE(image.pixel(newest - 1, 210), qRgb(0, 0, 0));  // the seabed line
        QCOMPARE(m_frame->Pane(kPaneDepth)->text(), QStringLiteral("Depth  3.50 QA 100"));
        QVERIFY(SoundingDatagrams(40));
    }

    // HOME at 48.006°N, 11.502°E; the vessel comes north along its meridian, 0.0001° a fix.
    // A degree of latitude on the plan's sphere (6371008.8 m) is 111195.1 m, so fix n is
    // (18 - n) × 11.12 m short of HOME, due north. The readout follows the fixes in order,
    // skipping none but those that came between two repaints.
    void thePlanReadsOutTheLegAsTheVesselComes() {
        m_ui.waypoint = {11.502, 48.006, "HOME"};
        QTRY_VERIFY(m_frame->Action(cmd::kWaypointEnter)->isEnabled());  // a geographic layout
        m_frame->Action(cmd::kWaypointEnter)->trigger();
        m_frame->Action(cmd::kWaypointMark)->trigger();
        CPlanView* plan = m_frame->PlanView();
        QSignalSpy readouts(plan, &CPlanView::LegTextChanged);
        {
            const Feed sounder(*m_echo, Soundings(10), 20);
            const Feed gps(*m_gps, Fixes(0, 10), 20);
            while (sounder.Sent() < 10 || gps.Sent() < 10) {
                plan->repaint();
                QCoreApplication::processEvents();
            }
        }
        QTRY_COMPARE(Counts(), QStringLiteral("10 Depths 10 Positions"));
        QCoreApplication::processEvents();

        QStringList expected;
        for (const char* metres :
             {"200", "189", "178", "167", "156", "145", "133", "122", "111", "100"}) {
            expected << QStringLiteral("To HOME  %1 m  000\u00B0").arg(QLatin1String(metres));
        }
        QStringList seen;
        for (const QList<QVariant>& readout : readouts) seen << readout.at(0).toString();
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.back(), expected.back());
        qsizetype at = 0;
        for (const QString& readout : seen) {
            while (at < expected.size() && expected[at] != readout) ++at;
            QVERIFY2(at < expected.size(), qPrintable(seen.join(QLatin1Char('|'))));
        }
        QCOMPARE(m_frame->LegPane()->text(), expected.back());
        QVERIFY(m_frame->LegPane()->isVisible());
        const QImage image = plan->grab().toImage();
        const QPointF vessel =
            plan->PixelOf({11.502 / kDegreesPerStoreUnit, FixLatitude(9) / kDegreesPerStoreUnit});
        QCOMPARE(image.pixelColor(static_cast<int>(vessel.x()), static_cast<int>(vessel.y())),
                 QColor(20, 20, 20));
        QVERIFY(SoundingDatagrams(10));
    }

    // Twenty soundings with one without a bottom among them, and ten fixes; the panel refreshed
    // as they come. The clock stands still: every line is 0.0 s old.
    void theStatusPanelCountsEveryLineAsItComes() {
        CStatusPanel* panel = m_frame->StatusPanel();
        std::vector<std::string> sounder = Soundings(20);
        sounder.insert(sounder.begin() + 10, kNoBottom);
        {
            const Feed echo(*m_echo, sounder, 2);
            const Feed gps(*m_gps, Fixes(0, 10), 5);
            while (echo.Sent() < 21 || gps.Sent() < 10) {
                panel->Refresh();
                QCoreApplication::processEvents();
            }
        }
        QTRY_COMPARE(Counts(), QStringLiteral("20 Depths 10 Positions"));
        panel->Refresh();
        QCOMPARE(panel->SounderLine().text(),
                 QStringLiteral("Sounder COM1: 0.0 s ago · 21 lines, 1 refused — does not parse"));
        QCOMPARE(panel->GpsLine().text(),
                 QStringLiteral("GPS COM2: DGPS · 8 sats · HDOP 0.9 · 0.0 s ago · 10 lines, "
                                "0 refused"));
        QVERIFY2(panel->LogLine().text().startsWith(
                     QStringLiteral("Logging survey.dlo: 30 records · 00:00:00 · ")),
                 qPrintable(panel->LogLine().text()));
        for (const QLabel* line : {&panel->SounderLine(), &panel->GpsLine(), &panel->LogLine()}) {
            QVERIFY2(!line->styleSheet().contains(QStringLiteral("#c00000")),
                     qPrintable(line->text()));
        }
        QVERIFY(SoundingDatagrams(20));
    }

    // Ten soundings and five fixes are logged; then the instruments go on (twenty soundings and
    // ten fixes more) while the log is exported. That export holds the records there when it
    // began, each whole; once logging is off, File ▸ Export holds every one.
    void anExportWhileLoggingHoldsWholeRecordsAndNoLineIsLost() {
        // A depth first, so every fix carries it.
        m_echo->Send(kSounding + kSounding);
        QTRY_COMPARE(Counts(), QStringLiteral("2 Depths 0 Positions"));
        for (int n = 0; n < 5; ++n) {
            m_gps->Send(Fix(n));
            if (n < 4) m_echo->Send(kSounding + kSounding);
        }
        QTRY_COMPARE(Counts(), QStringLiteral("10 Depths 5 Positions"));

        {
            const Feed sounder(*m_echo, Soundings(20), 5);
            const Feed gps(*m_gps, Fixes(5, 15), 10);
            while (sounder.Sent() < 10) QCoreApplication::processEvents();
            m_ui.chosenFile = Path("during.s2k").toStdString();
            m_app->Doc().OnExport();
            while (sounder.Sent() < 20 || gps.Sent() < 10) {
                m_frame->View(1)->repaint();
                QCoreApplication::processEvents();
            }
        }
        QTRY_COMPARE(Counts(), QStringLiteral("30 Depths 15 Positions"));
        const ExportedRecords during = ReadExport(Path("during.s2k"));
        QVERIFY2(during.stray.empty(), during.stray.c_str());
        QVERIFY2(during.depths >= 10 && during.depths <= 30,
                 qPrintable(QString::number(during.depths)));
        QVERIFY2(during.fixes >= 5 && during.fixes <= 15,
                 qPrintable(QString::number(during.fixes)));

        // Logging off, then the menu's Export: every line sent is a record.
        QVERIFY(m_frame->Action(cmd::kLogging)->isChecked());
        QVERIFY(!m_frame->Action(cmd::kExport)->isEnabled());
        m_frame->Action(cmd::kLogging)->trigger();
        QVERIFY(m_frame->Action(cmd::kExport)->isEnabled());
        m_ui.chosenFile = Path("after.s2k").toStdString();
        m_frame->Action(cmd::kExport)->trigger();
        const ExportedRecords after = ReadExport(Path("after.s2k"));
        QVERIFY2(after.stray.empty(), after.stray.c_str());
        QCOMPARE(after.depths, 30);
        QCOMPARE(after.fixes, 15);
        QCOMPARE(QFileInfo(Path("survey.dlo")).size(), 45 * 40);
        QVERIFY(SoundingDatagrams(30));
    }

    // A USB adapter pulled mid-survey and plugged back in. The window says so in its banner and
    // its messages, never in a box: the frame keeps ticking and the echogram keeps scrolling
    // while the sounder is away, and the banner goes once the device is back.
    void aLostSounderIsABannerAndNeverStopsTheWindow() {
        // The sounder behind a path that vanishes with the device, as a USB adapter's does.
        const QString link = Path("sounder.tty");
        QVERIFY(::symlink(m_echo->SlavePath().c_str(), link.toLocal8Bit().constData()) == 0);
        SetPortDevicePath(1, link.toStdString());
        const SurveySetup setup = m_app->Doc().Setup();
        m_app->Doc().ReopenPorts(setup.echoPort, setup.gpsPort);
        m_echo->Send(kSounding);
        QTRY_COMPARE(Counts(), QStringLiteral("1 Depths 0 Positions"));

        NoticeBar* notices = m_frame->Notices();
        QVERIFY(!notices->isVisible());
        m_echo.reset();
        QFile::remove(link);
        QTRY_VERIFY_WITH_TIMEOUT(notices->isVisible(), 10000);
        QVERIFY2(notices->Text().startsWith(QStringLiteral("The echo sounder on COM1 (")),
                 qPrintable(notices->Text()));
        QVERIFY(notices->Text().contains(QStringLiteral("has gone")));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY2(m_ui.messages.empty(), qPrintable(Said()));

        // The echogram goes on: a second's columns later the pane is not what it was.
        CPelmView* pane = m_frame->View(1);
        pane->repaint();
        const QImage before = pane->Image().copy();
        for (int i = 0; i < 5; ++i) Sample();
        pane->repaint();
        QVERIFY(pane->Image() != before);
        QCOMPARE(Counts(), QStringLiteral("1 Depths 0 Positions  COM1 lost"));

        // Plugged back in: a new device at the same path; the banner goes, the messages keep
        // both ends of the story.
        test::PseudoTerminal returned;
        QVERIFY(::symlink(returned.SlavePath().c_str(), link.toLocal8Bit().constData()) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(!notices->isVisible(), 10000);
        const QStringList said = notices->Messages();
        QCOMPARE(said.size(), 2);
        QVERIFY2(said[0].contains(QStringLiteral("The echo sounder on COM1 (")),
                 qPrintable(said[0]));
        QVERIFY2(said[1].endsWith(QStringLiteral("The echo sounder on COM1 is back.")),
                 qPrintable(said[1]));
        returned.Send(kSounding);
        QTRY_COMPARE(Counts(), QStringLiteral("2 Depths 0 Positions"));
        QFile::remove(link);
    }

    // The sounder's time away is drawn as no data: neither the ground colours from the top
    // nor a seabed run up to 0 m, but the pane's blank grey with the metre lines across, both
    // for a device pulled out and for Device > Echo Connect turned off. Once soundings come
    // again the seabed is drawn afresh, not joined across the hole.
    void aSounderOutageIsDrawnAsNoData() {
        const QString link = Path("sounder.tty");
        QVERIFY(::symlink(m_echo->SlavePath().c_str(), link.toLocal8Bit().constData()) == 0);
        SetPortDevicePath(1, link.toStdString());
        const SurveySetup setup = m_app->Doc().Setup();
        m_app->Doc().ReopenPorts(setup.echoPort, setup.gpsPort);
        m_echo->Send(kSounding);
        QTRY_COMPARE(Counts(), QStringLiteral("1 Depths 0 Positions"));
        CPelmView* pane = m_frame->View(1);
        QCOMPARE(pane->size(), QSize(600, 300));
        Sample();
        Sample();
        pane->repaint();
        const int newest = 598;
        QCOMPARE(pane->Image().pixel(newest, pane->height() / 10), Palette(kWaterColour));
        QCOMPARE(pane->Image().pixel(newest, pane->height() * 77 / 100), Palette(3));

        // Pulled out: a pane's width of columns later, every one of them is blank.
        const QRgb blank = qRgb(192, 192, 192);
        m_echo.reset();
        QFile::remove(link);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->Doc().Snapshot().sounder.lost, 10000);
        // Blank but for the metre lines and the time marks (ticks at the ends, or a line of
        // black over the whole height).
        auto noData = [&](int x) {
            const QImage& image = pane->Image();
            // The banner over the panes may have made this one lower.
            std::set<int> metreLines;
            for (const ScaleMark& mark : pane->State().ScaleMarks(image.height())) {
                metreLines.insert(mark.row);
            }
            const QRgb middle = image.pixel(x, 30);
            if (middle != blank && middle != qRgb(0, 0, 0)) return false;
            for (int y = 0; y < image.height(); ++y) {
                const QRgb at = image.pixel(x, y);
                const bool line = metreLines.count(y) > 0;
                const bool tick = y < 5 || y >= image.height() - 5;
                if (line ? at != qRgb(0, 0, 0)
                         : (tick ? at != blank && at != qRgb(0, 0, 0) : at != middle)) {
                    qWarning("column %d row %d is %08x", x, y, at);
                    return false;
                }
            }
            return true;
        };
        for (int i = 0; i < 20; ++i) Sample();
        pane->repaint();
        for (int x = newest - 15; x <= newest; ++x) QVERIFY(noData(x));
        // No alarm either: the shallow one set at 1 m has no depth to go off at.
        pane->State().m_minAlarm = 1.0;
        QCOMPARE(pane->grab().toImage().pixel(1, 150), blank);

        // Back, and sounding: the newest column is water and ground again, its seabed not
        // joined to anything before it.
        test::PseudoTerminal returned;
        QVERIFY(::symlink(returned.SlavePath().c_str(), link.toLocal8Bit().constData()) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->Doc().Snapshot().sounder.lost, 10000);
        pane->State().m_minAlarm = -10.0;
        returned.Send(kSounding);
        QTRY_COMPARE(Counts(), QStringLiteral("2 Depths 0 Positions"));
        Sample();
        pane->repaint();
        QCOMPARE(pane->Image().pixel(newest, pane->height() / 10), Palette(kWaterColour));
        QCOMPARE(pane->Image().pixel(newest, pane->height() * 77 / 100), Palette(3));
        // Left of the columns sampled since the sounding came (one or more: the window's own
        // frame timer may have sampled some while the test waited) lies the outage, not a
        // seabed.
        int before = newest - 1;
        while (before > newest - 12 &&
               pane->Image().pixel(before, pane->height() / 3) == Palette(kWaterColour)) {
            --before;
        }
        QVERIFY(noData(before));

        // Turned off by the surveyor: blank again. The sounder's reader, leaving whenever it
        // wakes, starts the tick count afresh, which may swallow one column: a fourth sample.
        m_frame->Action(cmd::kEchoConnect)->trigger();
        QVERIFY(!m_app->Doc().Snapshot().sounder.open);
        for (int i = 0; i < 4; ++i) Sample();
        pane->repaint();
        for (int x = newest - 2; x <= newest; ++x) QVERIFY(noData(x));
        QFile::remove(link);
        m_ui.messages.clear();
    }

  private:
    QTemporaryDir m_profileDir;
    std::unique_ptr<QTemporaryDir> m_dir;
    SurveyorAnswers m_ui;
    test::FakeClock m_clock;
    UdpNetwork m_network;
    std::unique_ptr<test::PseudoTerminal> m_echo;
    std::unique_ptr<test::PseudoTerminal> m_gps;
    std::unique_ptr<test::LoopbackReceiver> m_listener;
    std::unique_ptr<CPelmApp> m_app;
    CMainFrame* m_frame = nullptr;
};

QTEST_MAIN(LiveWindowTest)
#include "LiveWindowTest.moc"
