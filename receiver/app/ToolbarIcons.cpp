/*
 * Draws the toolbar pictures and the program icon with QPainter instead of loading image files.
 * Every shape is laid out on a 16-unit grid, and Render fills a transparent square pixmap, scales
 * the painter by size/16 and runs a drawing function. DrawIcon picks the shapes for each
 * EToolbarIcon. DrawPage provides the folded-corner page that New, Copy and Paste share. The
 * public functions collect the renders at several sizes into one QIcon.
 */
#include "ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

const QColor kOutline(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 70);
const QColor kBlue(40, 90, 170);

// A page with a folded corner, in the 16-unit grid.
void DrawPage(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    QPainterPath page;
    page.moveTo(x, y);
    page.lineTo(x + w - 3, y);
    page.lineTo(x + w, y + 3);
    page.lineTo(x + w, y + h);
    page.lineTo(x, y + h);
    page.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawLine(QPointF(x + w - 3, y), QPointF(x + w - 3, y + 3));
    p.drawLine(QPointF(x + w - 3, y + 3), QPointF(x + w, y + 3));
}

void DrawIcon(QPainter& p, EToolbarIcon icon) {
    // Pen widths are in grid units, so the 0.8 outline becomes 1.6 pixels at 32. At 16 pixels the
    // .5 coordinates fall on pixel centres.
    p.setPen(QPen(kOutline, 0.8));
    switch (icon) {
        case EToolbarIcon::New:
            DrawPage(p, 3.5, 1.5, 9, 13);
            break;
        case EToolbarIcon::Open: {
            // darker(115) divides the folder colour's value by 1.15 for the back. The flap is
            // drawn afterwards so it covers the back's lower part.
            p.setBrush(kFolder.darker(115));
            p.drawRect(QRectF(1.5, 4.5, 11, 9));
            QPainterPath flap;
            flap.moveTo(3.5, 7.5);
            flap.lineTo(14.5, 7.5);
            flap.lineTo(12.5, 13.5);
            flap.lineTo(1.5, 13.5);
            flap.closeSubpath();
            p.setBrush(kFolder);
            p.drawPath(flap);
            break;
        }
        case EToolbarIcon::Save:
            p.setBrush(kBlue);
            p.drawRect(QRectF(1.5, 1.5, 13, 13));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            // Each later rectangle is painted over the blue body, so drawing order decides what
            // shows.
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(4.5, 9.5, 7, 5));
            break;
        case EToolbarIcon::Cut:
            // With no brush, the two ellipses below are drawn as open rings.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kOutline, 1.2));
            p.drawLine(QPointF(5, 1.5), QPointF(10, 10));
            p.drawLine(QPointF(11, 1.5), QPointF(6, 10));
            p.setPen(QPen(kBlue, 1.2));
            p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
            p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
            break;
        case EToolbarIcon::Copy:
            // The second page is drawn after the first, so it overlaps it.
            DrawPage(p, 1.5, 1.5, 8, 10);
            DrawPage(p, 6.5, 4.5, 8, 10);
            break;
        case EToolbarIcon::Paste:
            p.setBrush(QColor(170, 120, 60));
            p.drawRect(QRectF(1.5, 2.5, 10, 12));
            p.setBrush(QColor(190, 190, 190));
            p.drawRect(QRectF(4.5, 1.5, 4, 2.5));
            // The page is drawn last so it sits over the board.
            DrawPage(p, 7.5, 6.5, 7, 8);
            break;
        case EToolbarIcon::Print:
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(170, 170, 170));
            p.drawRect(QRectF(1.5, 6.5, 13, 6));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4.5, 10.5, 7, 4));
            break;
        case EToolbarIcon::About: {
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            QFont font = p.font();
            font.setBold(true);
            // The pixel size is in grid units too, so the scaling makes the question mark grow
            // with the icon.
            font.setPixelSize(11);
            p.setFont(font);
            p.setPen(kPaper);
            p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
    }
}

QPixmap Render(int nSize, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(nSize, nSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, at 24 pixels the scale is 1.5, so the 16-unit grid fills the whole pixmap.
    p.scale(nSize / 16.0, nSize / 16.0);
    draw(p);
    return pixmap;
}

}  // namespace

QIcon ToolbarIcon(EToolbarIcon icon) {
    QIcon result;
    // Several sizes let QIcon pick the nearest pixmap for the toolbar's 16-pixel setting or for
    // larger displays, instead of stretching one image.
    for (int nSize : {16, 24, 32, 48})
        result.addPixmap(Render(nSize, [icon](QPainter& p) { DrawIcon(p, icon); }));
    return result;
}

QIcon ProgramIcon() {
    const auto draw = [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 60, 120));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
        // The hull on the water line.
        p.setBrush(QColor(240, 240, 240));
        QPainterPath hull;
        hull.moveTo(3, 4);
        hull.lineTo(13, 4);
        hull.lineTo(11, 6.5);
        hull.lineTo(5, 6.5);
        hull.closeSubpath();
        p.drawPath(hull);
        // The beam and its echo from the bottom.
        p.setPen(QPen(QColor(120, 220, 255), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(8, 6.5), QPointF(8, 12.5));
        // The angles are in sixteenths of a degree: the arc starts at 20 degrees and runs 140
        // degrees counter-clockwise, over the top of the ellipse.
        p.drawArc(QRectF(4.5, 9.5, 7, 4), 20 * 16, 140 * 16);
        p.setPen(QPen(QColor(230, 190, 70), 1.2));
        p.drawLine(QPointF(1.5, 14), QPointF(14.5, 14));
    };
    QIcon result;
    // The program icon gets a 64-pixel version in place of 24, for window managers and task bars
    // that want larger images.
    for (int nSize : {16, 32, 48, 64}) result.addPixmap(Render(nSize, draw));
    return result;
}
