// Survey lines in the window: the plan's lines on the chart, the steering readout, the
// Lines menu's commands and its dialogs, on real widgets offscreen.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include <cstdio>

#include "LoggerOptions.h"
#include "MainFrame.h"
#include "NoticeBar.h"
#include "PelmApp.h"
#include "PlanView.h"
#include "ReadoutDock.h"
#include "dialogs/LineDlgs.h"
#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "lines/LineGeneration.h"
#include "parse/PositionParser.h"
#include "platform/UdpNetwork.h"
#include "shell/CommandIds.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/NmeaSentence.h"

using namespace pelm;

namespace {

// Three lines north on the grid, 50 m apart and 200 m long: L01 on x = 0, L02 on 50, L03 on 100.
LinePlan GridPlan() {
    LinePlan plan;
    plan.geographic = false;
    plan.lines = {
        {"L01", {0, 0}, {0, 200}}, {"L02", {50, 0}, {50, 200}}, {"L03", {100, 0}, {100, 200}}};
    return plan;
}

// The three inks over the pale water, as an antialiased, see-through line's middle shows them:
// the active line's magenta red, the planned lines' blue, the run lines' green.
enum class Ink { Active, Planned, Run };
bool IsInk(const QColor& c, Ink ink) {
    switch (ink) {
        case Ink::Active:
            return c.red() > 170 && c.green() < 120 && c.red() - c.green() > 100;
        case Ink::Planned:
            return c.blue() > 120 && c.red() < 90 && c.blue() - c.red() > 80;
        case Ink::Run:
            return c.green() > 100 && c.green() - c.red() > 50 && c.green() - c.blue() > 20;
    }
    return false;
}

// Whether a line of the ink is drawn within a few pixels along it (a dashed line has gaps).
bool LineNear(const QImage& image, QPointF at, Ink ink) {
    for (int dy = -6; dy <= 6; ++dy) {
        const QPoint p(static_cast<int>(std::floor(at.x())),
                       static_cast<int>(std::floor(at.y())) + dy);
        if (image.rect().contains(p) && IsInk(image.pixelColor(p), ink)) return true;
    }
    return false;
}

// A GGA fix `eastMinutes` east of Greenwich and `northMinutes` north of the equator; a minute
// is 1853.25 m either way there on the logger's sphere.
std::string FixAt(double northMinutes, double eastMinutes) {
    char body[96];
    std::snprintf(body, sizeof body, "GPGGA,120000,00%07.4f,N,000%07.4f,E,1,08,0.9,1.0,M,,M,,",
                  northMinutes, eastMinutes);
    return test::NmeaSentence(body);
}

}  // namespace

class LinesWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The plan's lines are drawn over the water, each in its colour at its middle: the active
    // line in its own, the others as lines to run; a line run to its end in the run colour.
    // Choosing another line moves the highlight.
    void thePlanDrawsTheLinesTheActiveOneHighlighted() {
        test::DocFixture f;
        f.doc->OnNewDocument();
        f.doc->SetLinePlan(GridPlan());
        CPlanView view(*f.doc);
        view.resize(400, 400);
        view.OnUpdate(kHintPoints);
        QImage image = view.grab().toImage();
        // Fitted before any fix: all three in view, their names drawn.
        for (double x : {0.0, 50.0, 100.0}) {
            QVERIFY(view.rect().contains(view.PixelOf({x, 100.0}).toPoint()));
        }
        QVERIFY(LineNear(image, view.PixelOf({0, 100}), Ink::Active));
        QVERIFY(LineNear(image, view.PixelOf({50, 100}), Ink::Planned));
        QVERIFY(!LineNear(image, view.PixelOf({50, 100}), Ink::Active));
        QVERIFY(LineNear(image, view.PixelOf({100, 100}), Ink::Planned));
        // Nothing of a line half way between two.
        QVERIFY(!LineNear(image, view.PixelOf({25, 100}), Ink::Planned));

        // L01 run to its end: its run ends past the run-out, and L02 is chosen.
        {
            auto lock = DocTestPeer::Lock(*f.doc);
            LineLogger& lines = StateOf(*f.doc).m_lines;
            lines.SetLogging(true);
            std::int64_t ms = 1'000'000;
            for (int y = -30; y <= 240; y += 5, ms += 1000) lines.OnFix(ms, {0.0, double(y)});
            QCOMPARE(lines.Status().linesDone, 1);
        }
        f.doc->SetActiveLine(1);
        view.OnUpdate(kHintPoints);
        image = view.grab().toImage();
        QVERIFY(LineNear(image, view.PixelOf({50, 100}), Ink::Active));
        QVERIFY(LineNear(image, view.PixelOf({0, 100}), Ink::Run));
        QVERIFY(!LineNear(image, view.PixelOf({0, 100}), Ink::Active));
        QCOMPARE(view.Lines().active, 1);
    }

    // The readout grows into the steering readout while a line is active, on a hand-worked
    // run: L01 north along Greenwich from 0.1' to 0.2' N (185.3 m), the vessel 0.001' (1.85 m)
    // east of it, to the right, heading north a fix a second 0.005' (9.27 m) apart. At 0.15'
    // N the end is 0.05' (92.7 m) on; 9.27 m/s is 18.0 kn along it; the heading is the line's.
    void theReadoutShowsTheLinesFiguresForAKnownFix() {
        test::DocFixture f;
        f.doc->OnNewDocument();
        CReadoutDock dock(*f.doc);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QVERIFY(dock.ToLabel().isVisible());
        QVERIFY(!dock.LineNameLabel().isVisible());

        LinePlan plan;
        plan.geographic = true;
        plan.lines = {{"L01", {0.0, 0.1 / 60.0}, {0.0, 0.2 / 60.0}}};
        f.doc->SetLinePlan(plan);
        for (int i = 0; i <= 10; ++i) {
            f.clock.utc.second = i;
            f.clock.tick = 10000 + 1000 * static_cast<std::uint32_t>(i);
            QCOMPARE(f.doc->ParsePosition(FixAt(0.1 + 0.005 * i, 0.001)), kFixAccepted);
        }
        dock.Refresh();
        QVERIFY(!dock.ToLabel().isVisible());
        QVERIFY(dock.LineNameLabel().isVisible());
        QCOMPARE(dock.LineNameLabel().text(), QStringLiteral("Line L01  1/1"));
        QCOMPARE(dock.LineStateLabel().text(), QStringLiteral("on line"));
        QCOMPARE(dock.LineCrossTrackLabel().text(), QStringLiteral("XTE 1.9 m R"));
        QCOMPARE(dock.LineToEndLabel().text(), QStringLiteral("to end 93 m"));
        QCOMPARE(dock.LineHeadingLabel().text(), QStringLiteral("HDG 0\u00B0  along 18.0 kn"));
        QVERIFY(std::abs(*dock.SteerOffset() - 1.853) < 0.01);
        QCOMPARE(dock.SteerScale(), 25.0);
        // Every figure whole, in the dock as it opens and made as narrow as it goes, as on a
        // small screen.
        const auto whole = [&dock] {
            for (const QLabel* label :
                 {&dock.LineNameLabel(), &dock.LineStateLabel(), &dock.LineCrossTrackLabel(),
                  &dock.LineToEndLabel(), &dock.LineHeadingLabel()}) {
                if (label->fontMetrics().horizontalAdvance(label->text()) > label->width())
                    return false;
            }
            return true;
        };
        QVERIFY(whole());
        dock.resize(dock.minimumSizeHint().width(), dock.height());
        QTRY_COMPARE(dock.width(), dock.minimumSizeHint().width());
        QVERIFY(whole());
    }

    // Next, previous and a line chosen from the list change the active line, from the
    // window's menu and keys; Next is greyed at the last line.
    void nextPreviousAndChooseChangeTheActiveLine() {
        test::ScriptedUserInterface ui;
        test::FakeClock clock;
        UdpNetwork network;
        LoggerOptions options;
        options.address = "127.0.0.1";
        CPelmApp app(ui, clock, network, options);
        CMainFrame& frame = app.Frame();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QMenu* lines = nullptr;
        for (QAction* menu : frame.menuBar()->actions()) {
            if (menu->text() == QStringLiteral("&Lines")) lines = menu->menu();
        }
        QVERIFY(lines != nullptr);
        QVERIFY(lines->actions().contains(frame.Action(cmd::kLineNext)));
        QCOMPARE(frame.Action(cmd::kLineNext)->shortcut(), QKeySequence(Qt::Key_F8));
        QCOMPARE(frame.Action(cmd::kLinePrevious)->shortcut(), QKeySequence(Qt::Key_F7));
        frame.UpdateCommandStates();
        QVERIFY(!frame.Action(cmd::kLineNext)->isEnabled());

        app.Doc().SetLinePlan(GridPlan());
        frame.UpdateCommandStates();
        QCOMPARE(app.Doc().Snapshot().lines.active, 0);
        QVERIFY(!frame.Action(cmd::kLinePrevious)->isEnabled());
        frame.Action(cmd::kLineNext)->trigger();
        QCOMPARE(app.Doc().Snapshot().lines.active, 1);
        frame.RunCommand(cmd::kLineNext);
        QCOMPARE(app.Doc().Snapshot().lines.active, 2);
        QVERIFY(!frame.Action(cmd::kLineNext)->isEnabled());
        frame.Action(cmd::kLinePrevious)->trigger();
        QCOMPARE(app.Doc().Snapshot().lines.active, 1);

        ui.chooseLine = [](const std::vector<std::string>& names, const std::vector<bool>& done,
                           int& index) {
            // The real list, chosen in as the surveyor would.
            CChooseLineDlg dialog(names, done, index);
            if (dialog.List()->count() != 3 || dialog.Chosen() != 1) return false;
            dialog.List()->setCurrentRow(0);
            index = dialog.Chosen();
            return true;
        };
        frame.Action(cmd::kLineChoose)->trigger();
        QCOMPARE(ui.lineDialogs, 1);
        QCOMPARE(app.Doc().Snapshot().lines.active, 0);

        // Auto next line is off until asked for.
        QVERIFY(frame.Action(cmd::kLineAutoNext)->isCheckable());
        QVERIFY(!frame.Action(cmd::kLineAutoNext)->isChecked());
        frame.Action(cmd::kLineAutoNext)->trigger();
        QVERIFY(app.Doc().Snapshot().lines.autoNext);
    }

    // Closing the window keeps the plan, its active line and the line settings in the profile;
    // the next start takes them up. A window closed without a plan leaves none behind.
    void theDaysLinesComeBackAfterARestart() {
        test::ScriptedUserInterface ui;
        test::FakeClock clock;
        UdpNetwork network;
        LoggerOptions options;
        options.address = "127.0.0.1";
        LineLimits limits;
        limits.onLineDistance = 12.5;
        limits.runIn = 40.0;
        {
            CPelmApp app(ui, clock, network, options);
            app.Doc().SetLinePlan(GridPlan());
            app.Doc().SetActiveLine(2);
            app.Doc().SetLineLimits(limits);
            app.Doc().SetAutoNextLine(true);
            QVERIFY(app.Frame().close());
        }
        {
            CPelmApp app(ui, clock, network, options);
            const DocSnapshot doc = app.Doc().Snapshot();
            QCOMPARE(doc.lines.lineCount, 3);
            QCOMPARE(doc.lines.active, 2);
            QCOMPARE(doc.lines.name, std::string("L03"));
            QVERIFY(doc.lines.autoNext);
            QCOMPARE(doc.lines.limits.onLineDistance, 12.5);
            QCOMPARE(doc.lines.limits.runIn, 40.0);
            QCOMPARE(app.Doc().LinePlanCopy().lines[1].start.x, 50.0);
            app.Doc().SetLinePlan(LinePlan{});
            app.Doc().SetAutoNextLine(false);
            app.Doc().SetLineLimits(LineLimits{});
            QVERIFY(app.Frame().close());
        }
        CPelmApp app(ui, clock, network, options);
        QVERIFY(!app.Doc().Snapshot().lines.planned);
        QVERIFY(!app.Doc().Snapshot().lines.autoNext);
        QVERIFY(ui.questions.empty());
    }

    // The baseline dialog, answered as the surveyor types: 100 m north from (1000, 2000) on the
    // grid, three lines 10 m apart to the right: L01 on it, L02 and L03 at 1010 and 1020 east.
    void theBaselineDialogMakesTheHandWorkedLines() {
        test::DocFixture f;
        f.doc->OnNewDocument();
        StateOf(*f.doc).m_parser.m_geographic = false;
        f.ui.baselineLines = [](BaselineLines& request, bool geographic,
                                const std::optional<std::pair<LinePoint, LinePoint>>& leg) {
            test::ScriptedUserInterface inner;
            CBaselineLinesDlg dialog(request, geographic, leg, inner);
            if (dialog.LegChoice()->isEnabled()) return false;  // no leg marked
            const char* typed[] = {"1000", "2000", "1000", "2100"};
            for (int i = 0; i < 4; ++i) dialog.Field(i)->setText(QString::fromLatin1(typed[i]));
            dialog.Spacing()->setValue(10.0);
            dialog.Count()->setValue(3);
            dialog.Side()->setCurrentIndex(0);  // right
            dialog.accept();
            if (dialog.result() != QDialog::Accepted || !inner.messages.empty()) return false;
            request = dialog.Request();
            return true;
        };
        f.doc->OnLinesFromBaseline();
        const LinePlan plan = f.doc->LinePlanCopy();
        QVERIFY(!plan.geographic);
        QCOMPARE(plan.lines.size(), std::size_t{3});
        const double east[] = {1000.0, 1010.0, 1020.0};
        for (std::size_t i = 0; i < 3; ++i) {
            const SurveyLine& line = plan.lines[i];
            QCOMPARE(line.name, "L0" + std::to_string(i + 1));
            QVERIFY(std::abs(line.start.x - east[i]) < 1e-6 &&
                    std::abs(line.end.x - east[i]) < 1e-6);
            QVERIFY(std::abs(line.start.y - 2000.0) < 1e-6 && std::abs(line.end.y - 2100.0) < 1e-6);
        }

        // The same baseline from the current leg, From to To, on the left: 990 and 980 east.
        {
            auto lock = DocTestPeer::Lock(*f.doc);
            auto& points = StateOf(*f.doc).m_points;
            points.AddWaypoint(1000.0, 2000.0, false);
            points.m_names.emplace_back("A");
            points.AddWaypoint(1000.0, 2100.0, false);
            points.m_names.emplace_back("B");
            points.m_nFrom = 0;
            points.m_nTo = 1;
            points.SelectLeg();
        }
        f.ui.baselineLines = [](BaselineLines& request, bool geographic,
                                const std::optional<std::pair<LinePoint, LinePoint>>& leg) {
            test::ScriptedUserInterface inner;
            CBaselineLinesDlg dialog(BaselineLines{}, geographic, leg, inner);
            if (!dialog.LegChoice()->isEnabled() || !dialog.LegChoice()->isChecked()) return false;
            if (dialog.Field(3)->text() != QStringLiteral("2100.00")) return false;
            dialog.Spacing()->setValue(10.0);
            dialog.Count()->setValue(3);
            dialog.Side()->setCurrentIndex(1);  // left
            dialog.accept();
            request = dialog.Request();
            return dialog.result() == QDialog::Accepted;
        };
        f.doc->OnLinesFromBaseline();
        const LinePlan left = f.doc->LinePlanCopy();
        QCOMPARE(left.lines.size(), std::size_t{3});
        QVERIFY(std::abs(left.lines[2].start.x - 980.0) < 1e-6);
    }

    // Two opposite corners make a rectangle; a row without two numbers is named.
    void theAreaDialogReadsCornersAndARectangle() {
        QString error;
        const auto corners = ParseCorners(QStringLiteral("0 0\n\n100, 50\n"), false, error);
        QVERIFY(corners.has_value());
        QCOMPARE(corners->size(), std::size_t{4});
        QCOMPARE((*corners)[1].x, 100.0);
        QCOMPARE((*corners)[1].y, 0.0);
        QCOMPARE((*corners)[3].x, 0.0);
        QCOMPARE((*corners)[3].y, 50.0);
        QVERIFY(!ParseCorners(QStringLiteral("0 0\n10 x\n5 5"), false, error));
        QVERIFY(error.contains(QStringLiteral("row 2")));

        test::ScriptedUserInterface ui;
        CAreaLinesDlg dialog(AreaLines{}, false, ui);
        dialog.Corners()->setPlainText(QStringLiteral("0 0\n100 50"));
        dialog.Spacing()->setValue(10.0);
        dialog.Bearing()->setValue(0.0);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        std::string why;
        const auto plan = GenerateFromArea(dialog.Request(), false, GridFrame(), why);
        QVERIFY2(plan.has_value(), why.c_str());
        // North-running lines half a spacing in: x = 5, 15 ... 95.
        QCOMPARE(plan->lines.size(), std::size_t{10});
        QCOMPARE(plan->lines.front().start.x, 5.0);
    }

    // Coming up to the line is told on the window's banner and in the line call's beeps; once
    // on the line the banner goes.
    void approachingTheLineIsToldInSightAndSound() {
        test::DocFixture f;
        f.doc->OnNewDocument();
        LinePlan plan;
        plan.geographic = true;
        plan.lines = {{"L01", {0.0, 0.1 / 60.0}, {0.0, 0.2 / 60.0}}};
        f.doc->SetLinePlan(plan);
        NoticeBar bar;
        // 0.05' N is 92.7 m before the start, within the approach; at 0.1' N, on it.
        for (int i = 0; i <= 2; ++i) {
            f.clock.utc.second = i;
            f.doc->ParsePosition(FixAt(0.04 + 0.005 * i, 0.0));
        }
        f.doc->OnFrameTick();
        QCOMPARE(f.ui.notices.size(), std::size_t{1});
        QCOMPARE(f.ui.notices[0].first, NoticeTopic::Line);
        QCOMPARE(f.ui.notices[0].second, std::string("Approaching line L01"));
        QCOMPARE(std::count(f.ui.beeps.begin(), f.ui.beeps.end(), BeepKind::Asterisk), 1);
        for (int i = 3; i <= 14; ++i) {
            f.clock.utc.second = i;
            f.doc->ParsePosition(FixAt(0.04 + 0.005 * i, 0.0));
        }
        f.doc->OnFrameTick();
        QCOMPARE(f.ui.endedNotices.size(), std::size_t{1});
        QCOMPARE(f.ui.endedNotices[0].first, NoticeTopic::Line);
        QCOMPARE(f.ui.notices.size(), std::size_t{1});
    }
};

QTEST_MAIN(LinesWindowTest)
#include "LinesWindowTest.moc"
