/*
 * Gives each toolbar command its icon. CommandIcon looks the command up in kThemeIcons and takes
 * the theme's image when the current theme has that name. Otherwise it falls back to
 * DrawnCommandIcon, which paints the command's text mark from kGlyphs onto a transparent 32×32
 * pixmap. ChooseIconTheme has to run first so that hasThemeIcon searches a named theme.
 * ProgramIcon paints the window's icon by hand and needs no theme.
 */
#include "ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "shell/CommandIds.h"

namespace pelm {

namespace {

// One drawn mark: the command id it belongs to, its UTF-8 text, and the pen colour it is painted
// in.
struct Glyph {
    int id;
    const char* text;
    QColor colour;
};

// Short, legible marks: arrows for moving the window, signs for range and zoom.
const Glyph kGlyphs[] = {
    {cmd::kAppAbout, "?", Qt::darkBlue},
    {cmd::kFileNew, "N", Qt::black},
    {cmd::kFileOpen, "O", Qt::black},
    {cmd::kFileSave, "S", Qt::black},
    {cmd::kLogFilename, "LF", Qt::darkGreen},
    {cmd::kLogging, "L", Qt::darkGreen},
    {cmd::kMoveDown, "\u2193", Qt::black},
    {cmd::kMoveUp, "\u2191", Qt::black},
    {cmd::kDeeper, "\u2195", Qt::darkBlue},
    {cmd::kShallower, "\u2013", Qt::darkBlue},
    {cmd::kZoomIn, "+", Qt::darkBlue},
    {cmd::kZoomOut, "\u2212", Qt::darkBlue},
    {cmd::kEvent, "E", Qt::darkRed},
    {cmd::kClearLimits, "C", Qt::darkRed},
    {cmd::kMaxDepth, "\u2913", Qt::red},
    {cmd::kMinDepth, "\u2912", Qt::blue},
    {cmd::kPosFormat, "P", Qt::black},
    {cmd::kDepthFormat, "D", Qt::black},
    {cmd::kHeave, "H", Qt::black},
    {cmd::kFaster, "\u00bb", Qt::black},
    {cmd::kSlower, "\u00ab", Qt::black},
    {cmd::kReplay, "\u25b6", Qt::darkGreen},
};

// The desktop's icons by their standard names where one fits the command, each image used
// once; the marks above where none does.
struct ThemeIcon {
    int id;
    const char* name;
};
// Only the first entry whose id matches and whose name the theme has is used. A command with no
// entry here, such as kMaxDepth, kPosFormat or kHeave, always gets its drawn mark.
const ThemeIcon kThemeIcons[] = {
    {cmd::kAppAbout, "help-about"},
    {cmd::kFileNew, "document-new"},
    {cmd::kFileOpen, "document-open"},
    {cmd::kFileSave, "document-save"},
    {cmd::kLogFilename, "document-save-as"},
    {cmd::kLogging, "media-record"},
    {cmd::kMoveDown, "go-down"},
    {cmd::kMoveUp, "go-up"},
    {cmd::kDeeper, "arrow-down-double"},
    {cmd::kShallower, "arrow-up-double"},
    {cmd::kZoomIn, "zoom-in"},
    {cmd::kZoomOut, "zoom-out"},
    {cmd::kEvent, "flag"},
    {cmd::kClearLimits, "edit-clear"},
    {cmd::kFaster, "media-seek-forward"},
    {cmd::kSlower, "media-seek-backward"},
    {cmd::kReplay, "media-playback-start"},
};

// The theme name ChooseIconTheme sets when the desktop gives none, or gives only hicolor.
constexpr const char* kPreferredTheme = "breeze";

}  // namespace

void ChooseIconTheme() {
    // Without a desktop that names one, Qt finds no theme: take the one the setup installs.
    const QString current = QIcon::themeName();
    // An empty name or hicolor, the fallback theme the others inherit from, counts as no theme.
    // Any other name the desktop set is kept.
    if (!current.isEmpty() && current != QStringLiteral("hicolor")) return;
    QIcon::setThemeName(QString::fromLatin1(kPreferredTheme));
}

QIcon CommandIcon(int id) {
    // The match needs both the id and an image in the theme, so a command whose name the theme
    // lacks falls through to its drawn mark instead of getting an empty icon.
    for (const ThemeIcon& icon : kThemeIcons) {
        const QString name = QString::fromLatin1(icon.name);
        if (icon.id == id && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    }
    // Reached when no themed image fits, including for ids found in neither table.
    return DrawnCommandIcon(id);
}

QIcon DrawnCommandIcon(int id) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.id != id) continue;
        QPixmap pixmap(32, 32);
        // A transparent fill, so only the text shows on the button.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setPixelSize(std::char_traits<char>::length(glyph.text) > 1 &&
                                  static_cast<unsigned char>(glyph.text[0]) < 0x80
                              ? 15
                              : 24);
        painter.setFont(font);
        painter.setPen(glyph.colour);
        // Decoded as UTF-8 because the arrows and signs are not ASCII. The text is centred in the
        // whole pixmap.
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8(glyph.text));
        return QIcon(pixmap);
    }
    // An id without a glyph gives a null QIcon.
    return {};
}

QIcon ProgramIcon() {
    QPixmap pixmap(32, 32);
    // A pale cyan background behind the seabed and the line.
    pixmap.fill(QColor(208, 255, 255));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath seabed;
    // The seabed: a curve from (0,22) to (32,20), closed along the bottom edge and filled orange.
    seabed.moveTo(0, 22);
    seabed.cubicTo(8, 18, 20, 28, 32, 20);
    seabed.lineTo(32, 32);
    seabed.lineTo(0, 32);
    painter.fillPath(seabed, QColor(255, 160, 0));
    painter.setPen(QPen(Qt::black, 2));
    // The sounding line: a 2 px vertical stroke down the middle, from y 2 to y 22.
    painter.drawLine(16, 2, 16, 22);
    return QIcon(pixmap);
}

}  // namespace pelm
