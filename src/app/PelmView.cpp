#include "PelmView.h"

#include <QPainter>

#include "document/Hints.h"
#include "document/PelmDoc.h"

namespace pelm {

CPelmView::CPelmView(CPelmDoc& doc, QSize initialSize, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_initialSize(initialSize) {
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPelmView::OnUpdate(int hint) {
    if (hint == kHintRedrawAll) m_state.m_bRedrawAll = true;
    std::string text;
    {
        auto lock = m_doc.Lock();
        text = m_doc.m_depthText;
    }
    emit DepthTextChanged(QString::fromLatin1(text));
    update();
}

void CPelmView::paintEvent(QPaintEvent*) {
    std::string text;
    {
        auto lock = m_doc.Lock();
        text = m_doc.DisplayText();
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(text));
    m_state.m_bRedrawAll = false;
}

void CPelmView::mousePressEvent(QMouseEvent* event) {
    emit Activated(this);
    QWidget::mousePressEvent(event);
}

void CPelmView::focusInEvent(QFocusEvent* event) {
    emit Activated(this);
    QWidget::focusInEvent(event);
}

}  // namespace pelm
