#include <QtTest>

#include "PlanView.h"
#include "display/DepthColours.h"
#include "document/Hints.h"
#include "document/PelmData.h"
#include "document/PelmDoc.h"
#include "support/DocFixture.h"

using namespace pelm;

namespace {

QColor Colour(const CPelmDoc& doc, int index) {
    const COLORREF c = doc.m_depthColours[static_cast<std::size_t>(index)];
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QPoint Projected(CPelmDoc& doc, int i) {
    auto lock = doc.Lock();
    const PlotPoint pt = doc.m_points.GetAt(i).m_pt;
    return {pt.x, pt.y};
}

void AddFix(CPelmDoc& doc, double x, double y, double depth) {
    CPelmData record;
    record.SetPosition(x, y, 0.0, false, UtcTime{});
    record.SetPositionDepth(depth);
    auto lock = doc.Lock();
    doc.m_points.AddTrackPoint(record, false);
}

void AddWaypoint(CPelmDoc& doc, double x, double y, const char* name) {
    auto lock = doc.Lock();
    doc.m_points.AddWaypoint(x, y, false);
    doc.m_points.m_names.emplace_back(name);
}

QImage Draw(CPlanView& view, int cx, int cy) {
    view.resize(cx, cy);
    return view.grab().toImage();
}

// Pixels in the area that differ from the water.
int Inked(const QImage& image, const QRect& area, const QColor& water) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != water) ++count;
        }
    }
    return count;
}

}  // namespace

class PlanViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DocFixture> m_fixture;

    CPelmDoc& Doc() { return *m_fixture->doc; }

  private slots:
    void init() { m_fixture = std::make_unique<test::DocFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void drawsTrackByDepthWaypointsLegAndLastFix() {
        CPelmDoc& doc = Doc();
        AddWaypoint(doc, 0, 0, "ALPHA");
        AddWaypoint(doc, 100, 0, "BRAVO");
        {
            auto lock = doc.Lock();
            doc.m_points.m_nFrom = 0;
            doc.m_points.m_nTo = 1;
            QVERIFY(doc.m_points.SelectLeg());
        }
        AddFix(doc, 30, 20, 3.5);
        AddFix(doc, 70, -20, 12.2);

        CPlanView view(doc);
        view.OnUpdate(kHintPosition);
        const QImage image = Draw(view, 640, 480);
        const QColor water = Colour(doc, kWaterColour);

        QCOMPARE(image.pixelColor(1, 1), water);
        const QPoint first = Projected(doc, 2);
        const QPoint last = Projected(doc, 3);
        QCOMPARE(image.pixelColor(first), Colour(doc, 3));
        QCOMPARE(image.pixelColor(last), Colour(doc, 12));
        // The last fix is ringed.
        QCOMPARE(Inked(image, QRect(last + QPoint(5, -1), QSize(3, 3)), water) > 0, true);
        QCOMPARE(Inked(image, QRect(first + QPoint(5, -1), QSize(3, 3)), water), 0);

        const QPoint alpha = Projected(doc, 0);
        const QPoint bravo = Projected(doc, 1);
        QCOMPARE(image.pixelColor(alpha), QColor(Qt::black));
        QCOMPARE(image.pixelColor((alpha + bravo) / 2), QColor(Qt::black));  // the leg
        // The name stands to the upper right of its waypoint.
        QVERIFY(Inked(image, QRect(alpha + QPoint(6, -16), QSize(40, 14)), water) > 20);
    }

    void refreshesOnPointStoreHintsOnly() {
        CPelmDoc& doc = Doc();
        CPlanView view(doc);
        AddFix(doc, 0, 0, 1.0);
        AddFix(doc, 10, 10, 1.0);
        const QPoint pt = Projected(doc, 1);
        const QColor water = Colour(doc, kWaterColour);

        for (const int hint : {+kHintSecondMark, kHintTenSecondMark | kHintSample, +kHintDepth}) {
            view.OnUpdate(hint);
            QCOMPARE(Draw(view, 640, 480).pixelColor(pt), water);
        }
        view.OnUpdate(kHintPoints);
        QCOMPARE(Draw(view, 640, 480).pixelColor(pt), Colour(doc, 1));

        {
            auto lock = doc.Lock();
            doc.m_points.ClearAll();
        }
        view.OnUpdate(kHintRedrawAll);
        QCOMPARE(Draw(view, 640, 480).pixelColor(pt), water);
    }

    void keepsThePlotAspectInAWideWidget() {
        CPelmDoc& doc = Doc();
        AddFix(doc, 0, 0, 25.0);
        AddFix(doc, 10, 10, 25.0);
        CPlanView view(doc);
        const QImage image = Draw(view, 1280, 480);
        const QPoint pt = Projected(doc, 0);
        // Depths from 20 m on share the deepest code.
        QCOMPARE(image.pixelColor(pt + QPoint(320, 0)), Colour(doc, 20));
        QCOMPARE(image.pixelColor(10, 240), view.palette().window().color());
    }
};

QTEST_MAIN(PlanViewTest)
#include "PlanViewTest.moc"
