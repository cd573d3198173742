#include "PlanView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "display/XyzArray.h"
#include "document/Hints.h"
#include "document/PelmDoc.h"

namespace pelm {

namespace {

// Beyond this from the plane's origin, east-west distances on the flat plane stray from the
// sphere's by about a part in a thousand at mid latitudes.
constexpr double kNewPlaneMetres = 5000.0;
// A lone point, or a line run straight along one axis, is shown this many metres across.
constexpr double kLeastFitMetres = 100.0;
// One notch of the wheel zooms by the square root of two: two notches double the scale.
constexpr double kNotchDegrees = 120.0;
constexpr double kNotchesPerDoubling = 2.0;
constexpr int kWaypointArm = 5;
// Kept clear of coordinate labels: the north arrow's width at the top right, the scale bar's
// height above the readout.
constexpr double kNorthArrowRoom = 36.0;
constexpr double kScaleBarRoom = 40.0;
constexpr int kReadoutFlags = Qt::AlignLeft | Qt::TextWordWrap;

const QColor kInk(20, 20, 20);
const QColor kHalo(255, 255, 255, 200);
const QColor kGridLine(40, 60, 90, 60);
const QColor kCasing(40, 40, 40);

QColor FromColorRef(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Text on a pale patch, so it reads over the track and the grid alike.
void DrawLabel(QPainter& painter, const QPointF& at, const QString& text, Qt::Alignment align) {
    const QFontMetricsF metrics(painter.font());
    const QSizeF size(metrics.horizontalAdvance(text) + 4.0, metrics.height());
    QPointF topLeft = at;
    if (align & Qt::AlignHCenter) topLeft.rx() -= size.width() / 2.0;
    if (align & Qt::AlignRight) topLeft.rx() -= size.width();
    if (align & Qt::AlignVCenter) topLeft.ry() -= size.height() / 2.0;
    if (align & Qt::AlignBottom) topLeft.ry() -= size.height();
    const QRectF box(topLeft, size);
    painter.fillRect(box, kHalo);
    painter.setPen(kInk);
    painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

CPlanView::CPlanView(CPelmDoc& doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Wheel: zoom   Drag: pan   Double click: fit all"));
    TakeStore();
}

void CPlanView::OnUpdate(int hint) {
    // Hints 16, 24, 48 and 255 all carry the point store's bit.
    if ((hint & kHintPoints) == 0) return;
    TakeStore();
    update();
}

void CPlanView::TakeStore() {
    StoreCopy copy;
    {
        const CxyzArray store = m_doc.Points();
        copy.geographic = store.m_bGeo;
        copy.colours = m_doc.Colours();
        const int size = store.GetSize();
        const int waypoints = std::min(store.m_nWaypoints, size);
        for (int i = 0; i < waypoints; ++i) {
            const CxyzData& p = store.GetAt(i);
            copy.waypoints.push_back({p.m_x, p.m_y});
            copy.names.push_back(
                i < static_cast<int>(store.m_names.size())
                    ? QString::fromLatin1(store.m_names[static_cast<std::size_t>(i)])
                    : QString());
        }
        copy.track.reserve(static_cast<std::size_t>(size - waypoints));
        for (int i = waypoints; i < size; ++i) {
            const CxyzData& p = store.GetAt(i);
            copy.track.push_back({p.m_x, p.m_y});
            copy.depthCodes.push_back(p.m_depthCode);
        }
        copy.from = store.m_nFrom;
        copy.to = store.m_nTo;
        copy.leg = store.m_bLeg;
        if (!copy.track.empty()) {
            // The store keeps single precision, half a metre north at mid latitudes; while the
            // newest track point is still the last position added, its raw value is exact.
            copy.vessel = copy.track.back();
            const double unit = store.m_bGeo ? kDegreesPerStoreUnit : 1.0;
            const StorePoint raw{store.m_lastX / unit, store.m_lastY / unit};
            const CxyzData rounded(raw.x, raw.y, 0);
            if (rounded.m_x == copy.vessel->x && rounded.m_y == copy.vessel->y) copy.vessel = raw;
        }
    }
    m_copy = std::move(copy);
    Measure();
}

void CPlanView::Measure() {
    const StoreCopy& c = m_copy;
    const bool empty = c.track.empty() && c.waypoints.empty();
    if (empty) {
        // A cleared store starts the chart afresh.
        m_hasPlane = false;
        m_autoFit = true;
        if (!m_follow) SetFollowVessel(true);
    } else {
        // The plane is laid about where the survey is; a survey that has moved far off it,
        // a new settings file say, gets a plane of its own so distances stay true.
        const StorePoint anchor = c.vessel ? *c.vessel : c.waypoints.front();
        const bool sameKind = m_hasPlane && m_plane.Geographic() == c.geographic;
        const PlanePoint offset = m_plane.ToPlane(anchor);
        if (!sameKind) {
            m_plane = LocalPlane(c.geographic, anchor);
            m_autoFit = true;
        } else if (std::hypot(offset.east, offset.north) > kNewPlaneMetres) {
            const StorePoint centre = m_plane.ToStore(m_view.Centre());
            m_plane = LocalPlane(c.geographic, anchor);
            m_view.SetCentre(m_plane.ToPlane(centre));
        }
        m_hasPlane = true;
    }

    m_trackPlane.clear();
    m_waypointPlane.clear();
    for (const StorePoint& p : c.track) m_trackPlane.push_back(m_plane.ToPlane(p));
    for (const StorePoint& p : c.waypoints) m_waypointPlane.push_back(m_plane.ToPlane(p));
    m_vessel.reset();
    if (c.vessel) m_vessel = m_plane.ToPlane(*c.vessel);
    m_course = CourseFromTrack(m_trackPlane);

    m_readout.reset();
    QString text;
    const int count = static_cast<int>(c.waypoints.size());
    if (c.vessel && c.to >= 0 && c.to < count) {
        std::optional<StorePoint> from;
        if (c.leg && c.from >= 0 && c.from < count) from = c.waypoints[c.from];
        m_readout = MeasureLeg(c.geographic, *c.vessel, c.waypoints[c.to], from);
        text = QStringLiteral("To %1  %2")
                   .arg(c.names[c.to], QString::fromUtf8(pelm::LegText(*m_readout)));
    }
    if (text != m_legText) {
        m_legText = text;
        emit LegTextChanged(m_legText);
    }
    Arrange();
}

void CPlanView::Arrange() {
    m_view.SetViewport(width(), height());
    if (!HasPositions()) return;
    if (m_autoFit) {
        PlaneBox box;
        for (const PlanePoint& p : m_trackPlane) box.Add(p);
        for (const PlanePoint& p : m_waypointPlane) box.Add(p);
        if (m_vessel) box.Add(*m_vessel);
        if (m_vessel && m_course) {
            // Room ahead of the vessel, or it would always sit on the edge it is heading for.
            const double ahead =
                std::max(kLeastFitMetres / 2.0, 0.25 * std::max(box.Width(), box.Height()));
            const double course = *m_course * std::numbers::pi / 180.0;
            box.Add({m_vessel->east + ahead * std::sin(course),
                     m_vessel->north + ahead * std::cos(course)});
        }
        // Clear of the readout and the scale bar along the bottom.
        const double inset = height() - ReadoutTop(PaintFont()) + kScaleBarRoom;
        m_view.Fit(box, kLeastFitMetres, inset);
    } else if (m_follow && m_vessel) {
        m_view.KeepInView(*m_vessel, m_course);
    }
}

void CPlanView::SetFollowVessel(bool on) {
    if (on && m_vessel) m_view.KeepInView(*m_vessel, m_course);
    if (on == m_follow) {
        update();
        return;
    }
    m_follow = on;
    update();
    emit FollowVesselChanged(on);
}

void CPlanView::FitAll() {
    m_autoFit = true;
    SetFollowVessel(true);
    Arrange();
    update();
}

void CPlanView::ZoomAbout(QPointF pixel, double factor) {
    m_autoFit = false;
    m_view.ZoomAbout({pixel.x(), pixel.y()}, factor);
    // Zooming the vessel out of sight is looking elsewhere, as a pan is.
    if (m_follow && m_vessel && !m_view.InView(*m_vessel)) SetFollowVessel(false);
    update();
}

QPointF CPlanView::ToPixel(PlanePoint p) const {
    const PixelPoint at = m_view.ToPixel(p);
    return {at.x, at.y};
}

QPointF CPlanView::PixelOf(StorePoint p) const {
    return ToPixel(m_plane.ToPlane(p));
}

void CPlanView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

void CPlanView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / kNotchDegrees;
    if (notches == 0.0) return;
    ZoomAbout(event->position(), std::pow(2.0, notches / kNotchesPerDoubling));
    event->accept();
}

void CPlanView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void CPlanView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragFrom || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF moved = event->position() - *m_dragFrom;
    if (moved.isNull()) return;
    m_dragFrom = event->position();
    m_autoFit = false;
    m_view.PanBy(moved.x(), moved.y());
    SetFollowVessel(false);
    update();
}

void CPlanView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragFrom.reset();
    setCursor(Qt::OpenHandCursor);
}

void CPlanView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) FitAll();
}

void CPlanView::keyPressEvent(QKeyEvent* event) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomAbout(centre, 2.0);
            break;
        case Qt::Key_Minus:
            ZoomAbout(centre, 0.5);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void CPlanView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FromColorRef(m_copy.colours[kWaterColour]));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(PaintFont());

    if (!HasPositions()) {
        painter.setPen(kInk);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("No position fixes yet"));
        return;
    }
    const QFontMetricsF metrics(painter.font());
    const QString widest =
        m_plane.Geographic() ? QStringLiteral("000\u00B000.000'W") : QStringLiteral("E 0000000.0");
    const ChartGrid grid =
        MakeGrid(m_view, m_plane, metrics.horizontalAdvance(widest) + 16.0, metrics.height() * 3.0);
    painter.setPen(QPen(kGridLine, 1.0));
    for (const GridLine& line : grid.eastings) {
        painter.drawLine(QPointF(line.pixel, 0), QPointF(line.pixel, height()));
    }
    for (const GridLine& line : grid.northings) {
        painter.drawLine(QPointF(0, line.pixel), QPointF(width(), line.pixel));
    }
    DrawTrack(painter);
    DrawWaypointsAndLeg(painter);
    // The coordinates over the track, so they stay readable where it runs along an edge:
    // eastings along the top, whole, clear of the north arrow; northings along the left edge
    // just above their lines, clear of the eastings and of the scale bar.
    for (const GridLine& line : grid.eastings) {
        const QString label = QString::fromUtf8(line.label);
        const double half = metrics.horizontalAdvance(label) / 2.0 + 2.0;
        if (line.pixel - half < 0.0 || line.pixel + half > width() - kNorthArrowRoom) continue;
        DrawLabel(painter, QPointF(line.pixel, 1.0), label, Qt::AlignHCenter | Qt::AlignTop);
    }
    const double lowest = ReadoutTop(painter.font()) - kScaleBarRoom;
    for (const GridLine& line : grid.northings) {
        if (line.pixel < metrics.height() * 2.0 || line.pixel > lowest) continue;
        DrawLabel(painter, QPointF(1.0, line.pixel), QString::fromUtf8(line.label),
                  Qt::AlignLeft | Qt::AlignBottom);
    }
    DrawVessel(painter);
    const int readoutTop = DrawReadout(painter);
    DrawScaleBarAndKey(painter, readoutTop);
}

void CPlanView::DrawTrack(QPainter& painter) const {
    if (m_trackPlane.size() < 2) {
        if (m_trackPlane.size() == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kCasing);
            painter.drawEllipse(ToPixel(m_trackPlane.front()), 3.0, 3.0);
        }
        return;
    }
    // A dark casing under the coloured line keeps the shallow yellows readable on the water.
    QPolygonF line;
    for (const PlanePoint& p : m_trackPlane) line << ToPixel(p);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kCasing, 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(line);
    // Each stretch in the colour of the depth at its end, as the echogram colours it.
    for (int i = 1; i < line.size(); ++i) {
        painter.setPen(QPen(DepthColour(m_copy.depthCodes[static_cast<std::size_t>(i)]), 3.0,
                            Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(line[i - 1], line[i]);
    }
}

QColor CPlanView::DepthColour(unsigned code) const {
    return FromColorRef(m_copy.colours[code % kWaterColour]);
}

void CPlanView::DrawWaypointsAndLeg(QPainter& painter) const {
    const StoreCopy& c = m_copy;
    const int count = static_cast<int>(m_waypointPlane.size());
    const bool hasTo = c.to >= 0 && c.to < count;
    if (hasTo && c.leg && c.from >= 0 && c.from < count) {
        painter.setPen(QPen(kInk, 2.5));
        painter.drawLine(ToPixel(m_waypointPlane[c.from]), ToPixel(m_waypointPlane[c.to]));
    }
    if (hasTo && m_vessel) {
        // The way to go, from the vessel to the To waypoint.
        painter.setPen(QPen(kInk, 1.0, Qt::DashLine));
        painter.drawLine(ToPixel(*m_vessel), ToPixel(m_waypointPlane[c.to]));
    }
    const QFontMetricsF metrics(painter.font());
    for (int i = 0; i < count; ++i) {
        const QPointF at = ToPixel(m_waypointPlane[static_cast<std::size_t>(i)]);
        painter.setPen(QPen(kInk, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(at + QPointF(-kWaypointArm, 0), at + QPointF(kWaypointArm, 0));
        painter.drawLine(at + QPointF(0, -kWaypointArm), at + QPointF(0, kWaypointArm));
        if (i == c.to) painter.drawEllipse(at, 9.0, 9.0);
        // The name to the upper right, or to the upper left where the edge would cut it.
        const double room = metrics.horizontalAdvance(c.names[i]) + 8.0;
        if (at.x() + kWaypointArm + 4 + room <= width()) {
            DrawLabel(painter, at + QPointF(kWaypointArm + 4, -kWaypointArm), c.names[i],
                      Qt::AlignLeft | Qt::AlignBottom);
        } else {
            DrawLabel(painter, at + QPointF(-kWaypointArm - 4, -kWaypointArm), c.names[i],
                      Qt::AlignRight | Qt::AlignBottom);
        }
    }
}

void CPlanView::DrawVessel(QPainter& painter) const {
    if (!m_vessel) return;
    const QPointF at = ToPixel(*m_vessel);
    const QRectF inside = QRectF(rect()).adjusted(14, 14, -14, -14);
    painter.setPen(QPen(Qt::white, 2.0));
    painter.setBrush(kInk);
    if (!inside.contains(at)) {
        // Out of view: an arrow on the edge points the way to it.
        const QPointF centre = QRectF(rect()).center();
        const QPointF edge(std::clamp(at.x(), inside.left(), inside.right()),
                           std::clamp(at.y(), inside.top(), inside.bottom()));
        const double angle = std::atan2(at.y() - centre.y(), at.x() - centre.x());
        painter.save();
        painter.translate(edge);
        painter.rotate(angle * 180.0 / std::numbers::pi);
        painter.drawPolygon(QPolygonF({QPointF(10, 0), QPointF(-6, -7), QPointF(-6, 7)}));
        painter.restore();
        return;
    }
    if (!m_course) {
        // Idle or just started: no course to point along.
        painter.drawEllipse(at, 7.0, 7.0);
        return;
    }
    painter.save();
    painter.translate(at);
    painter.rotate(*m_course);
    // A bow pointing along the course, the fix at the mark's middle.
    painter.drawPolygon(QPolygonF({QPointF(0, -15), QPointF(8, 9), QPointF(0, 4), QPointF(-8, 9)}));
    painter.restore();
}

CPlanView::Readout CPlanView::LayOutReadout(const QFont& base) const {
    Readout r;
    if (!m_readout) {
        r.box = QRectF(0, height(), width(), 0);
        return r;
    }
    // The way to the To waypoint, and below it, larger, how far off the leg the vessel is:
    // the figure the helm steers by.
    LegReadout toOnly = *m_readout;
    toOnly.crossTrack.reset();
    r.way = QStringLiteral("To %1  %2")
                .arg(m_copy.names[m_copy.to], QString::fromUtf8(pelm::LegText(toOnly)));
    if (m_readout->crossTrack) r.off = QString::fromUtf8(CrossTrackText(*m_readout->crossTrack));
    r.small = base;
    r.small.setPointSizeF(11.0);
    r.small.setBold(true);
    r.large = r.small;
    r.large.setPointSizeF(16.0);
    const QRectF room(0, 0, width() - 16.0, 1000);
    r.wayRect = QFontMetricsF(r.small).boundingRect(room, kReadoutFlags, r.way);
    if (!r.off.isEmpty())
        r.offRect = QFontMetricsF(r.large).boundingRect(room, kReadoutFlags, r.off);
    const double tall = r.wayRect.height() + r.offRect.height() + 6.0;
    r.box = QRectF(4.0, height() - 4.0 - tall, width() - 8.0, tall);
    return r;
}

double CPlanView::ReadoutTop(const QFont& base) const {
    return LayOutReadout(base).box.top();
}

QFont CPlanView::PaintFont() const {
    QFont base = font();
    base.setPointSizeF(9.0);
    return base;
}

int CPlanView::DrawReadout(QPainter& painter) const {
    const Readout r = LayOutReadout(painter.font());
    if (r.way.isEmpty()) return height();
    painter.save();
    painter.fillRect(r.box, kHalo);
    painter.setPen(kInk);
    painter.setFont(r.small);
    const double inner = r.box.width() - 8.0;
    QRectF line(r.box.left() + 4.0, r.box.top() + 3.0, inner, r.wayRect.height());
    painter.drawText(line, kReadoutFlags, r.way);
    if (!r.off.isEmpty()) {
        painter.setFont(r.large);
        painter.drawText(QRectF(line.left(), line.bottom(), inner, r.offRect.height()),
                         kReadoutFlags, r.off);
    }
    painter.restore();
    return static_cast<int>(r.box.top());
}

void CPlanView::DrawScaleBarAndKey(QPainter& painter, int bottom) const {
    const QFontMetricsF metrics(painter.font());
    const ScaleBar bar = ChooseScaleBar(m_view.Scale(), std::min(160.0, width() * 0.4));
    if (bar.pixels > 0.0) {
        const double left = 10.0;
        const double y = bottom - 10.0;
        const QRectF whole(left, y - 6.0, bar.pixels, 6.0);
        painter.fillRect(whole.adjusted(-3, -metrics.height() - 3, 3, 3), kHalo);
        painter.setPen(QPen(kInk, 1.0));
        painter.setBrush(Qt::white);
        painter.drawRect(whole);
        painter.fillRect(QRectF(left, y - 6.0, bar.pixels / 2.0, 6.0), kInk);
        painter.drawText(
            QRectF(left, y - 6.0 - metrics.height(), bar.pixels + 40.0, metrics.height()),
            Qt::AlignLeft | Qt::AlignBottom, QString::fromUtf8(bar.label));
    }

    // What the track's colours mean: the whole metres it has run over, shallowest left.
    if (!m_copy.depthCodes.empty()) {
        const auto [low, high] =
            std::minmax_element(m_copy.depthCodes.begin(), m_copy.depthCodes.end());
        const unsigned first = *low;
        const unsigned last = *high;
        const QString shallow = QString::number(first);
        const QString deep = last >= kMaxDepthCode ? QStringLiteral("%1+ m").arg(kMaxDepthCode)
                                                   : QStringLiteral("%1 m").arg(last + 1);
        const double swatch = std::max(4.0, std::min(12.0, 80.0 / (last - first + 1)));
        const double ramp = swatch * (last - first + 1);
        const double textShallow = metrics.horizontalAdvance(shallow) + 4.0;
        const double textDeep = metrics.horizontalAdvance(deep) + 4.0;
        const double right = width() - 8.0;
        const double left = right - textDeep - ramp - textShallow;
        const double y = bottom - 10.0 - metrics.height();
        if (left > 10.0 + bar.pixels + 12.0) {
            painter.fillRect(QRectF(left - 3, y - 3, right - left + 6, metrics.height() + 6),
                             kHalo);
            painter.setPen(kInk);
            painter.drawText(QRectF(left, y, textShallow, metrics.height()), Qt::AlignCenter,
                             shallow);
            for (unsigned code = first; code <= last; ++code) {
                painter.fillRect(QRectF(left + textShallow + swatch * (code - first), y + 2, swatch,
                                        metrics.height() - 4),
                                 DepthColour(code));
            }
            painter.drawText(QRectF(left + textShallow + ramp, y, textDeep, metrics.height()),
                             Qt::AlignCenter, deep);
        }
    }

    // North is always up: the arrow says so.
    const QPointF top(width() - 18.0, metrics.height() + 8.0);
    painter.setPen(QPen(kInk, 1.5));
    painter.setBrush(kInk);
    painter.drawPolygon(
        QPolygonF({top, top + QPointF(6, 18), top + QPointF(0, 13), top + QPointF(-6, 18)}));
    DrawLabel(painter, top + QPointF(0, 20), QStringLiteral("N"), Qt::AlignHCenter | Qt::AlignTop);
}

}  // namespace pelm
