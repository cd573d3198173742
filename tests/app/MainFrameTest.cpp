/*
 * Drives the survey program's main window end to end through Qt Test. Each test slot gets a fresh
 * CPelmApp built around a scripted user interface, a fake clock and a UDP network, shows its
 * frame, and then works menus, toolbars, dialogs and keys the way a surveyor would. Document state
 * is changed directly through DocTestPeer while the document's lock is held, and the test then
 * checks what the frame shows. QTRY_ macros are used where the frame only catches up on its timer
 * tick or on a queued hint. Tests that check what the profile keeps destroy and rebuild the app
 * themselves to stand in for the next start.
 */
#include <QCheckBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>
#include <thread>

#include "MainFrame.h"
#include "PelmApp.h"
#include "PelmView.h"
#include "PlanView.h"
#include "StatusPanel.h"
#include "ToolbarIcons.h"
#include "dialogs/DepthRangeDlg.h"
#include "document/Hints.h"
#include "document/PelmData.h"
#include "document/PelmDoc.h"
#include "platform/UdpNetwork.h"
#include "shell/CommandIds.h"
#include "support/DocTestPeer.h"
#include "support/Doubles.h"

using namespace pelm;

namespace {

// The menu as the surveyor reads it: texts, "-" for separators, submenus indented by ">".
QStringList MenuTexts(const QMenu* menu, const QString& indent = {}) {
    // Hidden actions are skipped, so only what the surveyor can see is compared; a submenu's
    // entries follow their parent's text with one more ">" for each level of nesting.
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isVisible()) continue;
        if (action->isSeparator()) {
            texts << indent + QStringLiteral("-");
        } else {
            texts << indent + action->text();
            if (action->menu()) texts << MenuTexts(action->menu(), indent + QStringLiteral(">"));
        }
    }
    return texts;
}

// Unlike MenuTexts, hidden actions are kept, and each separator becomes "|" so the grouping of
// buttons is compared along with the tips.
QStringList ToolTips(const QToolBar* bar) {
    QStringList tips;
    for (QAction* action : bar->actions())
        tips << (action->isSeparator() ? "|" : action->toolTip());
    return tips;
}

}  // namespace

class MainFrameTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once, before any slot, so the environment change below is in place before the first app
    // reads its profile.
    void initTestCase() {
        // The recent-file list is kept in the profile: keep the tests' list out of the user's.
        QVERIFY(m_profileDir.isValid());
        // Qt's settings on Unix look under XDG_CONFIG_HOME, so everything the app keeps between
        // starts lands in the temporary directory and disappears with it.
        qputenv("XDG_CONFIG_HOME", m_profileDir.path().toLocal8Bit());
        ChooseIconTheme();
    }

    // Qt Test calls this before each slot; the restart tests also call it directly after
    // destroying the app, so it must rebuild every pointer it sets.
    void init() {
        LoggerOptions options;
        options.address = "127.0.0.1";
        m_app = std::make_unique<CPelmApp>(m_ui, m_clock, m_network, options);
        // m_frame and m_doc point into the app that m_app owns; they dangle between m_app.reset()
        // and the next init.
        m_frame = &m_app->Frame();
        m_doc = &m_app->Doc();
        m_frame->show();
        // Waiting for exposure lets the layout settle, so the pane heights and dock widths that
        // the tests read are real.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }
    // Destroying the app after each slot gives the next slot a new frame and document.
    void cleanup() { m_app.reset(); }

    // View > Depth Range: the surveyor turns Auto off and sets 0 to 8 m; the plan's key
    // follows, the profile keeps it for the next start, and Auto turns it back.
    void theDepthRangeIsSetInItsDialogAndKept() {
        // The dialog is modal, so trigger() does not return until it closes; the zero-delay timer
        // must be queued before trigger so that it runs inside the dialog's own event loop and
        // finds it as the active modal widget. A failing QVERIFY here returns only from the
        // lambda.
        auto answer = [](bool automatic, double shallow, double deep) {
            QTimer::singleShot(0, [=] {
                auto* dialog = qobject_cast<DepthRangeDlg*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                dialog->Auto().setChecked(automatic);
                // Shallow is editable only while Auto is off.
                QCOMPARE(dialog->Shallow().isEnabled(), !automatic);
                dialog->Shallow().setValue(shallow);
                dialog->Deep().setValue(deep);
                dialog->Ok().click();
            });
        };
        answer(false, 0.0, 8.0);
        m_frame->DepthRangeAction()->trigger();
        const auto set = std::optional(std::pair{0.0, 8.0});
        QCOMPARE(m_frame->PlanView()->SetDepthRange(), set);
        QVERIFY(m_frame->PlanView()->actions().contains(m_frame->DepthRangeAction()));

        // Rebuilding the app stands in for the next start: the range must come back from the
        // profile.
        m_app.reset();
        init();
        QCOMPARE(m_frame->PlanView()->SetDepthRange(), set);
        // With Auto on, the shallow and deep values passed are ignored and the plan's set range is
        // cleared.
        answer(true, 0.0, 8.0);
        m_frame->DepthRangeAction()->trigger();
        QVERIFY(!m_frame->PlanView()->SetDepthRange());
        // A second restart shows that the cleared choice is kept as well.
        m_app.reset();
        init();
        QVERIFY(!m_frame->PlanView()->SetDepthRange());
    }

    void menusAndToolbarsFollowTheCommandTable() {
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("Untitled - Depthlark"));
        QStringList titles;
        for (QAction* action : m_frame->menuBar()->actions()) titles << action->text();
        QCOMPARE(titles, QStringList({"&File", "&View", "Device", "&Lines", "&Help"}));

        // The menus are indexed in the order of the titles checked just above: 0 File, 1 View, 2
        // Device, 3 Lines, 4 Help.
        const auto menus = m_frame->menuBar()->actions();
        QCOMPARE(
            MenuTexts(menus[0]->menu()),
            QStringList({"&New",  "&Open...",    "&Save",   "Save &As...", "Export", "Report...",
                         "-",     "LogFilename", "Logging", "Replay",      "-",      "WayPoints",
                         ">Load", ">Enter",      ">Mark",   ">-",          ">Save",  ">Clear",
                         "-",     "Recent File", "-",       "E&xit"}));
        QCOMPARE(MenuTexts(menus[1]->menu()),
                 QStringList({"Plan View", "Readout", "Follow Vessel", "Fit Plan", "Depth Range...",
                              "Large Toolbar", "-", "Messages..."}));
        QCOMPARE(MenuTexts(menus[2]->menu()),
                 QStringList({"GPS", ">Connect", ">Clear", ">-", ">Parser...", "Echo Sounder",
                              ">Connect ...", ">Properties ...", "-", "Event", "-",
                              "Refuse Bad Checksums"}));
        QCOMPARE(MenuTexts(menus[3]->menu()),
                 QStringList({"New Lines from &Baseline...", "New Lines over an &Area...",
                              "&Open Lines...", "&Save Lines As...", "-", "&Next Line",
                              "&Previous Line", "&Choose Line...", "A&uto Next Line", "-",
                              "&Log by Line", "Line &Distances...", "&Export Run List..."}));
        QCOMPARE(MenuTexts(menus[4]->menu()),
                 QStringList({"&Help Topics", "&About Pelm...", "-", "Test data", "Debug"}));
        QCOMPARE(m_frame->Action(cmd::kFileNew)->shortcut(), QKeySequence("Ctrl+N"));

        QCOMPARE(m_frame->toolBarArea(m_frame->MainToolBar()), Qt::RightToolBarArea);
        QCOMPARE(m_frame->toolBarArea(m_frame->ViewToolBar()), Qt::TopToolBarArea);
        QCOMPARE(ToolTips(m_frame->MainToolBar()),
                 QStringList({"About", "|", "New", "Open", "Save", "|", "LogFilename", "LogOn", "|",
                              "Move Down", "Move Up", "|", "Deeper", "Shallower", "|", "Zoom In",
                              "Zoom Out", "Event"}));
        QCOMPARE(ToolTips(m_frame->ViewToolBar()),
                 QStringList({"Clear Limits", "Max Depth", "Min Depth", "|", "Pos Format",
                              "Depth Format", "Heave", "|", "Faster", "Slower", "|", "Replay"}));
        // The double space is part of the expected status tip, which is compared exactly.
        QCOMPARE(m_frame->Action(cmd::kShallower)->statusTip(),
                 QStringLiteral("Make  depth window narrower"));
    }

    void panesSplitterAndTheFirstTick() {
        // The splitter divides the panes 100 over 300 when the window first shows.
        QCOMPARE(m_frame->View(0)->height(), 100);
        QCOMPARE(m_frame->View(1)->height(), 300);
        QCOMPARE(m_frame->TimerPeriod(), 100);
        // The new document's redraw put its depth text in the depth pane.
        QCOMPARE(m_frame->Pane(kPaneDepth)->text(), QStringLiteral("no depth seen"));
        QCOMPARE(m_frame->Pane(kPanePosition)->text(), QString());
        // The counts pane is filled only on a tick, hence the waiting compare, while the depth
        // pane was already set by the new document's redraw.
        QTRY_COMPARE(m_frame->Pane(kPaneCounts)->text(), QStringLiteral("0 Depths 0 Positions"));
        QCOMPARE(m_frame->statusBar()->currentMessage(), QStringLiteral("Ready"));
    }

    void rulesFollowTheDocumentAsItChanges() {
        QAction* echo = m_frame->Action(cmd::kEchoConnect);
        QAction* testData = m_frame->Action(cmd::kTestData);
        QVERIFY(echo->isEnabled());
        QVERIFY(!testData->isChecked());
        // Turning test data on disables Echo Sounder Connect at once, without waiting for a tick.
        testData->trigger();
        QVERIFY(testData->isChecked());
        QVERIFY(!echo->isEnabled());

        // A change made outside any command shows on the toolbar by the next tick.
        QVERIFY(!m_frame->Action(cmd::kReplay)->isEnabled());
        {
            // The braces release the lock before the wait below, so the frame's next tick can read
            // the new log file name.
            auto lock = DocTestPeer::Lock(*m_doc);
            StateOf(*m_doc).m_strLogFile = "survey.dlo";
        }
        QTRY_VERIFY(m_frame->Action(cmd::kReplay)->isEnabled());
        m_frame->Action(cmd::kReplay)->trigger();
        QVERIFY(m_frame->Action(cmd::kReplay)->isChecked());
        // Replay speeds the timer from a period of 100 to 25, and turning it off restores 100.
        QCOMPARE(m_frame->TimerPeriod(), 25);
        m_frame->Action(cmd::kReplay)->trigger();
        QCOMPARE(m_frame->TimerPeriod(), 100);

        m_frame->Action(cmd::kHeave)->trigger();
        QVERIFY(m_frame->Action(cmd::kHeave)->isChecked());
        // Heave and Depth Format are checked here as a pair: choosing Heave leaves Depth Format
        // unchecked.
        QVERIFY(!m_frame->Action(cmd::kDepthFormat)->isChecked());
    }

    void paneCommandsActOnTheActivePane() {
        QCOMPARE(m_frame->ActiveView(), m_frame->View(0));
        m_frame->Action(cmd::kMoveDown)->trigger();
        // Pane commands go to the active view, here the top one.
        QCOMPARE(m_frame->View(0)->State().m_topDepth, 5.0);
        // F6 moves the active pane to the next view, so the zoom below reaches view 1 and leaves
        // view 0's factor at 1.
        QTest::keyClick(m_frame, Qt::Key_F6);
        QCOMPARE(m_frame->ActiveView(), m_frame->View(1));
        m_frame->Action(cmd::kZoomIn)->trigger();
        QCOMPARE(m_frame->View(1)->State().m_rangeFactor, 10.0);
        QCOMPARE(m_frame->View(0)->State().m_rangeFactor, 1.0);
    }

    // View brings back a closed plan; the plan's leg readout stands in the status bar while
    // there is a To waypoint.
    void viewMenuAndTheLegInTheStatusBar() {
        QDockWidget* dock = m_frame->PlanDock();
        QAction* plan = m_frame->PlanViewAction();
        QVERIFY(dock->isVisible() && plan->isChecked());
        // Closing the dock unchecks the View action, and triggering the action shows the dock
        // again.
        dock->close();
        QVERIFY(!plan->isChecked());
        plan->trigger();
        QVERIFY(dock->isVisible());

        QVERIFY(m_frame->FollowVesselAction()->isChecked());
        m_frame->FollowVesselAction()->trigger();
        QVERIFY(!m_frame->PlanView()->FollowingVessel());
        // Fit Plan turns following the vessel back on.
        m_frame->FitPlanAction()->trigger();
        QVERIFY(m_frame->FollowVesselAction()->isChecked());

        QVERIFY(!m_frame->LegPane()->isVisible());
        {
            auto lock = DocTestPeer::Lock(*m_doc);
            // A waypoint HOME at 0, 0 is made the To point; the fix at 30, 40 is then sqrt(30² +
            // 40²) = 50 m from it, which the leg pane shows.
            StateOf(*m_doc).m_points.AddWaypoint(0, 0, false);
            StateOf(*m_doc).m_points.m_names.emplace_back("HOME");
            StateOf(*m_doc).m_points.m_nTo = 0;
            StateOf(*m_doc).m_points.SelectLeg();
            CPelmData fix;
            fix.SetPosition(30, 40, 0.0, false, UtcTime{});
            DocTestPeer::AddTrackPoint(*m_doc, fix.TrackPoint(), false);
        }
        // The hint is delivered on this thread, so the leg pane is checked without waiting.
        m_frame->DeliverHint(kHintPosition);
        QVERIFY(m_frame->LegPane()->isVisible());
        QCOMPARE(m_frame->LegPane()->text(), QStringLiteral("To HOME  50 m  217\u00B0"));

        // The plan keeps its share of the width as the window grows.
        const double share = dock->width() / static_cast<double>(m_frame->width());
        // Widening by half checks that the dock's share of the width stays within 0.02 once the
        // layout settles.
        m_frame->resize(m_frame->width() * 3 / 2, m_frame->height());
        QTRY_VERIFY(std::abs(dock->width() / static_cast<double>(m_frame->width()) - share) < 0.02);
    }

    void hintsFromAReaderReachThePanesOnTheUserInterfaceThread() {
        // The document is changed and its views hinted from a thread that is not the user
        // interface thread.
        std::thread reader([this] {
            auto lock = DocTestPeer::Lock(*m_doc);
            StateOf(*m_doc).m_depthText = "D 3.50";
            m_doc->UpdateAllViews(kHintDepth);
        });
        reader.join();
        // Right after join the pane is still unchanged, so the hint was not applied on the
        // reader's thread; the waiting compare then runs the event loop until the queued update
        // arrives.
        QCOMPARE(m_frame->Pane(kPaneDepth)->text(), QStringLiteral("no depth seen"));
        QTRY_COMPARE(m_frame->Pane(kPaneDepth)->text(), QStringLiteral("D 3.50"));
    }

    void newDocumentResetsTheSurvey() {
        {
            auto lock = DocTestPeer::Lock(*m_doc);
            StateOf(*m_doc).m_depthText = "D 3.50";
            StateOf(*m_doc).m_strLogFile = "survey.dlo";
        }
        // File New clears both the depth text and the log file; with no log file, Logging is
        // disabled.
        m_frame->Action(cmd::kFileNew)->trigger();
        QCOMPARE(m_frame->Pane(kPaneDepth)->text(), QStringLiteral("no depth seen"));
        QVERIFY(!m_frame->Action(cmd::kLogging)->isEnabled());
    }

    // Save As names the document and heads the recent list; a file that no longer opens says
    // why once and leaves the list, and the document keeps its set-up.
    void everyToolbarButtonHasAnImageOfItsOwn() {
        // Each button's image is added to a set as its raw pixel bytes, so identical images
        // collapse into one entry.
        QSet<QByteArray> images;
        int buttons = 0;
        for (QToolBar* bar : m_frame->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->isSeparator()) continue;
                ++buttons;
                const QImage image = action->icon().pixmap(22, 22).toImage();
                QVERIFY2(!image.isNull(), qPrintable(action->text()));
                images.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                                         image.sizeInBytes()));
            }
        }
        // Requiring more than 10 buttons keeps an empty toolbar set from passing the comparison
        // below.
        QVERIFY(buttons > 10);
        // Equal counts mean no two buttons share an image.
        QCOMPARE(images.size(), buttons);
    }

    void helpTopicsOpensTheManual() {
        m_frame->Action(cmd::kHelpTopics)->trigger();
        auto* browser = m_frame->findChild<QTextBrowser*>();
        QVERIFY(browser != nullptr);
        QVERIFY(browser->isVisible());
        for (const char* topic :
             {"Connecting the instruments", "The headless logger", "Depthlark"}) {
            QVERIFY2(browser->toPlainText().contains(QLatin1String(topic)), topic);
        }
        // The scripted interface recorded no message while the manual opened.
        QVERIFY(m_ui.messages.empty());
    }

    void newAndClosingAskFirstWhileTheSurveyRuns() {
        {
            auto lock = DocTestPeer::Lock(*m_doc);
            StateOf(*m_doc).m_bLogging = true;
            StateOf(*m_doc).m_strLogFile = "day.dlo";
        }
        // The scripted reply refuses the question that File New asks while logging.
        m_ui.answers = {false};
        m_frame->Action(cmd::kFileNew)->trigger();
        QCOMPARE(m_ui.questions.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(m_ui.questions[0])
                    .startsWith(QStringLiteral(
                        "Pelmlog is logging to day.dlo.\nA new set-up stops logging")));
        // Refusing leaves logging on, and closing the window asks again and is refused too, so the
        // window stays up and two questions have been asked.
        QVERIFY(StateOf(*m_doc).m_bLogging);
        QVERIFY(!m_frame->close());
        QVERIFY(m_frame->isVisible());
        QCOMPARE(m_ui.questions.size(), std::size_t{2});

        // This time the reply allows the new set-up, which stops logging; this is the third
        // question.
        m_ui.answers = {true};
        m_frame->Action(cmd::kFileNew)->trigger();
        QVERIFY(!StateOf(*m_doc).m_bLogging);
        // Nothing running: nothing to ask.
        QVERIFY(m_frame->close());
        QCOMPARE(m_ui.questions.size(), std::size_t{3});
    }

    void settingsFilesSaveOpenAndTheRecentList() {
        QTemporaryDir dir;
        const QString job = dir.filePath(QStringLiteral("monday.dlt"));
        StateOf(*m_doc).m_sounder.m_soundVelocity = 1480;
        // The scripted interface answers the save dialog with this path.
        m_ui.chosenFile = job.toStdString();
        m_frame->Action(cmd::kFileSaveAs)->trigger();
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("monday.dlt - Depthlark"));
        QVERIFY(m_frame->Action(cmd::kFileMru1)->isEnabled());
        QVERIFY(m_frame->Action(cmd::kFileMru1)->text().endsWith(job));

        m_frame->Action(cmd::kFileNew)->trigger();
        StateOf(*m_doc).m_sounder.m_soundVelocity = 1500;
        // Opening the first recent entry restores 1480 over the 1500 set since File New, showing
        // that the file kept the set-up.
        m_frame->Action(cmd::kFileMru1)->trigger();
        QCOMPARE(StateOf(*m_doc).m_sounder.m_soundVelocity, 1480);
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("monday.dlt - Depthlark"));
        QVERIFY(m_ui.messages.empty());

        QFile damaged(job);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Overwriting the file with a few bytes makes the next open fail.
        damaged.write("GGA");
        damaged.close();
        StateOf(*m_doc).m_sounder.m_soundVelocity = 1500;
        m_frame->Action(cmd::kFileMru1)->trigger();
        // The failure is reported once, leaves the document's 1500 untouched, and the entry is
        // either hidden or disabled.
        QCOMPARE(m_ui.messages, (std::vector<std::string>{"Unexpected file format."}));
        QCOMPARE(StateOf(*m_doc).m_sounder.m_soundVelocity, 1500);
        QVERIFY(!m_frame->Action(cmd::kFileMru1)->isVisible() ||
                !m_frame->Action(cmd::kFileMru1)->isEnabled());
    }

    // Device > Refuse Bad Checksums: off at first, taken by the document at once and kept in
    // the profile for the next start.
    void refusingBadChecksumsIsAChoiceTheProfileKeeps() {
        QAction* refuse = m_frame->RefuseBadChecksumsAction();
        QVERIFY(refuse->isCheckable());
        QVERIFY(!refuse->isChecked());
        refuse->trigger();
        {
            auto lock = DocTestPeer::Lock(*m_doc);
            QVERIFY(StateOf(*m_doc).m_refuseBadChecksums);
        }
        // Destroying and rebuilding the app stands in for the next start.
        cleanup();
        init();
        QVERIFY(m_frame->RefuseBadChecksumsAction()->isChecked());
        {
            auto lock = DocTestPeer::Lock(*m_doc);
            QVERIFY(StateOf(*m_doc).m_refuseBadChecksums);
        }
        m_frame->RefuseBadChecksumsAction()->trigger();
        auto lock = DocTestPeer::Lock(*m_doc);
        QVERIFY(!StateOf(*m_doc).m_refuseBadChecksums);
    }

    // A GPS whose every fix falls below the layout's Min QA: the status panel says so, red,
    // instead of a bare "waiting for fix".
    void theStatusNamesWhyFixesAreRefused() {
        {
            auto lock = DocTestPeer::Lock(*m_doc);
            // The inline note gives the preset as GGA with Min QA 2, and Derive is called after
            // the preset is applied.
            ApplyPositionPreset(1, StateOf(*m_doc).m_parser);  // GGA, Min QA 2
            StateOf(*m_doc).m_parser.Derive();
            // Port 2 is what the status line names as COM2.
            StateOf(*m_doc).m_gpsPort.m_port = 2;
        }
        // Three identical sentences give the count of three in the expected status text.
        for (int i = 0; i < 3; ++i) {
            m_doc->OnGpsLine("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47");
        }
        CStatusPanel* panel = m_frame->StatusPanel();
        // The panel is refreshed by hand instead of waiting for a tick.
        panel->Refresh();
        const QString gps = panel->GpsLine().text();
        QVERIFY2(
            gps.startsWith(QStringLiteral("GPS COM2: 3 refused — fix quality 1 below Min QA 2")),
            qPrintable(gps));
        // The refusal is shown in red through the line's style sheet.
        QVERIFY(panel->GpsLine().styleSheet().contains(QStringLiteral("#c00000")));
        auto lock = DocTestPeer::Lock(*m_doc);
        // The port is set back to 0 before cleanup destroys the app.
        StateOf(*m_doc).m_gpsPort.m_port = 0;
    }

  private:
    // Declared first, so the profile directory outlives every app built during the run.
    QTemporaryDir m_profileDir;
    // The scripted interface, clock and network are declared before m_app, so they are destroyed
    // after the app that was built from them.
    test::ScriptedUserInterface m_ui;
    test::FakeClock m_clock;
    UdpNetwork m_network;
    std::unique_ptr<CPelmApp> m_app;
    CMainFrame* m_frame = nullptr;
    CPelmDoc* m_doc = nullptr;
};

// Creates the QApplication and runs each private slot, with init and cleanup around each one; the
// moc include is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
