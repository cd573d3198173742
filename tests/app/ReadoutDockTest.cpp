#include <QMenuBar>
#include <QtTest>

#include "LoggerOptions.h"
#include "MainFrame.h"
#include "PelmApp.h"
#include "ReadoutDock.h"
#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "platform/UdpNetwork.h"
#include "support/DocFixture.h"
#include "support/Doubles.h"

using namespace pelm;

namespace {

const std::string kSounding = "1 3.00 12.5 0.0 0.0 0.0 100 24";
const std::string kFix = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

// The pixels of a label drawn in red: the stale figures' ink, and nothing else the readout
// draws.
int RedPixels(const QLabel& label) {
    const QImage image = const_cast<QLabel&>(label).grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 120 && c.green() < 60 && c.blue() < 60;
        }
    }
    return red;
}

}  // namespace

class ReadoutDockTest : public QObject {
    Q_OBJECT

  private slots:
    // The window's profile stays out of the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The window opens with the readout shown, View > Readout hides and shows it, and a
    // sounding's hint shows its depth at once.
    void theWindowShowsTheReadoutAndTheViewMenuTogglesIt() {
        test::ScriptedUserInterface ui;
        test::FakeClock clock;
        UdpNetwork network;
        LoggerOptions options;
        options.address = "127.0.0.1";
        CPelmApp app(ui, clock, network, options);
        CMainFrame& frame = app.Frame();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CReadoutDock* readout = frame.ReadoutDock();
        QVERIFY(readout->isVisible());
        QAction* toggle = nullptr;
        for (QAction* menu : frame.menuBar()->actions()) {
            if (menu->text() != QStringLiteral("&View")) continue;
            for (QAction* item : menu->menu()->actions()) {
                if (item->text() == QStringLiteral("Readout")) toggle = item;
            }
        }
        QVERIFY(toggle != nullptr && toggle->isChecked());
        toggle->trigger();
        QVERIFY(!readout->isVisible());
        toggle->trigger();
        QVERIFY(readout->isVisible());

        app.Doc().OnDepthString(kSounding);
        frame.DeliverHint(kHintDepth);
        QCOMPARE(readout->DepthLabel().text(), QStringLiteral("3.00 m"));
    }

    // The depth stands in large figures, readable at arm's length. On the document's clock it
    // turns red once older than 2 s, as the status panel's sounder line does; the fix's age
    // after 5 s. Before any, they are grey.
    void theDepthIsLargeAndTurnsRedWhenStale() {
        test::DocFixture f;
        f.doc->OnNewDocument();
        CReadoutDock dock(*f.doc);
        dock.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dock));
        QVERIFY(dock.DepthLabel().font().pointSizeF() >= 24.0);
        // Made narrow, the figures shrink, the depth to no less than 24 pt.
        dock.resize(dock.minimumSizeHint().width(), dock.height());
        QTRY_COMPARE(dock.width(), dock.minimumSizeHint().width());
        const double narrow = dock.DepthLabel().font().pointSizeF();
        QVERIFY2(narrow >= 24.0 && narrow < 25.0, qPrintable(QString::number(narrow)));
        QCOMPARE(dock.DepthAgeLabel().text(), QStringLiteral("no depth yet"));
        QCOMPARE(dock.DepthLabel().palette().color(QPalette::WindowText), QColor(128, 128, 128));

        f.clock.tick = 10000;
        f.doc->OnDepthString(kSounding);
        f.doc->ParsePosition(kFix);
        const struct {
            std::uint32_t tick;
            const char* depthAge;
            bool depthStale;
            const char* fixAge;
            bool fixStale;
        } cases[] = {
            {10300, "depth 0.3 s ago", false, "fix 0.3 s ago", false},
            {12000, "depth 2.0 s ago", false, "fix 2.0 s ago", false},
            {12001, "NO depth for 2.0 s", true, "fix 2.0 s ago", false},
            {15001, "NO depth for 5.0 s", true, "NO fix for 5.0 s", true},
        };
        for (const auto& c : cases) {
            f.clock.tick = c.tick;
            dock.Refresh();
            QCOMPARE(dock.DepthLabel().text(), QStringLiteral("3.00 m"));
            QCOMPARE(dock.DepthAgeLabel().text(), QString::fromUtf8(c.depthAge));
            QCOMPARE(dock.FixAgeLabel().text(), QString::fromUtf8(c.fixAge));
            QCOMPARE(RedPixels(dock.DepthLabel()) > 0, c.depthStale);
            QCOMPARE(RedPixels(dock.FixAgeLabel()) > 0, c.fixStale);
        }
    }
};

QTEST_MAIN(ReadoutDockTest)
#include "ReadoutDockTest.moc"
