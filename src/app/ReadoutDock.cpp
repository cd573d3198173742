#include "ReadoutDock.h"

#include <QFontMetrics>
#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "system/Clock.h"

namespace pelm {

namespace {

constexpr int kRefreshMs = 250;
// Point sizes: the depth read at arm's length, the steering figures under it, the ages small.
constexpr double kDepthPoints = 36.0;
constexpr double kFigurePoints = 20.0;
constexpr double kNamePoints = 13.0;
constexpr double kAgePoints = 10.0;

// A line of the readout, as wide as its widest figure and as high as its font whatever it
// shows, so the dock keeps its size as the figures change and the window never shifts under
// the surveyor's finger.
QLabel* AddLabel(QVBoxLayout& layout, QWidget* parent, double points, bool bold,
                 const char* widest) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    const QFontMetrics metrics(font);
    label->setMinimumHeight(metrics.height());
    parent->setMinimumWidth(std::max(parent->minimumWidth(),
                                     metrics.horizontalAdvance(QString::fromUtf8(widest)) + 16));
    layout.addWidget(label);
    return label;
}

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
    auto* panel = new QWidget(this);
    // Dark figures on white read in sunshine whatever the desktop's colours.
    panel->setAutoFillBackground(true);
    QPalette paper = panel->palette();
    paper.setColor(QPalette::Window, Qt::white);
    panel->setPalette(paper);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);
    m_depth = AddLabel(*layout, panel, kDepthPoints, true, "88.88 m");
    m_depthAge = AddLabel(*layout, panel, kAgePoints, false, "NO depth for 888 s");
    AddRule(*layout, panel);
    m_to = AddLabel(*layout, panel, kNamePoints, true, "To WAYPOINT");
    m_way = AddLabel(*layout, panel, kFigurePoints, true, "8.88 km  888\u00B0");
    m_crossTrack = AddLabel(*layout, panel, kFigurePoints, true, "XTE 888 m R");
    AddRule(*layout, panel);
    m_speed = AddLabel(*layout, panel, kFigurePoints, true, "SOG 88.8 kn");
    m_fixAge = AddLabel(*layout, panel, kAgePoints, false, "NO fix for 888 s");
    layout->addStretch(1);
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
