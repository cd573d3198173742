/*
 * Tests the day report from the batch command and from the File > Report menu. initTestCase writes
 * one small log into a temporary folder. It points XDG_CONFIG_HOME there, so configuration stored
 * under XDG rules stays inside that folder. Every test reads that same log. The batch test calls
 * ReportMain directly and checks the PDF through the output of pdfinfo, pdffonts and pdftotext.
 * The refusal test checks the exit codes: 1 for a log that cannot be read or a PDF that cannot be
 * written, and 2 for bad arguments. The menu test drives CPelmApp with a scripted user interface
 * and a fake clock, and waits for the report drawn off the window's thread.
 */
#include <QFile>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "MainFrame.h"
#include "PelmApp.h"
#include "platform/UdpNetwork.h"
#include "report/DayReportPdf.h"
#include "shell/CommandIds.h"
#include "support/Doubles.h"
#include "support/LogBytes.h"

using namespace pelm;
using pelm::test::FakeClock;
using pelm::test::ScriptedUserInterface;

namespace {

// A small geographic day on zone 32's central meridian, fixes 0.0001 degree (11.13 m) apart
// going north:
//   10:00:00 fix, 00.5 sounding 5.00, 01 fix, 01.5 sounding 6.50 and EVENT # 0, 02 fix,
//   08 sounding 4.25, 09 fix (7 s on: a gap, not joined), 10 fix and sounding 7.00.
// Three joined steps: 33 m run.
std::string SmallDay() {
    using namespace pelm::test;
    // Five LatLong fixes and four Depth soundings give the report's "5 (latitude and longitude)"
    // and "4 soundings". The depths 4.25 and 7.00 give its range, and three joined steps of 11.13
    // m make the 33 m run.
    return LatLong(0, 0, 0, 9.0, 54.0, 0.0F, 500) + Depth(0, 0, 500, 5.0) +
           LatLong(0, 1, 0, 9.0, 54.0001, 0.0F, 500) + Depth(0, 1, 500, 6.5) + Event(0, 1, 500, 0) +
           LatLong(0, 2, 0, 9.0, 54.0002, 0.0F, 650) + Depth(0, 8, 0, 4.25) +
           LatLong(0, 9, 0, 9.0, 54.0003, 0.0F, 425) + LatLong(0, 10, 0, 9.0, 54.0004, 0.0F, 425) +
           Depth(0, 10, 0, 7.0);
}

QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // After 30 s, or when the tool cannot be started, the result is an empty string, and the
    // contains checks that follow then fail.
    if (!process.waitForFinished(30000)) return {};
    // The report keeps "7.0 s" and "16 530" whole with no-break spaces.
    return QString::fromUtf8(process.readAllStandardOutput())
        .replace(QChar(0x00a0), QLatin1Char(' '));
}

}  // namespace

class DayReportTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Set before any application object is built, so settings written by the menu test land in
        // the temporary folder.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("profile")).toLocal8Bit());
        m_log = m_dir.filePath(QStringLiteral("day.dlo")).toStdString();
        // The temporary stream is flushed and closed at the end of the statement, so the log is
        // complete before any test reads it.
        std::ofstream(m_log, std::ios::binary) << SmallDay();
    }

    // The batch command writes one A4 landscape page whose text carries the day's figures.
    void theReportIsOnePageWithTheFigures() {
        const QString pdf = m_dir.filePath(QStringLiteral("day.pdf"));
        std::ostringstream out;
        std::ostringstream err;
        QCOMPARE(ReportMain({m_log, pdf.toStdString()}, out, err), 0);
        QVERIFY2(err.str().empty(), err.str().c_str());
        QVERIFY(QString::fromStdString(out.str()).contains(QStringLiteral("4 soundings")));

        const QString info = Run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(info));
        // 842 by 595 points is A4 lying on its long side.
        QVERIFY(info.contains(QStringLiteral("842 x 595 pts (A4)")));
        const QString fonts = Run(QStringLiteral("pdffonts"), {pdf});
        // Liberation Sans alone, embedded: no glyph fell back to another face.
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
        // Every TrueType line in the font list must be a Liberation face.
        QCOMPARE(fonts.count(QStringLiteral("TrueType")),
                 fonts.count(QStringLiteral("Liberation")));
        // In pdffonts the column after the encoding says whether the font is embedded, so "no"
        // there would mean a font that is not embedded.
        QVERIFY(!fonts.contains(QRegularExpression(QStringLiteral("TrueType\\s+\\S+\\s+no"))));

        const QString text =
            Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const QString& shown :
             {QStringLiteral("Day report \u2014 day.dlo"), QStringLiteral("Thursday 14 June 2018"),
              QStringLiteral("2018-06-14 10:00:00 \u2013 10:00:10"),
              QStringLiteral("4, 3 with a position at their time"),
              QStringLiteral("5 (latitude and longitude)"), QStringLiteral("33 m on the ground"),
              QStringLiteral("4.25 \u2013 7.00 m"), QStringLiteral("Gaps over 3 s"),
              QStringLiteral("1 between fixes: 7.0 s from 10:00:02"),
              QStringLiteral("1: E0 10:00:01"), QStringLiteral("not known from the log"),
              QStringLiteral("WGS 84 / UTM zone 32N (EPSG:32632)"), QStringLiteral("grid north"),
              QStringLiteral("20 m"), QStringLiteral("Depth profile")}) {
            // On failure the message shows the string that was missing and the whole extracted
            // text.
            QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral("\n") + text));
        }
    }

    void aMissingLogOrAnUnwritablePdfIsRefused() {
        std::ostringstream out;
        std::ostringstream err;
        const QString pdf = m_dir.filePath(QStringLiteral("none.pdf"));
        const std::string missing = m_dir.filePath(QStringLiteral("absent.dlo")).toStdString();
        // Exit code 1 comes with a message that starts with the program's prefix and names the
        // missing log. No PDF is left behind.
        QCOMPARE(ReportMain({missing, pdf.toStdString()}, out, err), 1);
        QVERIFY2(err.str().starts_with("pelmlog report: ") &&
                     err.str().find("absent.dlo") != std::string::npos,
                 err.str().c_str());
        QVERIFY(!QFile::exists(pdf));

        // Emptying the error stream makes each find below see only the newest message.
        err.str({});
        const std::string empty = m_dir.filePath(QStringLiteral("empty.dlo")).toStdString();
        // Creates a zero-byte log.
        std::ofstream(empty, std::ios::binary).flush();
        QCOMPARE(ReportMain({empty, pdf.toStdString()}, out, err), 1);
        QVERIFY2(err.str().find("holds no record") != std::string::npos, err.str().c_str());

        err.str({});
        const std::string nowhere =
            m_dir.filePath(QStringLiteral("no folder/day.pdf")).toStdString();
        QCOMPARE(ReportMain({m_log, nowhere}, out, err), 1);
        QVERIFY2(err.str().find("Cannot write " + nowhere) != std::string::npos, err.str().c_str());

        err.str({});
        // Exit code 2 means bad usage: an output that is not a .pdf, a missing output argument, or
        // a --max-gap value that is not a number.
        QCOMPARE(ReportMain({m_log, m_log}, out, err), 2);  // not a .pdf
        QCOMPARE(ReportMain({m_log}, out, err), 2);
        QCOMPARE(ReportMain({m_log, pdf.toStdString(), "--max-gap", "x"}, out, err), 2);
    }

    // File > Report...: the log, then the PDF beside it, drawn off the window's thread; the
    // status bar says so. A log that does not open is told in a message.
    void theMenuAsksForTheLogAndThePdf() {
        ScriptedUserInterface ui;
        FakeClock clock;
        UdpNetwork network;
        LoggerOptions options;
        options.address = "127.0.0.1";
        // The application is wired to the scripted user interface, the fake clock and a real UDP
        // network on the loopback address.
        CPelmApp app(ui, clock, network, options);
        CMainFrame& frame = app.Frame();
        const QString pdf = m_dir.filePath(QStringLiteral("menu.pdf"));
        // The scripted user interface answers the file dialogs in order, first the log and then
        // the PDF.
        ui.chosenFiles = {m_log, pdf.toStdString()};
        QVERIFY(frame.Action(cmd::kReport)->isEnabled());
        frame.Action(cmd::kReport)->trigger();
        QCOMPARE(ui.fileChoices.size(), std::size_t{2});
        // The second dialog suggests "day-report.pdf" in the log's folder.
        QCOMPARE(ui.fileChoices[1].suggestedName,
                 m_dir.filePath(QStringLiteral("day-report.pdf")).toStdString());
        // The report is drawn off the window's thread, so the status bar is polled for up to 20 s.
        QTRY_VERIFY_WITH_TIMEOUT(
            frame.statusBar()->currentMessage().startsWith(QStringLiteral("Day report written")),
            20000);
        QVERIFY(QFile::exists(pdf));
        // Success is told only in the status bar, never as a message.
        QVERIFY(ui.messages.empty());

        ui.chosenFiles = {m_dir.filePath(QStringLiteral("absent.dlo")).toStdString(),
                          pdf.toStdString()};
        frame.Action(cmd::kReport)->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(ui.messages.size(), std::size_t{1}, 20000);
        QVERIFY(QString::fromStdString(ui.messages[0]).contains(QStringLiteral("absent.dlo")));
        // The next report offers the last log reported, not the one that failed.
        ui.chosenFiles.clear();
        // With no answers left, only the name that the first dialog suggests is checked.
        ui.chosenFile.reset();
        frame.Action(cmd::kReport)->trigger();
        QCOMPARE(ui.fileChoices.back().suggestedName, m_log);
    }

  private:
    QTemporaryDir m_dir;
    std::string m_log;
};

QTEST_MAIN(DayReportTest)
#include "DayReportTest.moc"
