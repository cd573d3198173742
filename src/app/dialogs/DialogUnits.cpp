/*
 * Converts dialog units to pixels using the font's metrics, and places labels in those units.
 */
#include "dialogs/DialogUnits.h"

#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace pelm {

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average width of the 52 letters, quartered. A 312 px sample gives 6 px per character and
    // an m_x of 1.5.
    m_x = metrics.horizontalAdvance(sample) / 52.0 / 4.0;
    m_y = metrics.height() / 8.0;
}

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
    return QRect(qRound(x * m_x), qRound(y * m_y), qRound(width * m_x), qRound(height * m_y));
}

void AddLabel(QWidget* parent, const DialogUnits& units, const char* text, int x, int y,
              int width) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    // A label is 8 units high, which is one line of the font.
    label->setGeometry(units.Rect(x, y, width, 8));
}

}  // namespace pelm
