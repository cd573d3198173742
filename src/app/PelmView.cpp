#include "PelmView.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "shell/Commands.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

const QRgb kLightGrey = qRgb(192, 192, 192);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
constexpr int kAlarmFrameWidth = 4;

// Whether the document's depth is a sounding: with the sounder's port closed or its device
// gone the depth is a 0 nobody sounded. A replay and test data give depths with the port
// closed.
bool Sounding(const DocSnapshot& doc) {
    if (doc.replay || doc.testData) return true;
    return doc.sounder.open && !doc.sounder.lost;
}

}  // namespace

CPelmView::CPelmView(CPelmDoc& doc, UserInterface& ui, QSize initialSize, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_ui(ui), m_colours(doc.Colours()), m_initialSize(initialSize) {
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRgb CPelmView::DepthColour(int index) const {
    const Colour c = m_colours[static_cast<size_t>(index)];
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

void CPelmView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    OnSize();
}

void CPelmView::OnSize() {
    const int cx = width();
    const int cy = height();
    m_bGraphic = cx > 0 && cy > 0 && cx / cy <= 8;
    m_stripRect = QRect(QPoint(cx / 20, 0), QPoint(cx - 1, cy - 1));
    m_scaleRect = QRect(QPoint(0, 0), QPoint(cx / 20 - 1, cy - 1));
    m_clientRect = QRect(0, 0, cx, cy);
    // Arial where it exists; the metric-compatible sans face elsewhere.
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setItalic(true);
    // Scale labels a thirtieth of the pane, yet never too small to read on deck nor larger
    // than the scale holds; text mode fills the pane.
    const int labelSize = std::clamp(cy / 30, 9, 16);
    m_font.setPixelSize(std::max(1, m_bGraphic ? labelSize : cy));
    m_state.m_bRedrawAll = true;
}

void CPelmView::OnUpdate(int hint) {
    if (hint == kHintRedrawAll) {
        m_state.m_bRedrawAll = true;
        update();
    } else {
        if (hint & kHintSecondMark) m_state.m_nMarker = 1;
        if (hint & kHintTenSecondMark) m_state.m_nMarker = 2;
        if (hint & kHintSample) DrawSample();
    }
    emit DepthTextChanged(QString::fromLatin1(m_doc.Snapshot().depthText));
}

void CPelmView::VLine(int x, int y0, int y1, QRgb colour) {
    if (x < 0 || x >= m_image.width() || y0 == y1) return;
    const int step = y1 > y0 ? 1 : -1;
    for (int y = y0; y != y1; y += step) {
        if (y >= 0 && y < m_image.height()) {
            reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = colour;
        }
    }
}

void CPelmView::HLine(int y, int x0, int x1, QRgb colour) {
    if (y < 0 || y >= m_image.height() || x0 == x1) return;
    QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
    const int step = x1 > x0 ? 1 : -1;
    for (int x = x0; x != x1; x += step) {
        if (x >= 0 && x < m_image.width()) line[x] = colour;
    }
}

void CPelmView::FillWithBorder(const QRect& rect) {
    if (rect.isEmpty()) return;
    QPainter painter(&m_image);
    painter.fillRect(rect, QColor(kLightGrey));
    painter.setPen(QColor(kBlack));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void CPelmView::Rebuild() {
    // A hidden pane learns its size without a resize event.
    if (m_clientRect.size() != size()) OnSize();
    m_colours = m_doc.Colours();
    m_image = QImage(std::max(1, m_clientRect.width()), std::max(1, m_clientRect.height()),
                     QImage::Format_RGB32);
    m_state.StartRebuild(m_clientRect.height());
    m_image.fill(kLightGrey);
    FillWithBorder(m_clientRect);
    if (m_bGraphic) {
        FillWithBorder(m_scaleRect);
        // Shallow alarm in blue, deep alarm in red, two pixels thick across the scale.
        const int scaleRight = m_scaleRect.right() + 1;
        for (int dy : {-1, 0}) {
            HLine(m_state.m_minAlarmRow + dy, 0, scaleRight, kBlue);
            HLine(m_state.m_maxAlarmRow + dy, 0, scaleRight, kRed);
        }
        VLine(scaleRight - 2, 0, m_clientRect.height(), kWhite);
        RedrawHistory();
        DrawScale(true);
    }
    m_state.m_bRedrawAll = false;
}

void CPelmView::DrawScale(bool withLabels) {
    const int stripLeft = m_stripRect.left();
    const int stripRight = m_stripRect.right() + 1;
    QPainter painter;
    if (withLabels) {
        painter.begin(&m_image);
        painter.setFont(m_font);
        painter.setPen(QColor(kBlack));
    }
    // Each label sits just above its metre line; labels are thinned so none overlap.
    // Measured only for the labelled rebuild, not for every sample's strip.
    const int labelHeight = withLabels ? QFontMetrics(m_font).height() : 0;
    const int step = withLabels ? m_state.ScaleLabelStep(m_clientRect.height(), labelHeight) : 1;
    int previousRow = 0;
    int metre = static_cast<int>(m_state.m_topDepth);
    for (const ScaleMark& mark : m_state.ScaleMarks(m_clientRect.height())) {
        ++metre;
        if (withLabels && metre % step == 0) {
            const QRect label(0, mark.row - labelHeight, m_scaleRect.width(), labelHeight);
            painter.drawText(label, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                             QString::fromLatin1(mark.label));
        }
        VLine(stripRight - 1, previousRow, mark.row, DepthColour(mark.colourIndex));
        HLine(mark.row, stripLeft, stripRight, kBlack);
        previousRow = mark.row;
    }
    // The alarm depths across the echogram, in the scale's colours, where an alarm is set.
    if (m_state.m_minAlarm > 0) HLine(m_state.m_minAlarmRow, stripLeft, stripRight, kBlue);
    if (m_state.m_maxAlarm < 100) HLine(m_state.m_maxAlarmRow, stripLeft, stripRight, kRed);
}

void CPelmView::DrawSample() {
    if (m_image.isNull()) {
        update();
        return;
    }
    if (!m_bGraphic) {
        DrawText();
    } else {
        EchogramColumn column;
        const DocSnapshot doc = m_doc.Snapshot();
        column.depth = doc.depth;
        column.heave = doc.heave;
        column.noData = !Sounding(doc);
        column.marker = m_state.m_nMarker;
        m_state.m_nMarker = 0;
        m_state.Remember(column);
        DrawColumn(column, m_stripRect.right());

        // Scroll the strip one pixel to the left; the right column gets the metre bands again.
        const int left = m_stripRect.left();
        const int count = m_stripRect.width() - 1;
        if (count > 0) {
            for (int row = 0; row < m_image.height(); ++row) {
                QRgb* line = reinterpret_cast<QRgb*>(m_image.scanLine(row));
                std::memmove(line + left, line + left + 1,
                             sizeof(QRgb) * static_cast<size_t>(count));
            }
        }
        DrawScale(false);
    }
    m_state.m_bRedrawAll = false;
    update();
}

void CPelmView::DrawColumn(const EchogramColumn& column, int x) {
    const int y1 = RowOf(column.depth - column.heave);
    const int y2 = RowOf(column.depth);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const int stripBottom = m_clientRect.height();

    if (column.noData) {
        // The time without a sounder as a blank column; the seabed is not joined across it.
        VLine(x, 0, stripBottom, kLightGrey);
        m_state.m_prevBottomY = 0;
    } else {
        VLine(x, 0, top, DepthColour(kWaterColour));
        VLine(x, top, bottom, kBlack);
        if (m_state.m_prevBottomY != 0) {
            VLine(x - 1, m_state.m_prevBottomY, bottom, kBlack);
            HLine(bottom, x - 1, x, kBlack);
        }
        m_state.m_prevBottomY = bottom;
    }
    if (column.marker == 2) {
        VLine(x - 2, 0, stripBottom, kBlack);
    } else if (column.marker == 1) {
        VLine(x - 2, 0, 5, kBlack);
        VLine(x - 2, stripBottom - 5, stripBottom, kBlack);
    }
}

void CPelmView::RedrawHistory() {
    // Each column lands where the scrolling of the columns after it has taken it, on the
    // ground colours the strip's right edge gave it when it was drawn.
    const int right = m_stripRect.right();
    const int columns =
        std::min<int>(static_cast<int>(m_state.m_history.size()), m_stripRect.width() - 1);
    const auto marks = m_state.ScaleMarks(m_clientRect.height());
    m_state.m_prevBottomY = 0;
    auto column = m_state.m_history.end() - columns;
    for (int x = right - columns; x < right; ++x, ++column) {
        int previousRow = 0;
        for (const ScaleMark& mark : marks) {
            VLine(x, previousRow, mark.row, DepthColour(mark.colourIndex));
            previousRow = mark.row;
        }
        DrawColumn(*column, x);
    }
}

void CPelmView::DrawText() {
    const DocSnapshot doc = m_doc.Snapshot();
    const double depth = doc.depth;
    const std::string& text = doc.DisplayText();
    QColor colour(7, 0, 0);
    if (depth < m_state.m_minAlarm) {
        colour = QColor(255, 0, 0);
    } else if (depth > m_state.m_maxAlarm) {
        colour = QColor(0, 0, 255);
    }
    QPainter painter(&m_image);
    painter.fillRect(m_clientRect, QColor(kLightGrey));
    // A text wider than the pane shrinks to fit rather than losing both ends.
    const QString shown = QString::fromLatin1(text);
    QFont font = m_font;
    const int wide = QFontMetrics(font).horizontalAdvance(shown);
    if (wide > m_clientRect.width() && wide > 0) {
        font.setPixelSize(std::max(1, font.pixelSize() * m_clientRect.width() / wide));
    }
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(m_clientRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void CPelmView::paintEvent(QPaintEvent*) {
    if (m_state.m_bRedrawAll || m_image.isNull()) Rebuild();
    const DocSnapshot doc = m_doc.Snapshot();
    const double depth = doc.depth;
    // The alarm's own sound, so it is never taken for the beep of a fix. A sounder that is
    // away sounds no depth, shallow or deep: the banner says it is gone.
    const bool inAlarm = Sounding(doc) && m_state.InAlarm(depth);
    if (inAlarm) m_ui.Beep(BeepKind::Alarm);
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
    // While an alarm holds, a red frame round the pane is seen from across the deck.
    const bool alarm = m_bGraphic && inAlarm;
    if (alarm) {
        painter.setPen(QPen(QColor(kRed), kAlarmFrameWidth));
        painter.setBrush(Qt::NoBrush);
        const int inset = kAlarmFrameWidth / 2;
        painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
    }
    if (alarm != m_alarmShown) {
        m_alarmShown = alarm;
        emit AlarmChanged(alarm);
    }
}

void CPelmView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (m_bGraphic) emit Activated(this);
    if (m_state.OnClick(event->position().toPoint().y(), m_stripRect.height())) update();
}

void CPelmView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int id = PaneDoubleClickCommand(m_bGraphic, at.x(), at.y(), width(), height());
    if (id != 0) emit CommandRequested(id);
}

void CPelmView::focusInEvent(QFocusEvent* event) {
    emit Activated(this);
    QWidget::focusInEvent(event);
}

}  // namespace pelm
