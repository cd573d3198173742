/*
 * Tests CPelmView's depth pane on a real document. The tests cover which pane sizes draw an
 * echogram and which show text, the scale marks and colour ladder, and what each sample draws into
 * the pane's image. That drawing includes water, the seabed line, heave, alarm lines and time
 * marks. Further tests check redrawing from history, alarm beeps, and clicks that set alarms or
 * raise commands. init gives every test a fresh fixture and new document. Pane builds a view and
 * its image, Sample writes a depth under the document's lock and sends kHintSample, and Pixel
 * reads the built image. The pixel checks rest on exact rows: with 5 m over 300 px, one metre is
 * 60 rows.
 */
#include <QtTest>

#include "PelmView.h"
#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "shell/CommandIds.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"

using namespace pelm;

namespace {

QRgb PaletteColour(const CPelmDoc& doc, int index) {
    const Colour c = StateOf(doc).m_depthColours[static_cast<size_t>(index)];
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// Black marks metre, seabed and time lines. Blue marks the shallow alarm and red the deep alarm.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);

}  // namespace

class DepthViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DocFixture> m_fixture;
    std::unique_ptr<CPelmView> m_view;

    CPelmDoc& Doc() { return *m_fixture->doc; }

    // A pane of the given size with its image built, as after its first paint.
    CPelmView& Pane(int cx, int cy) {
        // Each call replaces the previous view, so a reference returned by an earlier Pane call
        // must not be used afterwards.
        m_view = std::make_unique<CPelmView>(Doc(), m_fixture->ui, QSize(cx, cy));
        m_view->resize(cx, cy);
        // Rebuild stands in for the first paint. Without it the image stays null and samples draw
        // nothing, as aSampleBeforeTheFirstPaintDrawsNothing shows.
        m_view->Rebuild();
        return *m_view;
    }

    void Sample(double depth, double heave = 0.0) {
        {
            // The scope releases the lock before OnUpdate runs.
            auto lock = DocTestPeer::Lock(Doc());
            StateOf(Doc()).m_depth = depth;
            StateOf(Doc()).m_heave = heave;
        }
        m_view->OnUpdate(kHintSample);
    }

    QRgb Pixel(int x, int y) const { return m_view->Image().pixel(x, y); }

  private slots:
    void init() {
        m_fixture = std::make_unique<test::DocFixture>();
        Doc().OnNewDocument();
        // The depths set here are soundings, as test data gives them with no port open.
        StateOf(Doc()).m_testData = true;
    }
    void cleanup() {
        m_view.reset();
        m_fixture.reset();
    }

    void wideLowPanesShowTextInstead() {
        // At a height of 100, widths of 600 and 800 draw an echogram, while 900 and 1200 show
        // text, as does a zero height.
        QVERIFY(!Pane(1200, 100).IsGraphic());
        QVERIFY(Pane(600, 100).IsGraphic());
        QVERIFY(Pane(800, 100).IsGraphic());
        QVERIFY(!Pane(900, 100).IsGraphic());
        QVERIFY(!Pane(600, 0).IsGraphic());
        QCOMPARE(Pane(600, 300).Font().pixelSize(), 10);
        QVERIFY(Pane(600, 300).Font().italic());
    }

    void scaleLabelsAndBandsFollowTheRange() {
        CPelmView& view = Pane(600, 300);
        // Five metres over 300 rows gives marks " 1.00" to " 5.00" at rows 60, 120, 180, 240 and
        // 300, each with its own band colour.
        auto marks = view.State().ScaleMarks(300);
        QCOMPARE(marks.size(), size_t{5});
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(marks[i].colourIndex, i);
            QCOMPARE(marks[i].label, QString::asprintf(" %d.00", i + 1).toStdString());
            QCOMPARE(marks[i].row, 60 * (i + 1));
        }
        // The right column is the colour ladder; each metre line crosses the strip.
        const int right = 599;
        // The ladder's rows 0 to 59 use colour 0 and rows from 61 use colour 1. The checks step
        // around row 60, the one-metre line.
        QCOMPARE(Pixel(right, 0), PaletteColour(Doc(), 0));
        QCOMPARE(Pixel(right, 59), PaletteColour(Doc(), 0));
        QCOMPARE(Pixel(right, 61), PaletteColour(Doc(), 1));
        QCOMPARE(Pixel(right, 239), PaletteColour(Doc(), 3));
        for (int x : {view.StripRect().left(), 300, right - 1}) QCOMPARE(Pixel(x, 120), kBlack);

        // After zooming in there are 50 marks up to " 50.00", with one colour index for each
        // metre.
        view.State().OnZoomIn();
        view.Rebuild();
        marks = view.State().ScaleMarks(300);
        QCOMPARE(marks.size(), size_t{50});
        QCOMPARE(marks.front().colourIndex, 0);
        QCOMPARE(marks.back().colourIndex, 49);
        QCOMPARE(marks.back().label, std::string(" 50.00"));
    }

    void aSampleDrawsWaterDownToTheSeabedAndJoinsThePreviousColumn() {
        CPelmView& view = Pane(600, 300);
        // At 60 rows a metre, 3.0 m ends at row 180 and 3.5 m at row 210. Below the seabed the
        // water colour gives way to band 3, which covers 3 to 4 m.
        Sample(3.0);
        Sample(3.5);
        // The newest sample sits one pixel left of the colour ladder after the scroll.
        const int x = 598;
        for (int y : {0, 100, 179, 181, 209})
            QCOMPARE(Pixel(x, y), PaletteColour(Doc(), kWaterColour));
        QCOMPARE(Pixel(x, 180), kBlack);  // the three-metre line
        QCOMPARE(Pixel(x, 210), PaletteColour(Doc(), 3));
        QCOMPARE(Pixel(x, 211), PaletteColour(Doc(), 3));
        // The seabed line joins the previous column's row 180 down to row 210.
        for (int y = 180; y <= 210; ++y) QCOMPARE(Pixel(x - 1, y), kBlack);
        QCOMPARE(Pixel(x - 1, 211), PaletteColour(Doc(), 3));
        // The seabed row is kept so the next column can draw its line from it.
        QCOMPARE(view.State().m_prevBottomY, 210);
    }

    void theEchogramIsRedrawnFromItsHistoryAfterAResizeOrANewRange() {
        CPelmView& view = Pane(600, 300);
        Sample(3.0);
        Sample(3.5);
        // Wider: the two columns stand at the new right edge, as if drawn there.
        view.resize(800, 300);
        view.Rebuild();
        QCOMPARE(Pixel(798, 100), PaletteColour(Doc(), kWaterColour));
        QCOMPARE(Pixel(798, 210), PaletteColour(Doc(), 3));
        for (int y = 180; y <= 210; ++y) QCOMPARE(Pixel(797, y), kBlack);
        // Ten metres deep at 300 px: 30 px a metre, the seabed from row 90 to row 105.
        view.State().OnDeeper();
        view.Rebuild();
        QCOMPARE(Pixel(798, 104), PaletteColour(Doc(), kWaterColour));
        for (int y = 90; y <= 105; ++y) QCOMPARE(Pixel(797, y), kBlack);
        QCOMPARE(Pixel(797, 106), PaletteColour(Doc(), 3));
    }

    void alarmDepthsAreLinesAcrossTheEchogram() {
        CPelmView& view = Pane(600, 300);
        // At 60 rows a metre these alarms fall on rows 60 and 240; the checks take three points
        // across the width.
        view.State().m_minAlarm = 1.0;  // row 60 of 300 for 5 m
        view.State().m_maxAlarm = 4.0;  // row 240
        view.Rebuild();
        for (int x : {40, 300, 590}) {
            QCOMPARE(Pixel(x, 60), kBlue);
            QCOMPARE(Pixel(x, 240), kRed);
        }
        // The new column at 598 carries both lines too.
        Sample(2.0);  // the lines stay where the strip scrolls
        QCOMPARE(Pixel(598, 60), kBlue);
        QCOMPARE(Pixel(598, 240), kRed);
    }

    void aLongTextShrinksToFitTheTextPane() {
        {
            auto lock = DocTestPeer::Lock(Doc());
            StateOf(Doc()).m_textMode = 0;
            // With this text long enough, it must shrink to fit the 900 px text pane.
            StateOf(Doc()).m_positionText = "Lo 151.123456 La -33.123456 El 12.3 (4)";
        }
        CPelmView& view = Pane(900, 100);
        QVERIFY(!view.IsGraphic());
        Sample(3.0);
        // Ink, but clear of both ends: the whole text is in the pane.
        int first = -1;
        int last = -1;
        for (int x = 0; x < 900; ++x) {
            for (int y = 0; y < 100; ++y) {
                // Grey 192 is the empty background, as the time-marker test also reads it.
                if (Pixel(x, y) != qRgb(192, 192, 192)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        // Ink in neither the first nor the last column means the text was not clipped at either
        // edge.
        QVERIFY(first > 0);
        QVERIFY(last >= 0 && last < 899);
    }

    void heaveBandDepthBeyondTheRangeAndZeroDepth() {
        Pane(600, 300);
        // A heave of 0.5 on 3.5 m covers 3.0 to 3.5 m, which is rows 180 to 209. Row 195 lies
        // inside that band.
        Sample(3.5, 0.5);  // rows 180 to 209 are the heave band
        QCOMPARE(Pixel(598, 179), PaletteColour(Doc(), kWaterColour));
        QCOMPARE(Pixel(598, 195), kBlack);
        QCOMPARE(Pixel(598, 210), PaletteColour(Doc(), 3));

        // A depth past the range fills the whole column with water, and zero depth starts band 0
        // at row 0.
        Sample(9.0);  // beyond 5 m: water to the bottom row
        QCOMPARE(Pixel(598, 299), PaletteColour(Doc(), kWaterColour));
        Sample(0.0);  // no water at all
        QCOMPARE(Pixel(598, 0), PaletteColour(Doc(), 0));
    }

    void aTimeMarkerWaitsForTheNextSample() {
        Pane(600, 300);
        // The marker hint alone draws nothing; it waits for the next sample.
        m_view->OnUpdate(kHintSecondMark);
        QCOMPARE(Pixel(596, 2), qRgb(192, 192, 192));
        Sample(1.0);
        // Drawn two pixels left of the new column, then scrolled with it.
        const int x = 599 - 2 - 1;
        // A one-second mark is only short ticks at the top and bottom. m_nMarker at 0 shows the
        // pending mark was used up.
        for (int y : {0, 4, 295, 299}) QCOMPARE(Pixel(x, y), kBlack);
        QVERIFY(Pixel(x, 5) != kBlack);
        QVERIFY(Pixel(x, 294) != kBlack);
        QCOMPARE(m_view->State().m_nMarker, 0);

        m_view->OnUpdate(kHintTenSecondMark | kHintSample);
        // A ten-second mark together with a sample draws a line down the full column.
        for (int y : {0, 150, 299}) QCOMPARE(Pixel(x, y), kBlack);
    }

    void aSampleBeforeTheFirstPaintDrawsNothing() {
        CPelmView view(Doc(), m_fixture->ui, QSize(600, 300));
        view.resize(600, 300);
        view.OnUpdate(kHintSample);
        QVERIFY(view.Image().isNull());
    }

    void alarmsBeepAtEveryPaintAndColourTheText() {
        CPelmView& view = Pane(600, 300);
        view.State().m_maxAlarm = 3.0;
        {
            auto lock = DocTestPeer::Lock(Doc());
            StateOf(Doc()).m_depth = 3.2;
            StateOf(Doc()).m_depthText = "3.20 m";
        }
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Clears the beeps from the exposing paint. Then 3.2 m is deeper than the 3.0 deep alarm,
        // so each of the two repaints beeps once.
        m_fixture->ui.beeps.clear();
        view.repaint();
        view.repaint();
        // The alarm's own sound at every paint, never the Exclamation a fix beeps.
        QCOMPARE(m_fixture->ui.beeps, (std::vector<BeepKind>{BeepKind::Alarm, BeepKind::Alarm}));
        view.State().m_minAlarm = 4.0;
        view.State().m_maxAlarm = 200;
        m_fixture->ui.beeps.clear();
        view.repaint();
        // Now 3.2 m is shallower than the 4.0 shallow alarm, so one repaint gives one Alarm beep.
        QCOMPARE(m_fixture->ui.beeps, std::vector<BeepKind>{BeepKind::Alarm});

        // Text mode: above the deep alarm the text is blue.
        CPelmView& text = Pane(1200, 100);
        text.State().m_maxAlarm = 3.0;
        Sample(3.2);
        bool blue = false;
        for (int y = 0; y < 100 && !blue; ++y) {
            for (int x = 0; x < 1200 && !blue; ++x) blue = Pixel(x, y) == qRgb(0, 0, 255);
        }
        QVERIFY(blue);
    }

    void clicksSetTheAlarmsAndDoubleClicksRunCommands() {
        CPelmView& view = Pane(600, 300);
        view.State().OnMinDepth();
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(300, 150));
        // Row 150 of 300 on a 5 m range is 2.5 m, and click mode goes back to 0 after one click.
        QCOMPARE(view.State().m_minAlarm, 2.5);
        QCOMPARE(view.State().m_nClickMode, 0);
        view.State().OnMaxDepth();
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(300, 60));
        QCOMPARE(view.State().m_maxAlarm, 1.0);
        QCOMPARE(view.State().m_minAlarm, 1.0);  // never deeper than the deep alarm

        QSignalSpy commands(&view, &CPelmView::CommandRequested);
        // Double clicks on a three-by-three grid: the left and right columns share their command,
        // and the middle column differs.
        const std::pair<QPoint, int> cells[] = {
            {{10, 10}, cmd::kMoveUp},
            {{300, 10}, cmd::kShallower},
            {{590, 10}, cmd::kMoveUp},
            {{10, 150}, cmd::kFaster},
            {{300, 150}, cmd::kSounderProperties},
            {{590, 150}, cmd::kSlower},
            {{10, 290}, cmd::kMoveDown},
            {{300, 290}, cmd::kDeeper},
            {{590, 290}, cmd::kMoveDown},
        };
        for (const auto& [at, id] : cells) {
            QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
            // takeLast removes the newest emitted signal, and its first argument is the command
            // id.
            QCOMPARE(commands.takeLast().at(0).toInt(), id);
        }
        CPelmView& text = Pane(1200, 100);
        QSignalSpy textCommands(&text, &CPelmView::CommandRequested);
        // The text pane splits into three columns, each with its own command.
        const std::pair<int, int> columns[] = {
            {100, cmd::kPosFormat}, {600, cmd::kHeave}, {1100, cmd::kDepthFormat}};
        for (const auto& [x, id] : columns) {
            QTest::mouseDClick(&text, Qt::LeftButton, {}, QPoint(x, 90));
            QCOMPARE(textCommands.takeLast().at(0).toInt(), id);
        }
    }
};

QTEST_MAIN(DepthViewTest)
#include "DepthViewTest.moc"
