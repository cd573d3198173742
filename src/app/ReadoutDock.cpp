#include "ReadoutDock.h"

#include <QFontMetrics>
#include <QFrame>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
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
}

}  // namespace pelm
