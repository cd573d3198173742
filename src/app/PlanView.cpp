#include "PlanView.h"

#include <QPainter>
#include <algorithm>

#include "display/DepthColours.h"
#include "display/XyzArray.h"
#include "document/Hints.h"
#include "document/PelmDoc.h"

namespace pelm {

namespace {

constexpr int kTrackMarkHalf = 2;  // track points are 5 pixels square
constexpr int kWaypointArm = 4;
constexpr int kLastFixRadius = 6;

QColor FromColorRef(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

CPlanView::CPlanView(CPelmDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    TakeStore();
}

void CPlanView::OnUpdate(int hint) {
    // Hints 16, 24, 48 and 255 all carry the point store's bit.
    if ((hint & kHintPoints) == 0) return;
    TakeStore();
    update();
}

void CPlanView::TakeStore() {
    auto lock = m_doc.Lock();
    const CxyzArray& store = m_doc.m_points;
    const PlotRect& box = store.m_plotRect;
    m_plotBox = QRect(box.left, box.top, box.Width(), box.Height());
    m_water = FromColorRef(m_doc.m_depthColours[kWaterColour]);

    m_waypoints.clear();
    m_track.clear();
    m_leg.reset();
    m_lastFix.reset();
    const int size = store.GetSize();
    const int waypoints = std::min(store.m_nWaypoints, size);
    for (int i = 0; i < waypoints; ++i) {
        const CxyzData& p = store.GetAt(i);
        const QString name = i < static_cast<int>(store.m_names.size())
                                 ? QString::fromLatin1(store.m_names[static_cast<std::size_t>(i)])
                                 : QString();
        m_waypoints.push_back({QPoint(p.m_pt.x, p.m_pt.y), name});
    }
    m_track.reserve(static_cast<std::size_t>(size - waypoints));
    for (int i = waypoints; i < size; ++i) {
        const CxyzData& p = store.GetAt(i);
        // The ground colours of the echogram, cycling every 50 m as they do there.
        const COLORREF colour = m_doc.m_depthColours[p.m_depthCode % kWaterColour];
        m_track.push_back({QPoint(p.m_pt.x, p.m_pt.y), FromColorRef(colour)});
    }
    if (store.m_bLeg && store.m_nFrom >= 0 && store.m_nFrom < size && store.m_nTo >= 0 &&
        store.m_nTo < size) {
        const PlotPoint from = store.GetAt(store.m_nFrom).m_pt;
        const PlotPoint to = store.GetAt(store.m_nTo).m_pt;
        m_leg.emplace(QPoint(from.x, from.y), QPoint(to.x, to.y));
    }
    if (size > waypoints) m_lastFix = m_track.back().pt;
}

void CPlanView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());

    // The plot box scaled to fit the widget, centred, north up.
    const double scale = std::min(width() / static_cast<double>(m_plotBox.width()),
                                  height() / static_cast<double>(m_plotBox.height()));
    const QPointF origin((width() - m_plotBox.width() * scale) / 2.0,
                         (height() - m_plotBox.height() * scale) / 2.0);
    const QRectF plot(origin, QSizeF(m_plotBox.width() * scale, m_plotBox.height() * scale));
    auto map = [&](QPoint p) {
        return origin + QPointF(p.x() - m_plotBox.left(), p.y() - m_plotBox.top()) * scale;
    };
    // Points well off the box are not drawn: the store refits once the track stays out.
    const QRect nearPlot = m_plotBox.adjusted(-100, -100, 100, 100);

    painter.fillRect(plot, m_water);
    painter.setClipRect(plot);

    for (const TrackMark& mark : m_track) {
        if (!nearPlot.contains(mark.pt)) continue;
        const QPointF at = map(mark.pt);
        painter.fillRect(QRectF(at.x() - kTrackMarkHalf, at.y() - kTrackMarkHalf,
                                2 * kTrackMarkHalf + 1, 2 * kTrackMarkHalf + 1),
                         mark.colour);
    }

    painter.setPen(QPen(Qt::black, 1));
    if (m_leg && nearPlot.contains(m_leg->first) && nearPlot.contains(m_leg->second)) {
        painter.drawLine(map(m_leg->first), map(m_leg->second));
    }

    for (const WaypointMark& mark : m_waypoints) {
        if (!nearPlot.contains(mark.pt)) continue;
        const QPointF at = map(mark.pt);
        painter.drawLine(at + QPointF(-kWaypointArm, 0), at + QPointF(kWaypointArm, 0));
        painter.drawLine(at + QPointF(0, -kWaypointArm), at + QPointF(0, kWaypointArm));
        painter.drawText(at + QPointF(kWaypointArm + 2, -kWaypointArm), mark.name);
    }

    if (m_lastFix && nearPlot.contains(*m_lastFix)) {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(map(*m_lastFix), kLastFixRadius, kLastFixRadius);
    }
}

}  // namespace pelm
