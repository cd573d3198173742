#include "PlanView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "display/XyzArray.h"
#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "export/SurveyExport.h"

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
// A fitted view keeps what it must hold this many pixels inside its edges, and is fitted again
// once a fit would show it this many times larger.
constexpr double kHeldMargin = 4.0;
constexpr double kLoosestFit = 1.5;
// The track's line and the darker casing under it, in pixels.
constexpr double kLineWidth = 3.0;
constexpr double kCasingWidth = 5.0;
// The key's bar, in pixels.
constexpr double kKeyWidth = 140.0;
constexpr double kKeyHeight = 8.0;
// The chart rests once no zoom or drag has come for this long.
constexpr int kRestMs = 150;
// Tiles are kept up to this many; past it those the last paint did not use go. A tile is
// kTilePixels² pixels of 4 bytes: 64 KB.
constexpr std::size_t kMostTiles = 600;
// More new fixes than this at once are drawn by drawing their tiles afresh.
constexpr std::size_t kMostFixesOntoTiles = 4096;
// The drawing a paint does at a new view, counted as the places of the track stroked, one for
// every kPlacesALook places looked at, and the water and grid of each tile or square as the
// places that cost as much: once past kWorkAPaint the rest waits for the next paints, so no
// paint costs more however many times the day's lines cross the area in view. A tile whose
// stretches hold more than kMostPlacesAtOnce places is drawn a square at a time, so a paint
// can stop in the middle of it.
constexpr std::size_t kPlacesALook = 100;
constexpr std::size_t kWorkATile = 200;
constexpr std::size_t kWorkAPaint = 6000;
constexpr std::size_t kMostPlacesAtOnce = 2000;
constexpr int kSquarePixels = 32;
constexpr int kSquaresAcross = CPlanView::kTilePixels / kSquarePixels;

const QColor kInk(20, 20, 20);
const QColor kHalo(255, 255, 255, 200);
const QColor kGridLine(40, 60, 90, 60);
const QColor kCasing(40, 40, 40);
// A fix taken while the sounder gave no depth.
const QColor kNoDepth(150, 150, 150);
// The track a settings file brought: apart from every depth colour and from the ink.
const QColor kFileTrack(128, 0, 160);

// A line's end in store units.
StorePoint StoreOf(LinePoint p, bool geographic) {
    const double unit = geographic ? kDegreesPerStoreUnit : 1.0;
    return {p.x / unit, p.y / unit};
}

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

QPointF PixelAt(const ChartTransform& view, const TrackVertex& v) {
    const PixelPoint at = view.ToPixel({v.east, v.north});
    return {at.x, at.y};
}

// Whether the stretch from a to b may pass over box.
bool Over(const PlaneBox& box, const TrackVertex& a, const TrackVertex& b) {
    return std::min(a.east, b.east) <= box.m_east && std::max(a.east, b.east) >= box.m_west &&
           std::min(a.north, b.north) <= box.m_north && std::max(a.north, b.north) >= box.m_south;
}

bool SameView(const ChartTransform& a, const ChartTransform& b) {
    return a.Scale() == b.Scale() && a.Centre().east == b.Centre().east &&
           a.Centre().north == b.Centre().north && a.Width() == b.Width() &&
           a.Height() == b.Height();
}

QString NameOf(const WaypointList& w, int i) {
    const auto at = static_cast<std::size_t>(i);
    return at < w.names.size() ? QString::fromLatin1(w.names[at]) : QString();
}

}  // namespace

// Apart from the depth colours, the ink and the file's purple track: lines to run in blue,
// the active line in a strong magenta red, lines run in green, dashed.
const QColor CPlanView::kPlannedLine(0, 70, 170);
const QColor CPlanView::kActiveLine(225, 0, 100);
const QColor CPlanView::kRunLine(0, 140, 60);

CPlanView::CPlanView(CPelmDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_track(std::llround(kDefaultMaxGapSeconds * 1000.0)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::OpenHandCursor);
    setToolTip(QStringLiteral("Wheel: zoom   Drag: pan   Double click: fit all"));
    m_moving.setSingleShot(true);
    m_moving.setInterval(kRestMs);
    connect(&m_moving, &QTimer::timeout, this, &CPlanView::Rest);
    m_drawMissing.setSingleShot(true);
    m_drawMissing.setInterval(0);
    connect(&m_drawMissing, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_colours = m_doc.Colours();
    OnUpdate(kHintPoints);
}

void CPlanView::OnUpdate(int hint) {
    // Hints 16, 24, 48 and 255 all carry the point store's bit.
    if ((hint & kHintPoints) == 0) return;
    // A new document brings its palette.
    if (hint == kHintRedrawAll) m_colours = m_doc.Colours();
    TakeFixes();
    m_waypoints = m_doc.Waypoints();
    // The file's track is copied only when a settings file or a clear changed it.
    if (m_waypoints.fileTrackGeneration != m_fileTrack.generation) {
        m_fileTrack = m_doc.LoadedTrack();
    }
    m_lines = m_doc.LineChartCopy();
    Measure();
    update();
}

void CPlanView::TakeFixes() {
    const FeedBatch batch = m_doc.FixesSince(m_session, m_serial);
    if (batch.session != m_session) {
        m_session = batch.session;
        m_track.Clear();
        m_newest.reset();
        m_fitted.reset();
    }
    m_serial = batch.last;
    // Fixes that came and went while this view was held up leave a hole, not a straight line.
    if (batch.missed) m_track.Break();
    for (const FeedFix& f : batch.fixes) {
        const double unit = f.geographic ? kDegreesPerStoreUnit : 1.0;
        const StorePoint at{f.fix.x / unit, f.fix.y / unit};
        LayPlane(f.geographic, at);
        m_track.Add(m_plane.ToPlane(at), f.fix.ms, f.fix.depthCentimetres);
        m_newest = at;
    }
}

void CPlanView::LayPlane(bool geographic, StorePoint anchor) {
    if (!m_hasPlane || m_plane.Geographic() != geographic) {
        // Degrees and grid metres share no plane: a track of the other kind goes.
        if (m_hasPlane) {
            m_track.Clear();
            m_newest.reset();
        }
        m_plane = LocalPlane(geographic, anchor);
        m_hasPlane = true;
        m_autoFit = true;
        m_fitted.reset();
        return;
    }
    // A survey that has moved far off the plane gets a plane of its own, so distances stay
    // true; the view stays where it was.
    const PlanePoint offset = m_plane.ToPlane(anchor);
    if (std::hypot(offset.east, offset.north) <= kNewPlaneMetres) return;
    const StorePoint centre = m_plane.ToStore(m_view.Centre());
    const LocalPlane old = m_plane;
    m_plane = LocalPlane(geographic, anchor);
    m_track.Relay(old, m_plane);
    m_view.SetCentre(m_plane.ToPlane(centre));
}

void CPlanView::Measure() {
    const WaypointList& w = m_waypoints;
    const LinePlan& plan = m_lines.plan;
    if (m_track.Empty() && w.points.empty() && m_fileTrack.points.empty() && plan.lines.empty()) {
        // A cleared store starts the chart afresh.
        m_hasPlane = false;
        m_autoFit = true;
        m_fitted.reset();
        if (!m_follow) SetFollowVessel(true);
    } else if (m_track.Empty() && !w.points.empty()) {
        LayPlane(w.geographic, w.points.front());
    } else if (m_track.Empty() && !m_fileTrack.points.empty()) {
        LayPlane(m_fileTrack.geographic, m_fileTrack.points.front());
    } else if (m_track.Empty()) {
        LayPlane(plan.geographic, StoreOf(plan.lines.front().start, plan.geographic));
    }
    m_linePlane.clear();
    // A plan of the other kind than the chart's plane is not drawn.
    if (m_hasPlane && plan.geographic == m_plane.Geographic()) {
        for (const SurveyLine& line : plan.lines) {
            m_linePlane.emplace_back(m_plane.ToPlane(StoreOf(line.start, plan.geographic)),
                                     m_plane.ToPlane(StoreOf(line.end, plan.geographic)));
        }
    }
    m_fileTrackPlane.clear();
    // Degrees and grid metres share no plane: a file's track of the other kind is not drawn.
    if (m_hasPlane && m_fileTrack.geographic == m_plane.Geographic()) {
        for (const StorePoint& p : m_fileTrack.points)
            m_fileTrackPlane.push_back(m_plane.ToPlane(p));
    }

    m_waypointPlane.clear();
    for (const StorePoint& p : w.points) m_waypointPlane.push_back(m_plane.ToPlane(p));
    m_vessel.reset();
    if (m_newest) m_vessel = m_plane.ToPlane(*m_newest);
    // The course over the fixes CourseFromTrack looks back over, and the newest.
    m_course = CourseFromTrack(m_track.Recent(31));
    m_key.reset();
    if (m_setRange) {
        m_key = MakeSetDepthKey(m_setRange->first, m_setRange->second);
    } else if (const auto range = m_track.DepthRange()) {
        m_key = MakeDepthKey(range->first, range->second);
    }

    m_readout.reset();
    QString text;
    if (m_newest && w.HasTo()) {
        std::optional<StorePoint> from;
        if (w.HasFrom()) from = w.points[static_cast<std::size_t>(w.from)];
        m_readout = MeasureLeg(m_plane.Geographic(), *m_newest,
                               w.points[static_cast<std::size_t>(w.to)], from);
        text = QStringLiteral("To %1  %2")
                   .arg(NameOf(w, w.to), QString::fromUtf8(pelm::LegText(*m_readout)));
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
        PlaneBox box = m_track.Box();
        for (const PlanePoint& p : m_waypointPlane) box.Add(p);
        for (const PlanePoint& p : m_fileTrackPlane) box.Add(p);
        for (const auto& [start, end] : m_linePlane) {
            box.Add(start);
            box.Add(end);
        }
        if (m_vessel) box.Add(*m_vessel);
        // Room ahead of the vessel, or it would always sit on the edge it is heading for. The
        // view is fitted again only once the vessel has used half of it, so it does not
        // breathe with every fix and the track's layer is seldom drawn afresh.
        PlaneBox target = box;
        PlaneBox held = box;
        if (m_vessel && m_course) {
            const double ahead =
                std::max(kLeastFitMetres / 2.0, 0.25 * std::max(box.Width(), box.Height()));
            const double course = *m_course * std::numbers::pi / 180.0;
            const PlanePoint way{std::sin(course), std::cos(course)};
            target.Add({m_vessel->east + ahead * way.east, m_vessel->north + ahead * way.north});
            held.Add({m_vessel->east + ahead / 2.0 * way.east,
                      m_vessel->north + ahead / 2.0 * way.north});
        }
        // Clear of the readout and the scale bar along the bottom.
        const FitMade made{m_view.Width(), m_view.Height(),
                           height() - ReadoutTop(PaintFont()) + kScaleBarRoom};
        ChartTransform fresh = m_view;
        fresh.Fit(target, kLeastFitMetres, made.inset);
        const bool same = m_fitted && m_fitted->width == made.width &&
                          m_fitted->height == made.height && m_fitted->inset == made.inset;
        const PixelPoint topLeft = m_view.ToPixel({held.m_west, held.m_north});
        const PixelPoint bottomRight = m_view.ToPixel({held.m_east, held.m_south});
        const bool holds = topLeft.x >= kHeldMargin && topLeft.y >= kHeldMargin &&
                           bottomRight.x <= made.width - kHeldMargin &&
                           bottomRight.y <= made.height - made.inset - kHeldMargin;
        if (!same || !holds || fresh.Scale() > m_view.Scale() * kLoosestFit) {
            m_view = fresh;
            m_fitted = made;
        }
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
    m_fitted.reset();
    SetFollowVessel(true);
    Arrange();
    update();
}

void CPlanView::ZoomAbout(QPointF pixel, double factor) {
    m_autoFit = false;
    m_view.ZoomAbout({pixel.x(), pixel.y()}, factor);
    // Zooming the vessel out of sight is looking elsewhere, as a pan is.
    if (m_follow && m_vessel && !m_view.InView(*m_vessel)) SetFollowVessel(false);
    Moved();
}

void CPlanView::SetDepthRange(std::optional<std::pair<double, double>> range) {
    m_setRange = range;
    Measure();
    update();
}

void CPlanView::Rest() {
    m_moving.stop();
    update();
}

void CPlanView::Moved() {
    m_moving.start();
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
    Moved();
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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(PaintFont());

    if (!HasPositions()) {
        painter.fillRect(rect(), FromColorRef(m_colours[kWaterColour]));
        painter.setPen(kInk);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("No position fixes yet"));
        return;
    }
    // The track's tiles land on whole pixels.
    m_view.SnapToWholePixels();
    const QFontMetricsF metrics(painter.font());
    const QString widest =
        m_plane.Geographic() ? QStringLiteral("000\u00B000.000'W") : QStringLiteral("E 0000000.0");
    const double spacingX = metrics.horizontalAdvance(widest) + 16.0;
    const double spacingY = metrics.height() * 3.0;
    const ChartGrid grid = MakeGrid(m_view, m_plane, spacingX, spacingY);
    UpdateTiles(FromColorRef(m_colours[kWaterColour]), spacingX, spacingY);
    DrawTrack(painter, grid);
    DrawFileTrack(painter);
    DrawLines(painter);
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

QColor CPlanView::DepthColour(std::int16_t depthCentimetres) const {
    if (depthCentimetres == 0 || !m_key) return kNoDepth;
    return FromColorRef(
        m_colours[static_cast<std::size_t>(m_key->ColourIndex(depthCentimetres / 100.0))]);
}

void CPlanView::DrawTrack(QPainter& painter, const ChartGrid& grid) {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const QColor water = FromColorRef(m_colours[kWaterColour]);
    TrackLayer& layer = m_layer;
    const bool usable = layer.image.size() == pixels && layer.image.devicePixelRatio() == ratio &&
                        layer.generation == m_track.Generation() && layer.key == m_key &&
                        layer.drawn <= m_track.Fixes() && layer.water == water &&
                        layer.gridStep == grid.step;
    if (!usable || (!SameView(layer.view, m_view) && !m_moving.isActive())) {
        LayLayer(pixels, ratio, water);
        layer.key = m_key;
        layer.generation = m_track.Generation();
        layer.water = water;
        layer.gridStep = grid.step;
    } else if (layer.drawn < m_track.Fixes()) {
        // Each new stretch on top of the line so far. Its casing stops square at the fix
        // before, so it never darkens the colour already drawn there.
        QPainter onLayer(&layer.image);
        onLayer.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = layer.drawn; i < m_track.Fixes(); ++i) {
            DrawNewFix(onLayer, i, layer.view);
        }
    }
    layer.drawn = m_track.Fixes();
    if (SameView(layer.view, m_view)) {
        // While the chart moves the layer is a picture; the tiles it lacks wait for the rest.
        if (!layer.missing.empty()) DrawMissingTiles();
        if (!layer.missing.empty()) m_drawMissing.start();
        painter.drawImage(QPointF(0.0, 0.0), layer.image);
        return;
    }
    // Moving: the layer's corner where the chart now has it, at the chart's new scale.
    painter.fillRect(rect(), water);
    const PixelPoint corner = m_view.ToPixel(layer.view.ToPlane({0.0, 0.0}));
    const double zoom = m_view.Scale() / layer.view.Scale();
    painter.save();
    painter.translate(corner.x, corner.y);
    painter.scale(zoom, zoom);
    painter.drawImage(QPointF(0.0, 0.0), layer.image);
    painter.restore();
}

void CPlanView::DrawNewFix(QPainter& painter, std::size_t i, const ChartTransform& view) const {
    // Its casing stops square at the fix before, so it never darkens the colour already
    // drawn there.
    const std::vector<TrackVertex>& fixes = m_track.Finest();
    if (!fixes[i].joined || i == 0) {
        DrawRun(painter, std::span<const TrackVertex>(&fixes[i], 1), view, PlaneBox{});
        return;
    }
    const QPointF a = PixelAt(view, fixes[i - 1]);
    const QPointF b = PixelAt(view, fixes[i]);
    painter.setPen(QPen(kCasing, kCasingWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(a, b);
    painter.setPen(
        QPen(DepthColour(fixes[i].depthCentimetres), kLineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(a, b);
}

ChartTransform CPlanView::TileView(double scale, std::int64_t x, std::int64_t y) {
    // The tile's first column is chart pixel x·kTilePixels east of the plane's origin, its
    // first row chart pixel y·kTilePixels south of it.
    ChartTransform view;
    view.SetViewport(kTilePixels, kTilePixels);
    view.SetScale(scale);
    const double half = kTilePixels * 0.5;
    view.SetCentre({(static_cast<double>(x) * kTilePixels + half) / view.Scale(),
                    -(static_cast<double>(y) * kTilePixels + half) / view.Scale()});
    return view;
}

std::int64_t CPlanView::ScaleKey(double scale) {
    return std::llround(std::log2(scale) * 1e9);
}

void CPlanView::DrawBlank(QPainter& painter, const ChartTransform& view) const {
    painter.fillRect(QRect(0, 0, kTilePixels, kTilePixels), m_tiles.water);
    painter.setPen(QPen(kGridLine, 1.0));
    const ChartGrid grid = MakeGrid(view, m_plane, m_tiles.gridSpacingX, m_tiles.gridSpacingY);
    for (const GridLine& line : grid.eastings) {
        painter.drawLine(QPointF(line.pixel, 0), QPointF(line.pixel, kTilePixels));
    }
    for (const GridLine& line : grid.northings) {
        painter.drawLine(QPointF(0, line.pixel), QPointF(kTilePixels, line.pixel));
    }
}

void CPlanView::UpdateTiles(const QColor& water, double gridSpacingX, double gridSpacingY) {
    TileCache& cache = m_tiles;
    const std::size_t fixes = m_track.Fixes();
    if (cache.generation != m_track.Generation() || cache.key != m_key || cache.water != water ||
        cache.gridSpacingX != gridSpacingX || cache.gridSpacingY != gridSpacingY ||
        cache.drawn > fixes || fixes - cache.drawn > kMostFixesOntoTiles) {
        cache.tiles.clear();
        cache.generation = m_track.Generation();
        cache.key = m_key;
        cache.water = water;
        cache.gridSpacingX = gridSpacingX;
        cache.gridSpacingY = gridSpacingY;
        cache.drawn = fixes;
        return;
    }
    if (cache.tiles.empty()) {
        cache.drawn = fixes;
        return;
    }
    // The scales some tile is held at.
    std::vector<double> scales;
    for (const auto& [key, tile] : cache.tiles) {
        if (scales.empty() || ScaleKey(scales.back()) != key.scale) scales.push_back(tile.scale);
    }
    const std::vector<TrackVertex>& all = m_track.Finest();
    for (std::size_t i = cache.drawn; i < fixes; ++i) {
        PlaneBox box;
        box.Add({all[i].east, all[i].north});
        if (all[i].joined && i > 0) box.Add({all[i - 1].east, all[i - 1].north});
        for (const double scale : scales) {
            // The chart pixels the stretch and its casing may touch, and the tiles they are on.
            const double slack = kCasingWidth + 2.0;
            auto tile = [](double pixel) {
                return static_cast<std::int64_t>(std::floor(pixel / kTilePixels));
            };
            const std::int64_t west = tile(box.m_west * scale - slack);
            const std::int64_t east = tile(box.m_east * scale + slack);
            const std::int64_t top = tile(-box.m_north * scale - slack);
            const std::int64_t bottom = tile(-box.m_south * scale + slack);
            for (std::int64_t x = west; x <= east; ++x) {
                for (std::int64_t y = top; y <= bottom; ++y) {
                    const auto found = cache.tiles.find({ScaleKey(scale), x, y});
                    if (found == cache.tiles.end()) continue;
                    QImage& image = found->second.image;
                    const ChartTransform view = TileView(scale, x, y);
                    QPainter onTile(&image);
                    onTile.setRenderHint(QPainter::Antialiasing);
                    DrawNewFix(onTile, i, view);
                }
            }
        }
    }
    cache.drawn = fixes;
}

void CPlanView::LayLayer(QSize pixels, qreal ratio, const QColor& water) {
    TrackLayer& layer = m_layer;
    TileCache& cache = m_tiles;
    ++cache.paints;
    const double scale = m_view.Scale();
    // Where the chart's pixel 0, 0 is among the tiles' pixels, whole: every tile lands on
    // whole pixels, so they meet without a seam.
    const PlanePoint corner = m_view.ToPlane({0.0, 0.0});
    const auto left = static_cast<std::int64_t>(std::llround(corner.east * scale));
    const auto top = static_cast<std::int64_t>(std::llround(-corner.north * scale));
    auto tile = [](std::int64_t pixel) {
        return pixel >= 0 ? pixel / kTilePixels : -((-pixel + kTilePixels - 1) / kTilePixels);
    };
    std::vector<std::pair<QPoint, const QImage*>> held;
    std::vector<std::pair<std::int64_t, std::int64_t>> missing;
    for (std::int64_t y = tile(top); y <= tile(top + height() - 1); ++y) {
        for (std::int64_t x = tile(left); x <= tile(left + width() - 1); ++x) {
            const auto found = cache.tiles.find({ScaleKey(scale), x, y});
            if (found != cache.tiles.end()) found->second.used = cache.paints;
            if (found == cache.tiles.end() || found->second.squares < kSquaresATile) {
                missing.emplace_back(x, y);
                continue;
            }
            held.emplace_back(QPoint(static_cast<int>(x * kTilePixels - left),
                                     static_cast<int>(y * kTilePixels - top)),
                              &found->second.image);
        }
    }
    if (missing.empty()) {
        if (layer.image.size() != pixels) layer.image = QImage(pixels, QImage::Format_RGB32);
    } else {
        // Under the tiles still to draw, the chart as the old layer showed it, moved and scaled
        // as while the chart moves; water where it showed nothing, or another track.
        // Into the layer kept aside, not a new one: a picture the size of the screen is slow to
        // come by afresh.
        QImage& fresh = layer.aside;
        if (fresh.size() != pixels) fresh = QImage(pixels, QImage::Format_RGB32);
        fresh.setDevicePixelRatio(ratio);
        fresh.fill(water);
        if (!layer.image.isNull() && layer.generation == m_track.Generation()) {
            QPainter onFresh(&fresh);
            const PixelPoint at = m_view.ToPixel(layer.view.ToPlane({0.0, 0.0}));
            const double zoom = scale / layer.view.Scale();
            onFresh.translate(at.x, at.y);
            onFresh.scale(zoom, zoom);
            onFresh.drawImage(QPointF(0.0, 0.0), layer.image);
        }
        std::swap(layer.image, fresh);
        // The middle of the view first, where the surveyor looks.
        const double middleX = static_cast<double>(left) + width() / 2.0;
        const double middleY = static_cast<double>(top) + height() / 2.0;
        auto away = [&](const std::pair<std::int64_t, std::int64_t>& t) {
            return std::hypot((static_cast<double>(t.first) + 0.5) * kTilePixels - middleX,
                              (static_cast<double>(t.second) + 0.5) * kTilePixels - middleY);
        };
        std::stable_sort(missing.begin(), missing.end(),
                         [&](const auto& a, const auto& b) { return away(a) > away(b); });
    }
    layer.image.setDevicePixelRatio(ratio);
    layer.view = m_view;
    layer.left = left;
    layer.top = top;
    layer.missing = std::move(missing);
    QPainter onLayer(&layer.image);
    for (const auto& [at, image] : held) onLayer.drawImage(at, *image);
    if (cache.tiles.size() > kMostTiles) {
        std::erase_if(cache.tiles,
                      [&](const auto& entry) { return entry.second.used != cache.paints; });
    }
}

void CPlanView::DrawMissingTiles() {
    TrackLayer& layer = m_layer;
    TileCache& cache = m_tiles;
    const double scale = layer.view.Scale();
    QPainter onLayer(&layer.image);
    // At least one square, so the chart is drawn whole in the end however dense the track;
    // past that, none that would take the paint past its share.
    std::size_t work = 0;
    auto room = [&work](std::size_t more) { return work == 0 || work + more <= kWorkAPaint; };
    while (!layer.missing.empty() && work < kWorkAPaint) {
        const auto [x, y] = layer.missing.back();
        const TileKey key{ScaleKey(scale), x, y};
        const ChartTransform view = TileView(scale, x, y);
        const PlaneBox whole = Around(view, 0, 0, kTilePixels);
        auto found = cache.tiles.find(key);
        if (found == cache.tiles.end()) {
            Tile tile;
            tile.scale = scale;
            tile.image = QImage(kTilePixels, kTilePixels, QImage::Format_RGB32);
            const std::size_t places = PlacesOver(view, whole);
            if (places <= kMostPlacesAtOnce) {
                if (!room(kWorkATile + places)) break;
                work += DrawTile(tile.image, view, whole);
                tile.squares = kSquaresATile;
            }
            found = cache.tiles.emplace(key, std::move(tile)).first;
        }
        Tile& held = found->second;
        held.used = cache.paints;
        while (held.squares < kSquaresATile) {
            const int left = (held.squares % kSquaresAcross) * kSquarePixels;
            const int top = (held.squares / kSquaresAcross) * kSquarePixels;
            if (!room(kWorkATile + PlacesOver(view, Around(view, left, top, kSquarePixels)))) {
                break;
            }
            work += DrawSquare(held.image, scale, x, y, held.squares++);
        }
        // A tile goes onto the layer whole, so no square of water shows over the old picture.
        if (held.squares < kSquaresATile) break;
        onLayer.drawImage(QPoint(static_cast<int>(x * kTilePixels - layer.left),
                                 static_cast<int>(y * kTilePixels - layer.top)),
                          held.image);
        layer.missing.pop_back();
    }
}

std::size_t CPlanView::PlacesOver(const ChartTransform& view, const PlaneBox& box) const {
    std::size_t places = 0;
    m_track.ForEachRun(PlanTrack::LevelFor(1.0 / view.Scale()), Around(view, 0, 0, kTilePixels),
                       [&](std::span<const TrackVertex> run) {
                           for (std::size_t i = 1; i < run.size(); ++i) {
                               if (Over(box, run[i - 1], run[i])) ++places;
                           }
                           places += run.size() / kPlacesALook;
                       });
    return places;
}

PlaneBox CPlanView::Around(const ChartTransform& view, int left, int top, int side) {
    // The casing's half width and the line's smoothing beyond the pixels.
    const double slack = kCasingWidth + 2.0;
    PlaneBox box;
    box.Add(view.ToPlane({left - slack, top - slack}));
    box.Add(view.ToPlane({left + side + slack, top + side + slack}));
    return box;
}

std::size_t CPlanView::DrawTile(QImage& image, const ChartTransform& view,
                                const PlaneBox& over) const {
    QPainter onTile(&image);
    DrawBlank(onTile, view);
    onTile.setRenderHint(QPainter::Antialiasing);
    std::size_t work = kWorkATile;
    m_track.ForEachRun(PlanTrack::LevelFor(1.0 / view.Scale()), Around(view, 0, 0, kTilePixels),
                       [&](std::span<const TrackVertex> run) {
                           work += DrawRun(onTile, run, view, over) + run.size() / kPlacesALook;
                       });
    return work;
}

std::size_t CPlanView::DrawSquare(QImage& image, double scale, std::int64_t x, std::int64_t y,
                                  int square) const {
    static_assert(kSquaresAcross * kSquaresAcross == kSquaresATile);
    const ChartTransform view = TileView(scale, x, y);
    const int left = (square % kSquaresAcross) * kSquarePixels;
    const int top = (square / kSquaresAcross) * kSquarePixels;
    // The square drawn on a tile of its own and taken from it alone: the stretches are those
    // the whole tile draws, each cut to what passes over the square, so the square's pixels
    // come out as the whole tile drawn at once has them. Fixes that came since the tile was
    // begun, drawn on it already, are drawn afresh with the rest.
    const PlaneBox box = Around(view, left, top, kSquarePixels);
    QImage whole(kTilePixels, kTilePixels, QImage::Format_RGB32);
    const std::size_t work = DrawTile(whole, view, box);
    for (int row = top; row < top + kSquarePixels; ++row) {
        std::memcpy(image.scanLine(row) + left * 4, whole.constScanLine(row) + left * 4,
                    kSquarePixels * 4);
    }
    return work;
}

std::size_t CPlanView::DrawRun(QPainter& painter, std::span<const TrackVertex> run,
                               const ChartTransform& view, const PlaneBox& box) const {
    if (run.size() == 1) {
        // A fix standing alone: a dot of the line's width in its casing.
        const QPointF at = PixelAt(view, run.front());
        painter.setPen(Qt::NoPen);
        painter.setBrush(kCasing);
        painter.drawEllipse(at, kCasingWidth / 2.0, kCasingWidth / 2.0);
        painter.setBrush(DepthColour(run.front().depthCentimetres));
        painter.drawEllipse(at, kLineWidth / 2.0, kLineWidth / 2.0);
        painter.setBrush(Qt::NoBrush);
        return 1;
    }
    // Only the stretches that pass over the box are drawn: a line of the day's that crosses
    // the tile many times costs what crosses it, not all it runs elsewhere. The pieces that
    // do go into one path for the casing and one for each colour, so where the line crosses
    // itself the tile is drawn as if it were drawn whole.
    std::vector<bool> drawn(run.size(), false);  // the stretch into place i is drawn
    std::vector<QPointF> pixels(run.size());
    QPainterPath casing;
    std::size_t places = 0;
    for (std::size_t i = 1; i < run.size(); ++i) {
        if (!Over(box, run[i - 1], run[i])) continue;
        drawn[i] = true;
        if (!drawn[i - 1]) {
            pixels[i - 1] = PixelAt(view, run[i - 1]);
            casing.moveTo(pixels[i - 1]);
            ++places;
        }
        pixels[i] = PixelAt(view, run[i]);
        casing.lineTo(pixels[i]);
        ++places;
    }
    if (places == 0) return 0;
    // A dark casing under the coloured line keeps the shallow yellows readable on the water.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kCasing, kCasingWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(casing);
    // Each stretch in the colour of the depth at its end, as the echogram colours it; the
    // stretches of one colour drawn as one line.
    QPainterPath line;
    QColor colour;
    for (std::size_t i = 1; i < run.size(); ++i) {
        if (line.isEmpty()) {
            if (!drawn[i]) continue;
            colour = DepthColour(run[i].depthCentimetres);
        }
        if (drawn[i]) {
            if (!drawn[i - 1] || line.isEmpty()) line.moveTo(pixels[i - 1]);
            line.lineTo(pixels[i]);
        }
        const bool last = i + 1 == run.size();
        if (!last && DepthColour(run[i + 1].depthCentimetres) == colour) continue;
        painter.setPen(QPen(colour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(line);
        line.clear();
    }
    return places;
}

void CPlanView::DrawFileTrack(QPainter& painter) const {
    if (m_fileTrackPlane.empty()) return;
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(m_fileTrackPlane.size()));
    for (const PlanePoint& p : m_fileTrackPlane) line << ToPixel(p);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFileTrack, 2.0, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (line.size() > 1) painter.drawPolyline(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFileTrack);
    for (const QPointF& at : line) painter.drawEllipse(at, 2.0, 2.0);
    painter.restore();
    // Named at its newest point, so it is not taken for the session's track.
    DrawLabel(painter, line.back() + QPointF(6.0, 4.0), QStringLiteral("track from file"),
              Qt::AlignLeft | Qt::AlignTop);
}

void CPlanView::DrawWaypointsAndLeg(QPainter& painter) const {
    const WaypointList& c = m_waypoints;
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
        const QString name = NameOf(c, i);
        const double room = metrics.horizontalAdvance(name) + 8.0;
        if (at.x() + kWaypointArm + 4 + room <= width()) {
            DrawLabel(painter, at + QPointF(kWaypointArm + 4, -kWaypointArm), name,
                      Qt::AlignLeft | Qt::AlignBottom);
        } else {
            DrawLabel(painter, at + QPointF(-kWaypointArm - 4, -kWaypointArm), name,
                      Qt::AlignRight | Qt::AlignBottom);
        }
    }
}

void CPlanView::DrawLines(QPainter& painter) const {
    if (m_linePlane.empty()) return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const int count = static_cast<int>(m_linePlane.size());
    const int active = m_lines.active;
    auto done = [this](int i) {
        return i >= 0 && i < static_cast<int>(m_lines.done.size()) &&
               m_lines.done[static_cast<std::size_t>(i)];
    };
    // Off-screen lines cost nothing to skip; the painter clips the rest.
    const QRectF shown = QRectF(rect()).adjusted(-4, -4, 4, 4);
    auto inView = [&shown](QPointF a, QPointF b) {
        return QRectF(a, b).normalized().adjusted(-1, -1, 1, 1).intersects(shown);
    };
    for (int i = 0; i < count; ++i) {
        if (i == active) continue;
        const auto& [start, end] = m_linePlane[static_cast<std::size_t>(i)];
        const QPointF a = ToPixel(start);
        const QPointF b = ToPixel(end);
        if (!inView(a, b)) continue;
        if (done(i)) {
            painter.setPen(QPen(kRunLine, 2.0, Qt::DashLine, Qt::FlatCap));
        } else {
            painter.setPen(QPen(kPlannedLine, 1.5, Qt::SolidLine, Qt::FlatCap));
        }
        painter.drawLine(a, b);
    }
    if (active >= 0 && active < count) {
        const auto& [start, end] = m_linePlane[static_cast<std::size_t>(active)];
        const QPointF a = ToPixel(start);
        const QPointF b = ToPixel(end);
        // The run-in and run-out beyond its ends, thin and dashed.
        const double length = std::hypot(end.east - start.east, end.north - start.north);
        if (length > 0.0) {
            const double reach = std::max(m_lines.limits.runIn, m_lines.limits.runOut);
            const PlanePoint way{(end.east - start.east) / length,
                                 (end.north - start.north) / length};
            const QPointF before =
                ToPixel({start.east - reach * way.east, start.north - reach * way.north});
            const QPointF after =
                ToPixel({end.east + reach * way.east, end.north + reach * way.north});
            painter.setPen(QPen(kActiveLine, 1.5, Qt::DashLine, Qt::FlatCap));
            painter.drawLine(before, a);
            painter.drawLine(b, after);
        }
        // Narrower than the track's casing and a little see-through, so the track run along
        // it still shows at its sides.
        QColor ink = kActiveLine;
        ink.setAlpha(200);
        painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(a, b);
    }

    // The names by the lines' starts, out beyond them; the active line's first, then as many
    // others as have room, so a dense plan keeps its names readable.
    const QFontMetricsF metrics(painter.font());
    std::vector<QRectF> taken;
    const QRectF free(0.0, metrics.height() + 3.0, width(),
                      ReadoutTop(painter.font()) - kScaleBarRoom - metrics.height() - 3.0);
    auto label = [&](int i) {
        const auto& [start, end] = m_linePlane[static_cast<std::size_t>(i)];
        const QPointF a = ToPixel(start);
        const QPointF b = ToPixel(end);
        if (!shown.contains(a) && !shown.contains(b)) return;
        // By the start when it is in view, else by the end.
        const bool atStart = shown.contains(a);
        const QPointF at = atStart ? a : b;
        const QPointF other = atStart ? b : a;
        const double span = std::hypot(other.x() - at.x(), other.y() - at.y());
        QString text = QString::fromStdString(m_lines.plan.lines[static_cast<std::size_t>(i)].name);
        if (done(i)) text += QStringLiteral(" \u2713");
        const QSizeF size(metrics.horizontalAdvance(text) + 4.0, metrics.height());
        // Half the label's diagonal beyond the end, away from the line; where that is under the
        // coordinates along the top or the scale bar and key along the bottom, or on another
        // name, as far inside the end along the line.
        const double away = std::hypot(size.width(), size.height()) / 2.0 + 3.0;
        const QPointF outward = span > 0.0 ? (at - other) * (away / span) : QPointF(0, -away);
        QRectF box;
        bool placed = false;
        for (const QPointF centre : {at + outward, at - outward}) {
            box = QRectF(centre - QPointF(size.width() / 2.0, size.height() / 2.0), size);
            if (!free.contains(box)) continue;
            const bool clear = std::none_of(taken.begin(), taken.end(),
                                            [&box](const QRectF& t) { return t.intersects(box); });
            if (clear) {
                placed = true;
                break;
            }
        }
        if (!placed) return;
        const QPointF centre = box.center();
        taken.push_back(box);
        DrawLabel(painter, centre, text, Qt::AlignHCenter | Qt::AlignVCenter);
        if (i == active) {
            painter.setPen(QPen(kActiveLine, 1.5));
            painter.drawRect(box);
        }
    };
    if (active >= 0 && active < count) label(active);
    for (int i = 0; i < count; ++i) {
        if (i != active) label(i);
    }
    painter.restore();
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
                .arg(NameOf(m_waypoints, m_waypoints.to), QString::fromUtf8(pelm::LegText(toOnly)));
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

QStringList CPlanView::KeyLabels() const {
    const QFont font = PaintFont();
    QStringList labels;
    for (const auto& label :
         LayOutKey(QFontMetricsF(font), static_cast<int>(ReadoutTop(font))).labels) {
        labels << label.second;
    }
    return labels;
}

CPlanView::KeyLayout CPlanView::LayOutKey(const QFontMetricsF& metrics, int bottom) const {
    KeyLayout k;
    if (!m_key) return k;
    const std::vector<double> steps = m_key->Steps();
    if (steps.size() < 2) return k;
    std::vector<QString> texts;
    for (const double depth : steps) texts.push_back(QString::fromStdString(m_key->Label(depth)));
    texts.back() += QStringLiteral(" m");
    const double firstHalf = metrics.horizontalAdvance(texts.front()) / 2.0;
    const double lastHalf = metrics.horizontalAdvance(texts.back()) / 2.0;
    // Right of the scale bar, as wide as the room allows up to kKeyWidth.
    const ScaleBar scale = ChooseScaleBar(m_view.Scale(), std::min(160.0, width() * 0.4));
    const double right = width() - 8.0 - lastHalf;
    const double least = 10.0 + scale.pixels + 12.0 + firstHalf + 3.0;
    const double wide = std::min(kKeyWidth, right - least);
    if (wide < kKeyWidth / 2.0) return k;
    const double labelsBottom = bottom - 7.0;
    const double labelsTop = labelsBottom - metrics.height();
    k.bar = QRectF(right - wide, labelsTop - kKeyHeight - 2.0, wide, kKeyHeight);
    k.box = QRectF(k.bar.left() - firstHalf - 3.0, k.bar.top() - 3.0,
                   wide + firstHalf + lastHalf + 6.0, labelsBottom + 3.0 - (k.bar.top() - 3.0));
    // Each step's number below its place on the bar, or only the ends where two would meet.
    // Both ends, and each step between them that stands clear of the number before it and
    // of the deep end's; a range the surveyor set may put an end close to a step.
    auto at = [&](std::size_t i) { return k.bar.left() + m_key->Fraction(steps[i]) * wide; };
    auto clear = [&](std::size_t i, std::size_t j) {
        const double apart =
            (metrics.horizontalAdvance(texts[i]) + metrics.horizontalAdvance(texts[j])) / 2.0;
        return std::fabs(at(j) - at(i)) >= apart + 6.0;
    };
    const std::size_t last = steps.size() - 1;
    std::size_t kept = 0;
    k.labels.emplace_back(at(0), texts[0]);
    for (std::size_t i = 1; i < last; ++i) {
        if (!clear(kept, i) || !clear(i, last)) continue;
        k.labels.emplace_back(at(i), texts[i]);
        kept = i;
    }
    k.labels.emplace_back(at(last), texts[last]);
    return k;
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

    // What the track's colours mean: the depths seen, shallow yellow on the left to deep blue,
    // with their numbers.
    const KeyLayout key = LayOutKey(metrics, bottom);
    if (!key.labels.empty()) {
        painter.fillRect(key.box, kHalo);
        const double swatch = key.bar.width() / kKeyColours;
        for (int i = 0; i < kKeyColours; ++i) {
            painter.fillRect(
                QRectF(key.bar.left() + swatch * i, key.bar.top(), swatch + 0.5, key.bar.height()),
                FromColorRef(m_colours[static_cast<std::size_t>(i)]));
        }
        painter.setPen(QPen(kInk, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(key.bar);
        for (const auto& [x, text] : key.labels) {
            painter.drawLine(QPointF(x, key.bar.bottom()), QPointF(x, key.bar.bottom() + 2.0));
            const double half = metrics.horizontalAdvance(text) / 2.0 + 1.0;
            painter.drawText(QRectF(x - half, key.bar.bottom() + 2.0, 2.0 * half, metrics.height()),
                             Qt::AlignCenter, text);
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
