#include "ReadoutDock.h"

#include <QFontMetrics>
#include <QFrame>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "system/Clock.h"

namespace pelm {

namespace {

constexpr int kRefreshMs = 250;
// Point sizes at full size: the depth read at arm's length, the steering figures under it,
// the ages small. In a narrow dock the figures shrink together, the depth to no less than
// kLeastDepthPoints.
constexpr double kDepthPoints = 36.0;
constexpr double kLeastDepthPoints = 24.0;
constexpr double kFigurePoints = 20.0;
constexpr double kNamePoints = 13.0;
constexpr double kAgePoints = 10.0;
// The readout asks for no more than this share of the screen's width, so on a small screen
// the echogram keeps its room and the figures come out smaller.
constexpr double kScreenShare = 0.2;
constexpr int kMargin = 8;

void AddRule(QVBoxLayout& layout, QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout.addWidget(rule);
}

void Show(QLabel& label, const std::string& text, Freshness freshness) {
    label.setText(QString::fromStdString(text));
    const QColor ink = CReadoutDock::InkOf(freshness);
    // Repainted only on a change: the readout is read many times a second.
    if (label.palette().color(QPalette::WindowText) != ink) {
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, ink);
        label.setPalette(palette);
    }
}

void Show(QLabel& label, const ReadoutFigure& figure) {
    Show(label, figure.text, figure.freshness);
}

}  // namespace

// The readout's lines, each as wide as its widest figure and as high as its font whatever it
// shows, so the dock keeps its size as the figures change and the window never shifts under
// the surveyor's finger; the fonts follow the dock's width.
class CReadoutDock::Panel : public QWidget {
  public:
    explicit Panel(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
        // Dark figures on white read in sunshine whatever the desktop's colours.
        setAutoFillBackground(true);
        QPalette paper = palette();
        paper.setColor(QPalette::Window, Qt::white);
        setPalette(paper);
        m_layout->setContentsMargins(kMargin, 4, kMargin, 4);
        m_layout->setSpacing(0);
    }

    QLabel* Add(double points, bool bold, const char* widest) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_lines.push_back({label, points, bold, QString::fromUtf8(widest)});
        m_layout->addWidget(label);
        return label;
    }
    void AddRule() { pelm::AddRule(*m_layout, this); }
    void AddWidget(QWidget* widget) { m_layout->addWidget(widget); }
    void Close() {
        m_layout->addStretch(1);
        setMinimumWidth(WidthAt(kLeastDepthPoints / kDepthPoints));
        SetScale(1.0);
    }

    QSize sizeHint() const override {
        int wide = WidthAt(1.0);
        if (const QScreen* s = screen()) {
            wide = std::min(wide, static_cast<int>(s->availableGeometry().width() * kScreenShare));
        }
        return {std::max(wide, minimumWidth()), QWidget::sizeHint().height()};
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Text widths follow the point size: the largest scale whose widest line fits.
        const double full = WidthAt(1.0) - 2.0 * kMargin;
        const double room = width() - 2.0 * kMargin;
        SetScale(std::clamp(room / full, kLeastDepthPoints / kDepthPoints, 1.0));
    }

  private:
    struct Line {
        QLabel* label;
        double points;
        bool bold;
        QString widest;
    };
    QFont FontOf(const Line& line, double scale) const {
        QFont f = font();
        // The ages stay small at any scale, and readable.
        f.setPointSizeF(line.points == kAgePoints ? kAgePoints : line.points * scale);
        f.setBold(line.bold);
        return f;
    }
    int WidthAt(double scale) const {
        int widest = 0;
        for (const Line& line : m_lines) {
            widest =
                std::max(widest, QFontMetrics(FontOf(line, scale)).horizontalAdvance(line.widest));
        }
        return widest + 2 * kMargin + 4;
    }
    void SetScale(double scale) {
        for (const Line& line : m_lines) {
            const QFont f = FontOf(line, scale);
            if (line.label->font() == f) continue;
            line.label->setFont(f);
            line.label->setFixedHeight(QFontMetrics(f).height());
        }
    }

    QVBoxLayout* m_layout;
    std::vector<Line> m_lines;
};

// The cross-track error as a bar: the line down its middle, the vessel's mark off to the side
// it is on, a full half width at the on-line distance; green within half of it, amber within
// it, red beyond (the mark stays at the edge). Steer the mark back to the middle.
class CReadoutDock::Bar : public QWidget {
  public:
    explicit Bar(QWidget* parent) : QWidget(parent) {
        setFixedHeight(22);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setToolTip(
            QStringLiteral("Cross-track error: the vessel's mark beside the line, full "
                           "scale at the on-line distance. Steer the mark to the middle."));
    }
    void Set(std::optional<double> offset, double scale, bool fresh) {
        if (offset == m_offset && scale == m_scale && fresh == m_fresh) return;
        m_offset = offset;
        m_scale = scale;
        m_fresh = fresh;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 3, -1, -3);
        painter.setPen(QPen(QColor(150, 150, 150), 1.0));
        painter.setBrush(QColor(238, 238, 238));
        painter.drawRoundedRect(box, 3, 3);
        const double middle = box.center().x();
        const double half = box.width() / 2.0 - 6.0;
        // Half the on-line distance each side.
        painter.setPen(QPen(QColor(160, 160, 160), 1.0));
        for (const double side : {-0.5, 0.5}) {
            const double x = middle + side * half;
            painter.drawLine(QPointF(x, box.top() + 3), QPointF(x, box.bottom() - 3));
        }
        painter.setPen(QPen(QColor(225, 0, 100), 2.0));
        painter.drawLine(QPointF(middle, box.top()), QPointF(middle, box.bottom()));
        if (!m_offset || m_scale <= 0.0) return;
        const double share = std::clamp(*m_offset / m_scale, -1.0, 1.0);
        const double off = std::fabs(*m_offset) / m_scale;
        const QColor colour = !m_fresh     ? QColor(128, 128, 128)
                              : off <= 0.5 ? QColor(0, 150, 60)
                              : off <= 1.0 ? QColor(230, 140, 0)
                                           : QColor(200, 0, 0);
        const double x = middle + share * half;
        QColor fill = colour;
        fill.setAlpha(90);
        painter.fillRect(QRectF(QPointF(std::min(x, middle), box.top() + 4),
                                QPointF(std::max(x, middle), box.bottom() - 4)),
                         fill);
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(x, box.center().y()), 6.0, 6.0);
    }

  private:
    std::optional<double> m_offset;
    double m_scale = 25.0;
    bool m_fresh = false;
};

QColor CReadoutDock::InkOf(Freshness freshness) {
    switch (freshness) {
        case Freshness::Fresh:
            return QColor(20, 20, 20);
        case Freshness::Stale:
            return QColor(200, 0, 0);
        case Freshness::None:
            break;
    }
    return QColor(128, 128, 128);
}

CReadoutDock::CReadoutDock(CPelmDoc& doc, QWidget* parent)
    : QDockWidget(QStringLiteral("Readout"), parent), m_doc(doc) {
    setObjectName(QStringLiteral("ReadoutDock"));
    auto* panel = new Panel(this);
    m_depth = panel->Add(kDepthPoints, true, "88.88 m");
    m_depthAge = panel->Add(kAgePoints, false, "NO depth for 888 s");
    panel->AddRule();
    m_to = panel->Add(kNamePoints, true, "To WAYPOINT");
    m_way = panel->Add(kFigurePoints, true, "8.88 km  888\u00B0");
    m_crossTrack = panel->Add(kFigurePoints, true, "XTE 8.88 km R");
    // The leg's lines give way to the active survey line's while there is one.
    m_lineName = panel->Add(kNamePoints, true, "Line L999  999/999  REC");
    m_lineState = panel->Add(kNamePoints, true, "approaching line");
    m_lineState->setAutoFillBackground(true);
    m_lineXte = panel->Add(kFigurePoints, true, "XTE 8.88 km R");
    m_steerBar = new Bar(panel);
    panel->AddWidget(m_steerBar);
    m_lineEnd = panel->Add(kFigurePoints, true, "past end 8.88 km");
    m_lineHeading = panel->Add(kNamePoints, true, "HDG 188\u00B0 R  along 88.8 kn");
    panel->AddRule();
    m_speed = panel->Add(kFigurePoints, true, "SOG 88.8 kn");
    m_fixAge = panel->Add(kAgePoints, false, "NO fix for 888 s");
    panel->Close();
    setWidget(panel);

    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CReadoutDock::Refresh);
    timer->start(kRefreshMs);
    Refresh();
}

void CReadoutDock::OnUpdate(int hint) {
    if ((hint & (kHintDepth | kHintPoints)) != 0) Refresh();
}

void CReadoutDock::Refresh() {
    const std::uint32_t now = m_doc.GetClock().TickCount();
    const ReadoutFigures r = m_readout.Read(m_doc.Snapshot(), m_doc.Waypoints(), now);
    Show(*m_depth, r.depth);
    Show(*m_depthAge, r.depthAge);
    Show(*m_to, r.to.empty() ? "No To waypoint" : r.to,
         r.to.empty() ? Freshness::None : Freshness::Fresh);
    Show(*m_way, r.to.empty() ? std::string() : r.distance.text + "  " + r.bearing.text,
         r.distance.freshness);
    Show(*m_crossTrack, r.crossTrack);
    Show(*m_speed, r.speed);
    Show(*m_fixAge, r.fixAge);
    ShowLine(r.line);
}

const QWidget& CReadoutDock::SteerBar() const {
    return *m_steerBar;
}

void CReadoutDock::ShowLine(const LineFigures& line) {
    m_figures = line;
    for (QWidget* leg : {static_cast<QWidget*>(m_to), static_cast<QWidget*>(m_way),
                         static_cast<QWidget*>(m_crossTrack)}) {
        leg->setVisible(!line.shown);
    }
    for (QWidget* steer :
         {static_cast<QWidget*>(m_lineName), static_cast<QWidget*>(m_lineState),
          static_cast<QWidget*>(m_lineXte), static_cast<QWidget*>(m_steerBar),
          static_cast<QWidget*>(m_lineEnd), static_cast<QWidget*>(m_lineHeading)}) {
        steer->setVisible(line.shown);
    }
    if (!line.shown) return;
    Show(*m_lineName, line.name, Freshness::Fresh);
    Show(*m_lineXte, line.crossTrack);
    Show(*m_lineEnd, line.toEnd);
    const Freshness along = line.headingError.freshness != Freshness::None
                                ? line.headingError.freshness
                                : line.speedAlong.freshness;
    Show(*m_lineHeading, line.headingError.text + "  " + line.speedAlong.text, along);
    m_steerBar->Set(line.crossTrackMetres, line.fullScale,
                    line.crossTrack.freshness == Freshness::Fresh);

    // The state on a colour of its own; approaching and the end of the line flash, to be
    // seen from the helm.
    ++m_flash;
    const bool call =
        line.stateKind == LineState::Approaching || line.stateKind == LineState::EndOfLine;
    const bool lit = !call || (m_flash / 2) % 2 == 0;
    QColor paper = Qt::white;
    QColor ink(20, 20, 20);
    switch (line.stateKind) {
        case LineState::OnLine:
            paper = line.running ? QColor(0, 140, 60) : QColor(200, 235, 205);
            ink = line.running ? Qt::white : QColor(0, 90, 30);
            break;
        case LineState::Approaching:
            paper = lit ? QColor(255, 200, 0) : Qt::white;
            break;
        case LineState::EndOfLine:
            paper = lit ? QColor(225, 0, 100) : Qt::white;
            ink = lit ? Qt::white : QColor(225, 0, 100);
            break;
        case LineState::OffLine:
            ink = QColor(110, 110, 110);
            break;
    }
    m_lineState->setText(QString::fromStdString(line.state));
    QPalette palette = m_lineState->palette();
    if (palette.color(QPalette::Window) != paper || palette.color(QPalette::WindowText) != ink) {
        palette.setColor(QPalette::Window, paper);
        palette.setColor(QPalette::WindowText, ink);
        m_lineState->setPalette(palette);
    }
}

}  // namespace pelm
