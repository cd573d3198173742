#pragma once

#include <QFont>
#include <QRect>

class QWidget;

namespace pelm {

// Dialog units of a layout to pixels of the dialog's font, so a dialog laid out in them keeps
// its proportions at any font size: a unit is a quarter of an average character's width and an
// eighth of a line's height.
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);
    QRect Rect(int x, int y, int width, int height) const;

  private:
    double m_x = 1.5;
    double m_y = 1.6;
};

// A one-line label at a place in dialog units.
void AddLabel(QWidget* parent, const DialogUnits& units, const char* text, int x, int y, int width);

}  // namespace pelm
