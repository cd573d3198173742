#pragma once

#include <QWidget>

#include "display/DepthViewState.h"

namespace pelm {

class CPelmDoc;

// One depth pane over the document. Each pane keeps its own display settings.
class CPelmView : public QWidget {
    Q_OBJECT
  public:
    CPelmView(CPelmDoc& doc, QSize initialSize, QWidget* parent = nullptr);

    CDepthViewState& State() { return m_state; }
    QSize sizeHint() const override { return m_initialSize; }

    // A document hint, on the user-interface thread.
    void OnUpdate(int hint);

  signals:
    void DepthTextChanged(const QString& text);
    void Activated(CPelmView* view);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    CPelmDoc& m_doc;
    CDepthViewState m_state;
    QSize m_initialSize;
};

}  // namespace pelm
