#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "LoggerOptions.h"
#include "MainFrame.h"
#include "PelmApp.h"
#include "PelmView.h"
#include "platform/UdpNetwork.h"
#include "support/Doubles.h"

using namespace pelm;

// The window on an 800 by 600 screen, a small tablet's or an old laptop's.
class SmallScreenTest : public QObject {
    Q_OBJECT

  private:
    void Start() {
        LoggerOptions options;
        options.address = "127.0.0.1";
        m_app = std::make_unique<CPelmApp>(m_ui, m_clock, m_network, options);
        m_frame = &m_app->Frame();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }

  private slots:
    void init() {
        // Each case starts from a profile of its own: the first start, then what it saved.
        m_profileDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_profileDir->isValid());
        qputenv("XDG_CONFIG_HOME", m_profileDir->path().toLocal8Bit());
        Start();
    }
    void cleanup() { m_app.reset(); }

    // The first start fills the screen: every toolbar button lies on it, none behind an
    // overflow arrow, and so does the live edge of the echogram.
    void everyToolbarButtonIsOnTheScreen() {
        const QRect screen = m_frame->screen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(800, 600));
        QTRY_VERIFY(screen.contains(m_frame->frameGeometry()));
        for (QToolBar* bar : {m_frame->MainToolBar(), m_frame->ViewToolBar()}) {
            for (QAction* action : bar->actions()) {
                if (action->isSeparator()) continue;
                QWidget* button = bar->widgetForAction(action);
                QVERIFY2(button != nullptr && button->isVisible(), qPrintable(action->toolTip()));
                const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
                QVERIFY2(screen.contains(onScreen), qPrintable(action->toolTip()));
            }
        }
        CPelmView* echogram = m_frame->View(1);
        const QRect pane(echogram->mapToGlobal(QPoint(0, 0)), echogram->size());
        QVERIFY(screen.contains(pane));
    }

    // A split the surveyor moved, and the large toolbar, are there again at the next start.
    void aRestartRestoresTheSplitAndTheToolbar() {
        auto* splitter = qobject_cast<QSplitter*>(m_frame->View(0)->parentWidget());
        QVERIFY(splitter != nullptr);
        m_frame->LargeToolbarAction()->trigger();
        QCOMPARE(m_frame->MainToolBar()->iconSize(), QSize(32, 32));
        const int total = splitter->sizes().at(0) + splitter->sizes().at(1);
        splitter->setSizes({total - 120, 120});
        QTest::qWait(50);  // the larger buttons take their room
        const QList<int> moved = splitter->sizes();
        QVERIFY(m_frame->close());
        m_app.reset();

        Start();
        splitter = qobject_cast<QSplitter*>(m_frame->View(0)->parentWidget());
        QTRY_COMPARE(splitter->sizes(), moved);
        QVERIFY(m_frame->LargeToolbarAction()->isChecked());
        QCOMPARE(m_frame->MainToolBar()->iconSize(), QSize(32, 32));
    }

  private:
    std::unique_ptr<QTemporaryDir> m_profileDir;
    test::ScriptedUserInterface m_ui;
    test::FakeClock m_clock;
    UdpNetwork m_network;
    std::unique_ptr<CPelmApp> m_app;
    CMainFrame* m_frame = nullptr;
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
