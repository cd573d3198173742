#include <QtTest>

#include "PlanView.h"
#include "comms/PortMap.h"
#include "display/DepthColours.h"
#include "display/XyzArray.h"
#include "document/Hints.h"
#include "document/PelmData.h"
#include "document/PelmDoc.h"
#include "support/DocFixture.h"
#include "support/DocTestPeer.h"
#include "support/PseudoTerminal.h"

using namespace pelm;

namespace {

const QColor kVesselInk(20, 20, 20);

QColor PaletteColour(const CPelmDoc& doc, int index) {
    const Colour c = StateOf(doc).m_depthColours[static_cast<std::size_t>(index)];
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

void AddFix(CPelmDoc& doc, double x, double y, double depth, int second = 0) {
    CPelmData record;
    record.SetPosition(x, y, 0.0, false, UtcTime{2024, 6, 3, 5, 14, 9, second, 0});
    record.SetPositionDepth(depth);
    auto lock = DocTestPeer::Lock(doc);
    DocTestPeer::AddTrackPoint(doc, record.TrackPoint(), false);
}

void AddWaypoint(CPelmDoc& doc, double x, double y, const char* name) {
    auto lock = DocTestPeer::Lock(doc);
    StateOf(doc).m_points.AddWaypoint(x, y, false);
    StateOf(doc).m_points.m_names.emplace_back(name);
}

QImage Draw(CPlanView& view) {
    return view.grab().toImage();
}

QPoint Pixel(const CPlanView& view, double x, double y) {
    const QPointF at = view.PixelOf({x, y});
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

// A survey line run east along y = 0, one fix every 10 m, 4 m deep.
void RunLine(CPelmDoc& doc, int from, int to) {
    for (int i = from; i <= to; ++i) AddFix(doc, i * 10.0, 0.0, 4.0);
}

// Whether anything of the track is drawn at a pixel: its casing and every colour of the key
// have no green or no blue, the water and the grid over it have plenty of both.
bool TrackAt(const QImage& image, QPoint at) {
    const QColor c = image.pixelColor(at);
    return std::min(c.green(), c.blue()) < 150;
}

void Wheel(QWidget& widget, QPointF at, int angle) {
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
}

void Mouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

}  // namespace

class PlanViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DocFixture> m_fixture;

    CPelmDoc& Doc() { return *m_fixture->doc; }

  private slots:
    void init() { m_fixture = std::make_unique<test::DocFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // The store refits onto its waypoints alone: after one Event waypoint its own projection
    // puts the track and the vessel off its box. The plan keeps them in view.
    void eventWaypointKeepsTrackAndVesselInView() {
        CPelmDoc& doc = Doc();
        test::PseudoTerminal gps;
        ClearPortDevicePaths();
        SetPortDevicePath(3, gps.SlavePath());
        StateOf(doc).m_gpsPort.m_port = 3;
        QVERIFY(StateOf(doc).m_gpsPort.Open());

        CPlanView view(doc);
        view.resize(400, 300);
        RunLine(doc, 0, 10);
        m_fixture->ui.answers = {true};
        doc.OnEvent();
        QCOMPARE(StateOf(doc).m_points.WaypointCount(), 1);
        RunLine(doc, 11, 30);
        view.OnUpdate(kHintPosition);
        const QImage image = Draw(view);

        const QRect inside = view.rect().adjusted(5, 5, -5, -5);
        for (int i = 0; i <= 30; ++i) QVERIFY(inside.contains(Pixel(view, i * 10.0, 0.0)));
        // The vessel's mark at the last fix, the line coloured by its depth half way along: a
        // level 4 m seabed gives a key of 4 to 5 m, so the shallow end's colour.
        QCOMPARE(image.pixelColor(Pixel(view, 300.0, 0.0)), kVesselInk);
        QCOMPARE(image.pixelColor(Pixel(view, 155.0, 0.0)), PaletteColour(doc, 0));
        QCOMPARE(image.pixelColor(Pixel(view, 255.0, 0.0)), PaletteColour(doc, 0));
        StateOf(doc).m_gpsPort.Close();
        ClearPortDevicePaths();
    }

    // One wheel notch zooms by √2 about the pointer; a drag moves the chart with the pointer
    // and stops following the vessel; Fit Plan brings everything back.
    void wheelZoomsAboutThePointerAndDragPans() {
        CPelmDoc& doc = Doc();
        RunLine(doc, 0, 20);
        CPlanView view(doc);
        view.resize(400, 300);
        view.OnUpdate(kHintPosition);
        QVERIFY(view.FollowingVessel());

        const double before = view.Transform().Scale();
        const PixelPoint pointer{120.0, 90.0};
        const PlanePoint held = view.Transform().ToPlane(pointer);
        Wheel(view, QPointF(120, 90), 240);
        QCOMPARE(view.Transform().Scale(), before * 2.0);
        const PixelPoint after = view.Transform().ToPixel(held);
        QVERIFY(std::abs(after.x - 120.0) < 1e-6 && std::abs(after.y - 90.0) < 1e-6);
        Wheel(view, QPointF(120, 90), -120);
        QVERIFY(std::abs(view.Transform().Scale() - before * std::sqrt(2.0)) < 1e-9);
        QVERIFY(!view.FittingAll());

        const QPointF start = view.PixelOf({100.0, 0.0});
        Mouse(view, QEvent::MouseButtonPress, QPointF(200, 150), Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, QPointF(230, 140), Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, QPointF(260, 110), Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, QPointF(260, 110), Qt::NoButton);
        const QPointF moved = view.PixelOf({100.0, 0.0}) - start;
        QVERIFY(std::abs(moved.x() - 60.0) < 1e-6 && std::abs(moved.y() + 40.0) < 1e-6);
        QVERIFY(!view.FollowingVessel());

        // Panned away, the vessel runs out of view as fixes come; following brings it back.
        Mouse(view, QEvent::MouseButtonPress, QPointF(300, 150), Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, QPointF(0, 150), Qt::LeftButton);
        Mouse(view, QEvent::MouseButtonRelease, QPointF(0, 150), Qt::NoButton);
        RunLine(doc, 21, 40);
        view.OnUpdate(kHintPosition);
        QVERIFY(!view.rect().contains(Pixel(view, 400.0, 0.0)));
        view.SetFollowVessel(true);
        QVERIFY(view.rect().contains(Pixel(view, 400.0, 0.0)));
        QVERIFY(std::abs(view.Transform().Scale() - before * std::sqrt(2.0)) < 1e-9);

        view.FitAll();
        QVERIFY(view.FittingAll());
        for (const double x : {0.0, 400.0}) QVERIFY(view.rect().contains(Pixel(view, x, 0.0)));
    }

    // The leg is drawn From to To and read out to the To waypoint; north of an eastbound leg
    // is left of it.
    void legIsDrawnAndReadOut() {
        CPelmDoc& doc = Doc();
        AddWaypoint(doc, 0, 0, "A");
        AddWaypoint(doc, 200, 0, "B");
        {
            auto lock = DocTestPeer::Lock(doc);
            StateOf(doc).m_points.m_nFrom = 0;
            StateOf(doc).m_points.m_nTo = 1;
            QVERIFY(StateOf(doc).m_points.SelectLeg());
        }
        CPlanView view(doc);
        view.resize(400, 300);
        QSignalSpy readouts(&view, &CPlanView::LegTextChanged);
        for (int x = 0; x <= 100; x += 10) AddFix(doc, x, 10.0, 2.0);
        view.OnUpdate(kHintPosition);
        // 100 m east and 10 m south to B: √(100² + 10²) = 100.5 m at 90° + atan(10/100).
        QCOMPARE(view.LegText(), QStringLiteral("To B  100 m  096\u00B0  XTE 10 m L"));
        QCOMPARE(readouts.count(), 1);
        const QImage image = Draw(view);
        QCOMPARE(image.pixelColor(Pixel(view, 150.0, 0.0)), kVesselInk);
        // All 2 m deep: the key runs 2 to 3 m and the line takes its shallow end's colour.
        QCOMPARE(image.pixelColor(Pixel(view, 45.0, 10.0)), PaletteColour(doc, 0));
    }

    // Fixes along y = 0, 10 m and mostly a second apart. The export joins fixes at most 3 s
    // apart: the line runs on over a 3 s step, breaks at a 10 s gap without a straight line
    // across it, and a GPS Clear starts the track anew.
    void theTrackBreaksAtTimeGapsAndStartsAnewAfterAClear() {
        CPelmDoc& doc = Doc();
        const int seconds[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12};  // 50 to 60 m in 3 s
        for (int i = 0; i <= 10; ++i) AddFix(doc, i * 10.0, 0.0, 4.0, seconds[i]);
        for (int i = 0; i <= 10; ++i) AddFix(doc, 200.0 + i * 10.0, 0.0, 4.0, 22 + i);
        CPlanView view(doc);
        view.resize(400, 300);
        view.OnUpdate(kHintPosition);
        QCOMPARE(view.TrackFixes(), std::size_t{22});
        QImage image = Draw(view);
        for (const double x : {25.0, 55.0, 95.0, 205.0, 255.0}) {
            QVERIFY2(TrackAt(image, Pixel(view, x, 0.0)), qPrintable(QString::number(x)));
        }
        for (double x = 106.0; x <= 194.0; x += 4.0) {
            QVERIFY2(!TrackAt(image, Pixel(view, x, 0.0)), qPrintable(QString::number(x)));
        }

        doc.OnGpsClear();
        for (int i = 0; i <= 10; ++i) AddFix(doc, i * 10.0, 50.0, 4.0, 40 + i);
        view.OnUpdate(kHintPosition);
        QCOMPARE(view.TrackFixes(), std::size_t{11});
        image = Draw(view);
        QVERIFY(TrackAt(image, Pixel(view, 55.0, 50.0)));
        for (const double x : {25.0, 55.0, 95.0}) {
            QVERIFY(view.rect().contains(Pixel(view, x, 0.0)));
            QVERIFY(!TrackAt(image, Pixel(view, x, 0.0)));
        }
    }

    // The colours run from the shallowest depth seen to the deepest, between round numbers
    // that the key writes at every step. Each stretch of line takes the colour of the depth
    // at its end: in a key of 0 to 4 m, 2 m is half way (colour 25 of 50), 3.8 m at 0.95
    // (colour 47).
    void theKeyAndTheColoursFollowTheDepthsSeen() {
        const struct {
            std::vector<double> depths;
            QStringList labels;
        } cases[] = {
            {{0.3, 2.0, 2.0, 3.8}, {"0", "1", "2", "3", "4 m"}},
            {{12.3, 30.0, 48.7}, {"10", "20", "30", "40", "50 m"}},
            {{4.0, 4.0}, {"4", "4.5", "5 m"}},
            {{0.9, 5.1}, {"0", "2", "4", "6 m"}},
        };
        for (const auto& c : cases) {
            init();
            CPelmDoc& doc = Doc();
            for (std::size_t i = 0; i < c.depths.size(); ++i) {
                AddFix(doc, static_cast<double>(i) * 10.0, 0.0, c.depths[i], static_cast<int>(i));
            }
            CPlanView view(doc);
            view.resize(400, 300);
            view.OnUpdate(kHintPosition);
            QCOMPARE(view.KeyLabels(), c.labels);
        }
        init();
        CPelmDoc& doc = Doc();
        for (const auto& [x, depth] :
             {std::pair{0.0, 0.3}, {10.0, 2.0}, {20.0, 2.0}, {30.0, 3.8}}) {
            AddFix(doc, x, 0.0, depth);
        }
        CPlanView view(doc);
        view.resize(400, 300);
        view.OnUpdate(kHintPosition);
        const QImage image = Draw(view);
        QCOMPARE(image.pixelColor(Pixel(view, 5.0, 0.0)), PaletteColour(doc, 25));
        QCOMPARE(image.pixelColor(Pixel(view, 15.0, 0.0)), PaletteColour(doc, 25));
        QCOMPARE(image.pixelColor(Pixel(view, 24.0, 0.0)), PaletteColour(doc, 47));
    }

    // A range the surveyor sets: the colours and the key's numbers follow it rather than the
    // depths seen. Over 0 to 8 m, 2 m is a quarter of the way (colour 12 of 50) and 3.8 m
    // 0.475 (colour 23); an end between round steps is written as set, and a step too close
    // to it left out.
    void theColoursAndTheKeyFollowADepthRangeSet() {
        CPelmDoc& doc = Doc();
        for (const auto& [x, depth] :
             {std::pair{0.0, 0.3}, {10.0, 2.0}, {20.0, 2.0}, {30.0, 3.8}}) {
            AddFix(doc, x, 0.0, depth);
        }
        CPlanView view(doc);
        view.resize(400, 300);
        view.OnUpdate(kHintPosition);
        view.SetDepthRange(std::pair{0.0, 8.0});
        QCOMPARE(view.KeyLabels(), QStringList({"0", "2", "4", "6", "8 m"}));
        const QImage image = Draw(view);
        QCOMPARE(image.pixelColor(Pixel(view, 5.0, 0.0)), PaletteColour(doc, 12));
        QCOMPARE(image.pixelColor(Pixel(view, 24.0, 0.0)), PaletteColour(doc, 23));

        view.SetDepthRange(std::pair{1.5, 4.3});
        const QStringList labels = view.KeyLabels();
        QCOMPARE(labels.front(), QStringLiteral("1.5"));
        QCOMPARE(labels.back(), QStringLiteral("4.3 m"));
        QVERIFY2(labels.contains(QStringLiteral("2")) && labels.contains(QStringLiteral("3")),
                 qPrintable(labels.join(QLatin1Char(' '))));

        view.SetDepthRange(std::nullopt);
        QCOMPARE(view.KeyLabels(), QStringList({"0", "1", "2", "3", "4 m"}));
    }

    // The track points a settings file brought are drawn as a track of their own, dashed in
    // purple apart from the session's depth colours, beside the file's waypoints; new fixes
    // leave it alone, a GPS Clear takes it away.
    void theSettingsFilesTrackIsDrawnApart() {
        CPelmDoc& doc = Doc();
        {
            auto lock = DocTestPeer::Lock(doc);
            StateOf(doc).m_points.AddWaypoint(0.0, 100.0, false);
            StateOf(doc).m_points.m_names.emplace_back("BUOY");
            for (int i = 0; i <= 20; ++i) {
                StateOf(doc).m_points.AddTrackPoint({i * 10.0, 50.0, 300, 0}, false);
            }
        }
        const QString file = QDir(m_dir.path()).filePath(QStringLiteral("day0.dlt"));
        QVERIFY(doc.OnSaveDocument(file.toStdString()));
        doc.OnGpsClear();
        QVERIFY(doc.OnOpenDocument(file.toStdString()));

        CPlanView view(doc);
        view.resize(400, 300);
        view.OnUpdate(kHintRedrawAll);
        QCOMPARE(view.FileTrackPoints(), std::size_t{21});
        QCOMPARE(view.TrackFixes(), std::size_t{0});
        RunLine(doc, 0, 20);
        view.OnUpdate(kHintPosition);
        QCOMPARE(view.FileTrackPoints(), std::size_t{21});
        QImage image = Draw(view);
        const QColor purple(128, 0, 160);
        int seen = 0;
        for (double x = 2.0; x < 200.0; x += 1.0) {
            if (image.pixelColor(Pixel(view, x, 50.0)) == purple) ++seen;
        }
        QVERIFY2(seen > 60, qPrintable(QString::number(seen)));
        // The session's own line along y = 0 is no such colour.
        for (double x = 5.0; x < 200.0; x += 10.0) {
            QVERIFY(image.pixelColor(Pixel(view, x, 0.0)) != purple);
        }

        doc.OnGpsClear();
        view.OnUpdate(kHintPoints);
        QCOMPARE(view.FileTrackPoints(), std::size_t{0});
    }

    // A day whose lines cross the view many times is too much to draw in one paint after a
    // zoom: the paints that follow draw the rest, and the chart then is as a view drawn afresh
    // at that scale shows it, though tiles came from two visits and the old picture stood
    // under them meanwhile. The block: rows 200 m long 4 m apart, a fix a metre, run 8 times.
    void aZoomOverADenseDayIsDrawnOverSeveralPaints() {
        CPelmDoc& doc = Doc();
        CPlanView zoomed(doc);
        CPlanView fresh(doc);
        for (CPlanView* view : {&zoomed, &fresh}) view->resize(400, 300);
        std::int64_t ms = 1'700'000'000'000;
        for (int row = 0; row < 8 * 26; ++row) {
            {
                auto lock = DocTestPeer::Lock(doc);
                const double y = 5'500'000.0 + (row % 26) * 4.0;
                const auto depth = static_cast<std::int16_t>(200 + (row % 26) * 40);
                for (int i = 0; i < 200; ++i) {
                    const double x = 500'000.0 + (row % 2 == 0 ? i : 199 - i);
                    DocTestPeer::AddTrackPoint(doc, TrackFix{x, y, depth, ms += 1000}, false);
                }
            }
            // The feed keeps the newest 2,048 fixes for the views.
            if (row % 8 == 7) {
                for (CPlanView* view : {&zoomed, &fresh}) view->OnUpdate(kHintPosition);
            }
        }
        QCOMPARE(zoomed.TrackFixes(), std::size_t{8 * 26 * 200});
        auto paintAll = [](CPlanView& view) {
            int paints = 0;
            QImage image;
            do {
                image = Draw(view);
                ++paints;
            } while (view.TilesToDraw() > 0 && paints < 1000);
            return std::pair{image, paints};
        };
        const QPointF middle(200, 150);
        for (CPlanView* view : {&zoomed, &fresh}) {
            paintAll(*view);
            Wheel(*view, middle, 120);
            view->Rest();
        }
        // One paint at the closer scale, out again, and back in: some tiles are held now.
        Draw(zoomed);
        QVERIFY(zoomed.TilesToDraw() > 0);
        Wheel(zoomed, middle, -120);
        zoomed.Rest();
        QCOMPARE(paintAll(zoomed).second, 1);
        Wheel(zoomed, middle, 120);
        zoomed.Rest();
        const auto [zoomedImage, zoomedPaints] = paintAll(zoomed);
        const auto [freshImage, freshPaints] = paintAll(fresh);
        QVERIFY2(freshPaints > 1 && freshPaints < 1000, qPrintable(QString::number(freshPaints)));
        QVERIFY(zoomedPaints < freshPaints);
        QCOMPARE(zoomed.Transform().Scale(), fresh.Transform().Scale());
        QCOMPARE(zoomed.PixelOf({500'000.0, 5'500'000.0}), fresh.PixelOf({500'000.0, 5'500'000.0}));
        QVERIFY(zoomedImage == freshImage);
    }

  private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(PlanViewTest)
#include "PlanViewTest.moc"
