#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "display/DepthColours.h"
#include "display/DepthViewState.h"

namespace pelm {

class CPelmDoc;
class UserInterface;

// One depth pane: a scrolling echogram strip with its depth scale and alarms, or the document's
// one-line text when the pane is very wide and low. Everything is drawn into an off-screen image
// that a paint copies to the window in one go. Each pane keeps its own display settings.
class CPelmView : public QWidget {
    Q_OBJECT
  public:
    CPelmView(CPelmDoc& doc, UserInterface& ui, QSize initialSize, QWidget* parent = nullptr);

    CDepthViewState& State() { return m_state; }
    const QImage& Image() const { return m_image; }
    bool IsGraphic() const { return m_bGraphic; }
    const QRect& StripRect() const { return m_stripRect; }
    const QFont& Font() const { return m_font; }
    QSize sizeHint() const override { return m_initialSize; }
    // Never squeezed below what still shows an echogram and its scale.
    QSize minimumSizeHint() const override { return {160, 60}; }

    // A document hint, on the user-interface thread.
    void OnUpdate(int hint);
    // One echogram column from the document's current depth (update bit 4).
    void DrawSample();
    // Takes the pane's new size: mode, rectangles and font, and a rebuild at the next paint.
    void OnSize();
    // Rebuilds the off-screen image now, as the next paint would.
    void Rebuild();

  signals:
    void DepthTextChanged(const QString& text);
    void Activated(CPelmView* view);
    void CommandRequested(int id);
    // The pane's depth alarm began (true) or ended (false).
    void AlarmChanged(bool alarm);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void DrawScale(bool withLabels);
    // One sampled column at x, joined to the column before it.
    void DrawColumn(const EchogramColumn& column, int x);
    // The remembered columns that fit the strip, ending where the live one would be.
    void RedrawHistory();
    void DrawText();
    int RowOf(double v) const { return m_state.RowOf(v, m_clientRect.height()); }
    // Lines as the echogram has always drawn them: from the first point up to, not including,
    // the second.
    void VLine(int x, int y0, int y1, QRgb colour);
    void HLine(int y, int x0, int x1, QRgb colour);
    void FillWithBorder(const QRect& rect);
    QRgb DepthColour(int index) const;

    CPelmDoc& m_doc;
    UserInterface& m_ui;
    CDepthViewState m_state;
    // The document's palette, taken at each rebuild so a column is drawn without the lock.
    DepthColours m_colours;
    QSize m_initialSize;
    QImage m_image;
    QFont m_font;
    QRect m_stripRect;
    QRect m_scaleRect;
    QRect m_clientRect;
    bool m_bGraphic = true;
    bool m_alarmShown = false;
};

}  // namespace pelm
