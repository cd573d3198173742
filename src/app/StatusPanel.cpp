#include "StatusPanel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QTimer>
#include <QVBoxLayout>

#include "QtUserInterface.h"

namespace pelm {

namespace {

constexpr int kRefreshMs = 500;

void Show(QLabel& label, const StatusLine& line) {
    label.setText(QString::fromStdString(line.text));
    // Red on white reads in sunshine; the normal line stays quiet.
    const QString sheet = line.alarm ? QStringLiteral(
                                           "color: white; background: #c00000;"
                                           " font-weight: bold; padding: 1px 4px;")
                                     : QStringLiteral("padding: 1px 4px;");
    // Restyling is not free and the panel refreshes twice a second: only on a change.
    if (label.styleSheet() != sheet) label.setStyleSheet(sheet);
}

}  // namespace

CStatusPanel::CStatusPanel(CPelmDoc& doc, QtUserInterface* ui, QWidget* parent)
    : QWidget(parent), m_doc(doc) {
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    for (QLabel*& line : m_lines) {
        line = new QLabel(this);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->setMinimumWidth(0);
        // A line naming why lines are refused can be long: it wraps rather than running off a
        // small screen.
        line->setWordWrap(true);
        lines->addWidget(line);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addLayout(lines, 1);
    if (ui != nullptr) {
        m_mute = new QToolButton(this);
        m_mute->setCheckable(true);
        m_mute->setToolTip(QStringLiteral("Mute the depth alarm's sound"));
        m_mute->setIcon(QIcon::fromTheme(QStringLiteral("audio-volume-muted")));
        m_mute->setText(QStringLiteral("Mute"));
        m_mute->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        connect(m_mute, &QToolButton::toggled, this,
                [ui](bool muted) { ui->SetAlarmMuted(muted); });
        row->addWidget(m_mute, 0, Qt::AlignTop);
    }
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CStatusPanel::Refresh);
    timer->start(kRefreshMs);
    Refresh();
}

void CStatusPanel::Refresh() {
    const StatusReport report = m_reporter.Report(m_doc);
    Show(*m_lines[0], report.sounder);
    Show(*m_lines[1], report.gps);
    Show(*m_lines[2], report.log);
}

}  // namespace pelm
