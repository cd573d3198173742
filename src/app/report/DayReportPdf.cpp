/*
 * Draws a day's log as a single A4 landscape PDF page from a DayReport, and also provides the
 * "report" command. ReportPage lays out every part in millimetres, which U converts to the
 * writer's 1200-dpi units, and Draw runs header, plan, key, table, profile and footer in that
 * order. DrawPlan sets the scale and centre that Place and the labels depend on, and DrawKey sets
 * the table's top, which DrawTable reads. WriteDayReportPdf refuses to overwrite the log or
 * anything that is not a regular file, and it writes through QSaveFile, committing only after
 * drawing ends. ReportMain parses the arguments, and RunReportCommand starts an offscreen
 * QGuiApplication before calling it.
 */
#include "report/DayReportPdf.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>

#include "display/ChartTransform.h"
#include "display/DepthColours.h"
#include "display/DepthKey.h"
#include "export/ExportFile.h"
#include "parse/WholeNumber.h"
#include "system/Calendar.h"

namespace pelm {

namespace {

// The page, in millimetres: A4 landscape.
constexpr double kPageWidth = 297.0;
constexpr double kPageHeight = 210.0;
constexpr double kMargin = 12.0;
// Writer dots per inch: one millimetre is 1200 / 25.4, about 47.24 of the painter's units.
constexpr int kResolution = 1200;

// Where each part stands on the page.
constexpr double kPlanLeft = 27.0;  // room for the northings' labels to its left
constexpr double kPlanTop = 31.0;
constexpr double kPlanRight = 172.0;
// The plan is 145 mm wide and 103 mm high.
constexpr double kPlanBottom = 134.0;
constexpr double kColumnLeft = 181.0;  // the key and the table
// The table and the list of moments stop here, clear of the profile's title, which stands 7.5 mm
// above kProfileTop.
constexpr double kColumnBottom = 149.0;
constexpr double kProfileTop = 158.0;
constexpr double kProfileBottom = 190.0;

// The plan's furniture: the north arrow's box and the scale bar's height, millimetres.
constexpr QSizeF kArrowBox(20.0, 21.5);
constexpr double kBarHeight = 8.5;

const QColor kInk(30, 30, 30);
const QColor kSoftInk(95, 95, 95);
const QColor kGridLine(205, 205, 205);
const QColor kCasing(60, 60, 60);
const QColor kNoDepth(150, 150, 150);
const QColor kGapShade(220, 40, 40, 60);
const QColor kSeabed(234, 223, 200);
const QColor kSoundings(25, 55, 120);

const QString kFamily = QStringLiteral("Liberation Sans");

QColor FromColour(Colour c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

std::string Iso(std::int64_t ms) {
    // PutIsoTime fills exactly kIsoTimeSize characters, and the string takes that many with no
    // terminator. Its callers read the date at positions 0 to 9 and the time from position 11.
    char text[kIsoTimeSize];
    PutIsoTime(text, ms);
    return std::string(text, kIsoTimeSize);
}

// "07:45:02" or "07:45".
QString Clock(std::int64_t ms, bool seconds = true) {
    return QString::fromStdString(Iso(ms).substr(11, seconds ? 8 : 5));
}

QString DateOf(std::int64_t ms) {
    return QString::fromStdString(Iso(ms).substr(0, 10));
}

// 16 530: thousands apart by a space, as ISO 80000 writes them; a space that never breaks
// the number over two lines (Liberation Sans has no thin one).
constexpr QChar kNoBreak(0x00a0);
QString Count(std::uint64_t n) {
    QString digits = QString::number(n);
    // Inserting from the right keeps the earlier positions unshifted. For example, 1234567 has 7
    // digits, so a space goes in at 4 ("1234 567") and then at 1 ("1 234 567"); numbers of three
    // digits or fewer get no space.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, kNoBreak);
    return digits;
}

QString Metres(double m, int decimals) {
    return QString::number(m, 'f', decimals);
}

QString Distance(double metres) {
    // For example, 12345 m gives "12.3 km" and 1234 m gives "1.23 km". Below 1000 m the metres are
    // rounded to whole numbers, so 999.6 m prints as "1000 m".
    if (metres >= 10000.0) return Metres(metres / 1000.0, 1) + QStringLiteral(" km");
    if (metres >= 1000.0) return Metres(metres / 1000.0, 2) + QStringLiteral(" km");
    return Metres(metres, 0) + QStringLiteral(" m");
}

// "12 min 30 s", never broken over two lines.
QString Span(double seconds) {
    return QString::fromStdString(SpanText(seconds)).replace(QLatin1Char(' '), kNoBreak);
}

QString GapLimit(double seconds) {
    // The 'g' format drops trailing zeros: 3 gives "3 s" and 2.5 gives "2.5 s", with a
    // non-breaking space before the unit.
    return QString::number(seconds, 'g', 6) + kNoBreak + QLatin1Char('s');
}

// A tick step for a time axis: the smallest of the steps clocks are read by that leaves at
// least `least` milliseconds between ticks.
std::int64_t TimeStep(std::int64_t least) {
    static constexpr std::int64_t kSteps[] = {
        1000,   2000,   5000,    10000,   15000,   30000,    60000,    120000,   300000,
        600000, 900000, 1800000, 3600000, 7200000, 10800000, 21600000, 43200000, 86400000};
    for (std::int64_t step : kSteps) {
        // For example, a least of 45000 ms picks 60000, a one-minute step. Anything above the last
        // entry still gets that last, largest step.
        if (step >= least) return step;
    }
    return kSteps[std::size(kSteps) - 1];
}

QString LatLong(double longitude, double latitude) {
    return QString::fromStdString(FormatLatitude(latitude, 3)) + QStringLiteral("  ") +
           QString::fromStdString(FormatLongitude(longitude, 3));
}

class ReportPage {
  public:
    ReportPage(QPainter& painter, const DayReport& report, const std::string& logPath)
        : m_p(painter),
          m_r(report),
          m_logName(QFileInfo(QString::fromLocal8Bit(logPath)).fileName()),
          m_logPath(QFileInfo(QString::fromLocal8Bit(logPath)).absoluteFilePath()) {
        m_colours = EchogramPalette();
        // The colour key spans the depths held at fixes, not all soundings, so the track's colours
        // use its whole range. m_key stays empty when no fix holds a depth, and DepthColour then
        // gives the grey for no depth.
        for (const PlanVertex& v : m_r.track) {
            if (!v.hasDepth) continue;
            m_fixDepths = std::pair{std::min(m_fixDepths ? m_fixDepths->first : v.depth, v.depth),
                                    std::max(m_fixDepths ? m_fixDepths->second : v.depth, v.depth)};
        }
        if (m_fixDepths) m_key = MakeDepthKey(m_fixDepths->first, m_fixDepths->second, 5);
    }

    void Draw() {
        DrawHeader();
        DrawPlan();
        DrawKey();
        DrawTable();
        DrawProfile();
        DrawFooter();
    }

  private:
    // Millimetres to the writer's units.
    static double U(double mm) { return mm * kResolution / 25.4; }
    static QPointF P(double x, double y) { return {U(x), U(y)}; }
    // Takes millimetres, like P, and converts every edge with U.
    static QRectF R(double left, double top, double width, double height) {
        return {U(left), U(top), U(width), U(height)};
    }

    void Font(double points, bool bold = false, bool italic = false) {
        QFont font(kFamily);
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setItalic(italic);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(true);
        m_p.setFont(font);
    }
    void Pen(const QColor& colour, double widthMm, Qt::PenStyle style = Qt::SolidLine) {
        // The width is given in millimetres and converted, so lines keep their printed thickness
        // at the writer's resolution.
        QPen pen(colour, U(widthMm), style, Qt::RoundCap, Qt::RoundJoin);
        m_p.setPen(pen);
    }
    // Text in millimetres: left, top, width, height and the alignment; returns its height.
    double Text(double x, double y, double w, double h, int flags, const QString& text) {
        // The text is measured before it is drawn, so the returned height is that of the wrapped
        // text, in millimetres; DrawTable stacks its rows by it.
        const QRectF used = m_p.boundingRect(R(x, y, w, h), flags, text);
        m_p.drawText(R(x, y, w, h), flags, text);
        return used.height() / U(1.0);
    }
    double TextWidth(const QString& text) const {
        // Uses the painter's current font, so Font must be called before measuring.
        return m_p.fontMetrics().horizontalAdvance(text) / U(1.0);
    }

    QColor DepthColour(const PlanVertex& v) const {
        if (!v.hasDepth || !m_key) return kNoDepth;
        return FromColour(m_colours[static_cast<std::size_t>(m_key->ColourIndex(v.depth))]);
    }

    void DrawHeader() {
        m_p.setPen(kInk);
        Font(17, true);
        Text(kMargin, kMargin - 1.0, 180, 9, Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Day report \u2014 ") + m_logName);
        Font(10);
        QString when;
        // The date line stays empty when the log holds no timestamps. When first and last fall on
        // different dates, the second date follows after a dash, and the times are shown without
        // seconds.
        if (m_r.firstMs && m_r.lastMs) {
            const QDate first = QDate::fromString(DateOf(*m_r.firstMs), Qt::ISODate);
            const QDate last = QDate::fromString(DateOf(*m_r.lastMs), Qt::ISODate);
            when = first.toString(QStringLiteral("dddd d MMMM yyyy"));
            if (last != first)
                when += QStringLiteral(" \u2013 ") + last.toString(QStringLiteral("d MMMM yyyy"));
            when += QStringLiteral(",  %1\u2013%2 UTC")
                        .arg(Clock(*m_r.firstMs, false), Clock(*m_r.lastMs, false));
        }
        Text(kPageWidth - kMargin - 120, kMargin - 1.0, 120, 9, Qt::AlignRight | Qt::AlignVCenter,
             when);
        m_p.setPen(kSoftInk);
        Font(8.5);
        Text(kMargin, kMargin + 8.0, 273, 5, Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Single-beam echo sounding: the day's log as recorded, "
                            "before any processing (no tide, draft or sound-velocity "
                            "corrections beyond the logger's own)."));
        Pen(kInk, 0.35);
        // The rule under the header, 26.5 mm from the top of the page.
        m_p.drawLine(P(kMargin, kMargin + 14.5), P(kPageWidth - kMargin, kMargin + 14.5));
    }

    // The plan: the track on its grid, north up.
    void DrawPlan() {
        const QRectF frame = R(kPlanLeft, kPlanTop, kPlanRight - kPlanLeft, kPlanBottom - kPlanTop);
        // With no track, m_mmPerMetre stays at 1 and m_furniture stays empty. Nothing else here
        // runs, including DrawTrack, which needs at least one vertex.
        if (m_r.track.empty()) {
            Pen(kSoftInk, 0.25);
            m_p.drawRect(frame);
            Font(10, false, true);
            m_p.drawText(frame, Qt::AlignCenter,
                         QStringLiteral("No position fix in the log: no track to draw."));
            return;
        }
        // The box of the track and the events placed, with room around it.
        double west = INFINITY, east = -INFINITY, south = INFINITY, north = -INFINITY;
        auto cover = [&](double e, double n) {
            west = std::min(west, e);
            east = std::max(east, e);
            south = std::min(south, n);
            north = std::max(north, n);
        };
        for (const PlanVertex& v : m_r.track) cover(v.east, v.north);
        for (const ReportEvent& e : m_r.events) {
            if (e.placed) cover(e.east, e.north);
        }
        // The 50 m floor keeps a single fix, or a track running straight north, from giving a zero
        // width. The factor 1.12 leaves 6% of room on each side; for example, a track 400 by 10 m
        // gets a box of 448 by 56 m.
        const double least = 50.0;  // metres: one fix is not a pin-prick
        const double width = std::max(east - west, least) * 1.12;
        const double height = std::max(north - south, least) * 1.12;
        // The track fitted below `top`, the plan's own place for it centred there.
        const auto fit = [&](double top) {
            const double w = kPlanRight - kPlanLeft;
            const double h = kPlanBottom - top;
            // The smaller of the two scales makes the box fit both across and down.
            m_mmPerMetre = std::min(w / width, h / height);
            // Moving the centre north by shift millimetres' worth of metres makes the track draw
            // shift mm lower on the page. For example, a top of 31 + 21.5 + 2 = 54.5 gives a shift
            // of 11.75 mm, the middle of the room left below the band.
            const double shift = ((top + kPlanBottom) - (kPlanTop + kPlanBottom)) / 2.0;
            m_centreE = (west + east) / 2.0;
            m_centreN = (south + north) / 2.0 + shift / m_mmPerMetre;
        };
        fit(kPlanTop);
        // The north arrow and the scale bar go where they hide nothing of the day; where
        // every corner holds some of it, the track moves down out of a band along the top.
        const ScaleBar bar = ChooseScaleBar(m_mmPerMetre, 40.0);
        // The arrow prefers top right, then top left, bottom right and bottom left. The bar
        // prefers bottom left, then bottom right, top left and top right, and it never takes the
        // arrow's corner. Ties go to the earlier corner in each list.
        int arrowCorner = FreeCorner({1, 0, 3, 2}, kArrowBox.width(), kArrowBox.height(), -1);
        int barCorner = FreeCorner({2, 3, 0, 1}, bar.pixels + 12.0, kBarHeight, arrowCorner);
        // If either piece would still cover a fix or an event, the track is refitted below a band
        // as tall as the arrow box plus 2 mm. Both pieces then go into that band, arrow top right
        // and bar top left; the 8.5 mm bar fits within the 21.5 mm band.
        if (Hidden(arrowCorner, kArrowBox.width(), kArrowBox.height()) > 0 ||
            Hidden(barCorner, bar.pixels + 12.0, kBarHeight) > 0) {
            fit(kPlanTop + kArrowBox.height() + 2.0);
            arrowCorner = 1;
            barCorner = 0;
        }
        // The labels keep clear of them.
        const QPointF arrowAt = Corner(arrowCorner, kArrowBox.width(), kArrowBox.height());
        const QPointF barAt = Corner(barCorner, bar.pixels + 12.0, kBarHeight);
        // Kept in the writer's units for Label, which penalises any label place that overlaps
        // these rectangles.
        m_furniture = {R(arrowAt.x(), arrowAt.y(), kArrowBox.width(), kArrowBox.height()),
                       R(barAt.x(), barAt.y(), bar.pixels + 12.0, kBarHeight)};

        m_p.save();
        // Clipping keeps grid lines, track and labels from spilling outside the frame. The clip is
        // restored before the arrow, the scale bar and the frame are drawn.
        m_p.setClipRect(frame);
        DrawGrid();
        DrawTrack();
        DrawEvents();
        m_p.restore();
        DrawNorthArrow(arrowCorner);
        DrawScaleBar(barCorner);
        Pen(kInk, 0.3);
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(frame);

        m_p.setPen(kSoftInk);
        Font(7.5);
        QString crs = QStringLiteral("Grid: ") + QString::fromStdString(m_r.crs) +
                      QStringLiteral(", metres; north up is grid north.");
        // The centre pair holds longitude first and latitude second, as LatLong takes them; the
        // printed text gives latitude first.
        if (m_r.centre) {
            crs += QStringLiteral("  Middle of the track: ") +
                   LatLong(m_r.centre->first, m_r.centre->second) + QStringLiteral(" (WGS 84).");
        }
        Text(kPlanLeft, kPlanBottom + 5.5, kPlanRight - kPlanLeft, 8,
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, crs);
    }

    QPointF Place(double e, double n) const {
        const double xc = (kPlanLeft + kPlanRight) / 2.0;
        const double yc = (kPlanTop + kPlanBottom) / 2.0;
        // The plan's midpoint shows m_centreE and m_centreN. The northing is subtracted because
        // the page's y grows downward while northings grow to the north.
        return P(xc + (e - m_centreE) * m_mmPerMetre, yc - (n - m_centreN) * m_mmPerMetre);
    }

    void DrawGrid() {
        // Lines at least 22 mm apart, so that their numbers never meet.
        const double step = NiceStep(22.0 / m_mmPerMetre);
        const double halfW = (kPlanRight - kPlanLeft) / 2.0 / m_mmPerMetre;
        const double halfH = (kPlanBottom - kPlanTop) / 2.0 / m_mmPerMetre;
        // For example, a step of 500 labels in whole metres, 0.5 with one decimal and 0.05 with
        // two.
        const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : 2;
        Pen(kGridLine, 0.15);
        std::vector<std::pair<double, QString>> eastings;
        std::vector<std::pair<double, QString>> northings;
        // Starts at the first multiple of the step at or east of the plan's west edge; a west edge
        // of 1234 with a step of 200 gives 1400.
        for (double e = std::ceil((m_centreE - halfW) / step) * step; e <= m_centreE + halfW;
             e += step) {
            const QPointF top = Place(e, m_centreN + halfH);
            m_p.drawLine(top, Place(e, m_centreN - halfH));
            eastings.emplace_back(top.x(), Metres(e, decimals));
        }
        for (double n = std::ceil((m_centreN - halfH) / step) * step; n <= m_centreN + halfH;
             n += step) {
            const QPointF left = Place(m_centreE - halfW, n);
            m_p.drawLine(left, Place(m_centreE + halfW, n));
            northings.emplace_back(left.y(), Metres(n, decimals));
        }
        // The numbers outside the frame: eastings under it, northings up its left side.
        m_p.save();
        // Clipping is switched off inside save and restore so the numbers can stand outside the
        // frame. The restore then brings back the frame clip for the track and events.
        m_p.setClipping(false);
        m_p.setPen(kSoftInk);
        Font(6.5);
        for (const auto& [x, label] : eastings) {
            m_p.drawText(QRectF(x - U(15), U(kPlanBottom + 0.6), U(30), U(4)),
                         Qt::AlignHCenter | Qt::AlignTop, label);
        }
        for (const auto& [y, label] : northings) {
            m_p.save();
            // After the rotation the text reads upward, its baseline 0.8 mm left of the frame and
            // centred on its grid line.
            m_p.translate(U(kPlanLeft - 0.8), y);
            m_p.rotate(-90);
            m_p.drawText(QRectF(-U(15), -U(4), U(30), U(4)), Qt::AlignHCenter | Qt::AlignBottom,
                         label);
            m_p.restore();
        }
        m_p.restore();
    }

    void DrawTrack() {
        const auto& t = m_r.track;
        // Across a gap over the limit: a dotted line, so the hole in the data shows.
        Pen(kSoftInk, 0.25, Qt::DotLine);
        for (std::size_t i = 1; i < t.size(); ++i) {
            // A vertex whose joined is false starts a new run; this dotted segment bridges the gap
            // from the vertex before it. The first vertex's joined flag is never read.
            if (!t[i].joined)
                m_p.drawLine(Place(t[i - 1].east, t[i - 1].north), Place(t[i].east, t[i].north));
        }
        std::size_t start = 0;
        // The loop runs to i equal to the size so that the last run is drawn. For example, joined
        // flags [-, T, F, T, T] give the runs [0, 2) and [2, 5).
        for (std::size_t i = 1; i <= t.size(); ++i) {
            if (i < t.size() && t[i].joined) continue;
            DrawRun(start, i);
            start = i;
        }
        // Where the day began and ended.
        m_p.setPen(QPen(kInk, U(0.3)));
        m_p.setBrush(Qt::white);
        // The track is never empty here, because DrawPlan returns early when it is.
        const QPointF first = Place(t.front().east, t.front().north);
        m_p.drawEllipse(first, U(1.1), U(1.1));
        const QPointF last = Place(t.back().east, t.back().north);
        m_p.setBrush(kInk);
        m_p.drawRect(QRectF(last.x() - U(0.9), last.y() - U(0.9), U(1.8), U(1.8)));
        m_p.setBrush(Qt::NoBrush);
        Font(6.5, true);
        if (m_r.firstMs) Label(first, QStringLiteral("start ") + Clock(*m_r.firstMs, false));
        if (m_r.lastMs) Label(last, QStringLiteral("end ") + Clock(*m_r.lastMs, false));
    }

    // A label beside a point, on a white ground so the track under it does not hide it.
    void Label(QPointF at, const QString& text) {
        // Measured in the font set before the call, with 1 mm added for padding.
        const double w = U(TextWidth(text) + 1.0);
        const double h = U(3.2);
        const double gap = U(1.6);
        // Right of the point, left of it, above or below: the first place inside the frame
        // that hides least of the track.
        const QRectF frame = R(kPlanLeft, kPlanTop, kPlanRight - kPlanLeft, kPlanBottom - kPlanTop)
                                 .adjusted(U(0.5), U(0.5), -U(0.5), -U(0.5));
        const QRectF places[] = {
            {at.x() + gap, at.y() - h / 2, w, h},
            {at.x() - gap - w, at.y() - h / 2, w, h},
            {at.x() - w / 2, at.y() - gap - h, w, h},
            {at.x() - w / 2, at.y() + gap, w, h},
        };
        QRectF box;
        int least = -1;
        for (const QRectF& place : places) {
            // Places reaching outside the frame are skipped. Each overlap with the arrow or the
            // bar costs 1000000 and each track fix inside costs 1, so any place that avoids the
            // furniture beats one that covers it. The earliest place with the lowest cost wins,
            // and a cost of 0 stops the search.
            if (!frame.contains(place)) continue;
            int hidden = 0;
            for (const QRectF& furniture : m_furniture) {
                if (furniture.intersects(place)) hidden += 1000000;
            }
            for (const PlanVertex& v : m_r.track) hidden += place.contains(Place(v.east, v.north));
            if (least < 0 || hidden < least) {
                box = place;
                least = hidden;
            }
            if (least == 0) break;
        }
        // When no place fits inside the frame, the label goes to the right of the point, slid left
        // just enough to end at the frame's right edge.
        if (least < 0)
            box = places[0].translated(std::min(0.0, frame.right() - places[0].right()), 0);
        m_p.fillRect(box, QColor(255, 255, 255, 215));
        m_p.setPen(kInk);
        m_p.drawText(box, Qt::AlignCenter, text);
    }

    void DrawRun(std::size_t from, std::size_t to) {
        const auto& t = m_r.track;
        // A run of a single fix has no line, so it is drawn as a dot in its depth colour.
        if (to - from == 1) {
            m_p.setPen(QPen(kCasing, U(0.2)));
            m_p.setBrush(DepthColour(t[from]));
            m_p.drawEllipse(Place(t[from].east, t[from].north), U(0.5), U(0.5));
            m_p.setBrush(Qt::NoBrush);
            return;
        }
        // A dark casing under the coloured line keeps the shallow yellows readable on paper.
        QPolygonF line;
        for (std::size_t i = from; i < to; ++i) line << Place(t[i].east, t[i].north);
        // The casing is 0.85 mm under a 0.5 mm coloured line, so 0.175 mm of dark shows along each
        // side.
        Pen(kCasing, 0.85);
        m_p.drawPolyline(line);
        // Each stretch of one colour as one line: the colour of the depth at its fixes.
        std::size_t s = from;
        while (s + 1 < to) {
            // Each segment takes the colour of the fix it ends at. Following segments of the same
            // colour are merged, and the pieces share their end points. For example, if fixes 1 to
            // 4 are coloured A, A, B, B, the pieces are fixes 0 to 2 in A and 2 to 4 in B.
            const QColor colour = DepthColour(t[s + 1]);
            std::size_t e = s + 1;
            while (e + 1 < to && DepthColour(t[e + 1]) == colour) ++e;
            QPolygonF piece;
            // line holds only this run's points, so its index is offset by from.
            for (std::size_t i = s; i <= e; ++i) piece << line[static_cast<qsizetype>(i - from)];
            Pen(colour, 0.5);
            m_p.drawPolyline(piece);
            s = e;
        }
    }

    void DrawEvents() {
        // With more than 40 events only the markers are drawn, without names; DrawProfile applies
        // the same limit.
        const bool named = m_r.events.size() <= 40;
        Font(6.5, true);
        for (const ReportEvent& e : m_r.events) {
            if (!e.placed) continue;
            const QPointF at = Place(e.east, e.north);
            m_p.setPen(QPen(kInk, U(0.3)));
            m_p.setBrush(Qt::white);
            m_p.drawEllipse(at, U(0.9), U(0.9));
            m_p.setBrush(kInk);
            m_p.drawEllipse(at, U(0.35), U(0.35));
            m_p.setBrush(Qt::NoBrush);
            if (named) Label(at, QStringLiteral("E%1").arg(e.number));
        }
    }

    // Where a box of furniture (w by h mm) stands in a corner of the plan: 0 top left, 1 top
    // right, 2 bottom left, 3 bottom right.
    static QPointF Corner(int corner, double w, double h) {
        return {corner % 2 == 0 ? kPlanLeft + 1.5 : kPlanRight - 1.5 - w,
                corner < 2 ? kPlanTop + 1.5 : kPlanBottom - 1.5 - h};
    }
    // How much of the day a box in that corner would hide: the fixes and events in it.
    int Hidden(int corner, double w, double h) const {
        const QPointF at = Corner(corner, w, h);
        const QRectF box = R(at.x(), at.y(), w, h);
        int hidden = 0;
        // A fix counts 1 and an event counts 10, so a corner covering one event is worse than one
        // covering nine fixes.
        for (const PlanVertex& v : m_r.track) hidden += box.contains(Place(v.east, v.north));
        for (const ReportEvent& e : m_r.events) {
            if (e.placed) hidden += 10 * box.contains(Place(e.east, e.north));
        }
        return hidden;
    }
    // The corner hiding least, in the order of preference given.
    int FreeCorner(std::initializer_list<int> preferred, double w, double h, int taken) const {
        // The taken corner is skipped, and -1 skips none. A later corner replaces the best only
        // when it hides strictly less.
        int best = -1;
        int least = 0;
        for (int corner : preferred) {
            if (corner == taken) continue;
            const int hidden = Hidden(corner, w, h);
            if (best < 0 || hidden < least) {
                best = corner;
                least = hidden;
            }
        }
        return best;
    }

    void DrawScaleBar(int corner) {
        const ScaleBar bar = ChooseScaleBar(m_mmPerMetre, 40.0);
        const double length = bar.pixels;  // millimetres here
        const QPointF box = Corner(corner, length + 12.0, kBarHeight);
        const double x = box.x() + 2.0;
        const double y = box.y() + 4.5;
        // The white ground starts 2 mm left of the bar and extends 10 mm past its end, leaving
        // room for the end label.
        m_p.fillRect(R(x - 2.0, y - 4.5, length + 12.0, 8.5), QColor(255, 255, 255, 225));
        // Two halves, black and white, as charts draw it.
        Pen(kInk, 0.2);
        m_p.setBrush(kInk);
        m_p.drawRect(R(x, y, length / 2.0, 1.4));
        m_p.setBrush(Qt::white);
        m_p.drawRect(R(x + length / 2.0, y, length / 2.0, 1.4));
        m_p.setBrush(Qt::NoBrush);
        m_p.setPen(kInk);
        Font(6.5);
        Text(x - 5.0, y - 4.0, 10.0, 3.5, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("0"));
        // The distance label is centred over the bar's right end.
        Text(x + length - 10.0, y - 4.0, 20.0, 3.5, Qt::AlignHCenter | Qt::AlignBottom,
             QString::fromStdString(bar.label));
        // One millimetre of page covers 1000 / m_mmPerMetre millimetres of ground. For example,
        // 0.0812 mm per metre gives about 12315, rounded to "1 : 12 000".
        Text(x, y + 1.6, length + 8.0, 3.0, Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("1 : %1 on this page")
                 .arg(Count(
                     static_cast<std::uint64_t>(std::llround(NiceRatio(1000.0 / m_mmPerMetre))))));
    }

    // The page's scale rounded to two figures: 1 : 12 000.
    static double NiceRatio(double ratio) {
        // The scale is rounded to two significant figures: for 12315, log10 is about 4.09, so tens
        // is 1000, 12.315 rounds to 12, and the result is 12000.
        const double tens = std::pow(10.0, std::floor(std::log10(ratio)) - 1.0);
        return std::round(ratio / tens) * tens;
    }

    // Returns the corner it took.
    void DrawNorthArrow(int corner) {
        const double length = 11.0;
        const QPointF box = Corner(corner, kArrowBox.width(), kArrowBox.height());
        // The arrow's axis is centred in its 20 mm box, and the white ground fills the same 20 by
        // 21.5 mm as kArrowBox.
        const double x = box.x() + 10.0;
        const double top = box.y() + 3.5;
        m_p.fillRect(R(x - 10.0, top - 3.5, 20.0, length + 10.5), QColor(255, 255, 255, 225));
        // A split head: half dark, half white, pointing to grid north.
        QPainterPath left;
        left.moveTo(P(x, top));
        left.lineTo(P(x - 2.4, top + length));
        left.lineTo(P(x, top + length - 2.8));
        left.closeSubpath();
        QPainterPath right;
        right.moveTo(P(x, top));
        right.lineTo(P(x + 2.4, top + length));
        right.lineTo(P(x, top + length - 2.8));
        right.closeSubpath();
        Pen(kInk, 0.25);
        m_p.setBrush(kInk);
        m_p.drawPath(left);
        m_p.setBrush(Qt::white);
        m_p.drawPath(right);
        m_p.setBrush(Qt::NoBrush);
        m_p.setPen(kInk);
        Font(8, true);
        Text(x - 5.0, top - 3.6, 10.0, 3.6, Qt::AlignHCenter | Qt::AlignBottom,
             QStringLiteral("N"));
        Font(5.5);
        Text(x - 7.5, top + length + 0.6, 15.0, 2.6, Qt::AlignHCenter | Qt::AlignTop,
             QStringLiteral("grid north"));
        if (m_r.trueNorth) {
            const double a = *m_r.trueNorth;
            Text(x - 10.0, top + length + 3.0, 20.0, 2.6, Qt::AlignHCenter | Qt::AlignTop,
                 std::fabs(a) < 0.005 ? QStringLiteral("= true north")
                                      : QStringLiteral("true north %1\u00b0 %2")
                                            .arg(std::fabs(a), 0, 'f', 2)
                                            .arg(a < 0 ? QLatin1Char('W') : QLatin1Char('E')));
        }
    }

    // The key to the track's colours, at the head of the right-hand column.
    void DrawKey() {
        const double x = kColumnLeft;
        const double w = kPageWidth - kMargin - x;
        double y = kPlanTop;
        m_p.setPen(kInk);
        Font(8.5, true);
        Text(x, y, w, 4, Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("Track colour: depth at each fix (m)"));
        y += 5.0;
        // The bar stops 6 mm short of the column's edge, so the last step's label can stand
        // centred on its tick.
        const double barW = w - 6.0;
        if (m_key) {
            for (int i = 0; i < kKeyColours; ++i) {
                // Each patch overlaps the next by 0.05 mm, so no hairline gap shows between the
                // colours.
                m_p.fillRect(R(x + barW * i / kKeyColours, y, barW / kKeyColours + 0.05, 3.2),
                             FromColour(m_colours[static_cast<std::size_t>(i)]));
            }
            Pen(kInk, 0.2);
            m_p.drawRect(R(x, y, barW, 3.2));
            Font(6.5);
            m_p.setPen(kInk);
            for (double d : m_key->Steps()) {
                // Each tick stands at its step's fraction of the bar's length.
                const double at = x + barW * m_key->Fraction(d);
                m_p.drawLine(P(at, y + 3.2), P(at, y + 4.0));
                Text(at - 6.0, y + 4.1, 12.0, 3.0, Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromStdString(m_key->Label(d)));
            }
            y += 8.5;
        } else {
            Font(7.5, false, true);
            Text(x, y, w, 4, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("No fix holds a depth."));
            y += 5.0;
        }
        // The other marks of the plan.
        Font(6.8);
        double mx = x;
        // Each sample is drawn centred 1.5 mm from mx, with its text after it. mx then advances by
        // the text's width plus spacing, so the three marks run along one line.
        auto mark = [&](auto draw, const QString& text) {
            draw(P(mx + 1.5, y + 1.6));
            m_p.setPen(kInk);
            Text(mx + 3.6, y, 40, 3.2, Qt::AlignLeft | Qt::AlignVCenter, text);
            mx += 3.6 + TextWidth(text) + 3.5;
        };
        mark(
            [&](QPointF c) {
                Pen(kCasing, 0.85);
                m_p.drawLine(c - QPointF(U(1.3), 0), c + QPointF(U(1.3), 0));
                Pen(kNoDepth, 0.5);
                m_p.drawLine(c - QPointF(U(1.3), 0), c + QPointF(U(1.3), 0));
            },
            QStringLiteral("no depth held"));
        mark(
            [&](QPointF c) {
                Pen(kSoftInk, 0.25, Qt::DotLine);
                m_p.drawLine(c - QPointF(U(1.5), 0), c + QPointF(U(1.5), 0));
            },
            QStringLiteral("no fix for over ") + GapLimit(m_r.maxGapSeconds));
        mark(
            [&](QPointF c) {
                m_p.setPen(QPen(kInk, U(0.3)));
                m_p.setBrush(Qt::white);
                m_p.drawEllipse(c, U(0.9), U(0.9));
                m_p.setBrush(kInk);
                m_p.drawEllipse(c, U(0.35), U(0.35));
                m_p.setBrush(Qt::NoBrush);
            },
            QStringLiteral("event"));
        // Leaves 6.5 mm below the marks' line for the table that follows.
        m_tableTop = y + 6.5;
    }

    struct Row {
        QString label;
        QString value;
    };

    std::vector<Row> Rows() const {
        const DayReport& r = m_r;
        std::vector<Row> rows;
        if (r.firstMs && r.lastMs) {
            // When the period stays within one date, the end shows its time only.
            const bool oneDay = DateOf(*r.firstMs) == DateOf(*r.lastMs);
            rows.push_back({QStringLiteral("Period (UTC)"),
                            DateOf(*r.firstMs) + QLatin1Char(' ') + Clock(*r.firstMs) +
                                QStringLiteral(" \u2013 ") +
                                (oneDay ? QString() : DateOf(*r.lastMs) + QLatin1Char(' ')) +
                                Clock(*r.lastMs) + QStringLiteral("  (") +
                                Span(static_cast<double>(*r.lastMs - *r.firstMs) / 1000.0) +
                                QLatin1Char(')')});
        }
        QString soundings = Count(r.soundings);
        if (r.soundings > 0) {
            soundings += QStringLiteral(", %1 with a position at their time")
                             .arg(Count(r.positionedSoundings));
        }
        rows.push_back({QStringLiteral("Soundings"), soundings});
        rows.push_back({QStringLiteral("Fixes"),
                        Count(r.fixes) + (r.kind == PositionKind::Geographic
                                              ? QStringLiteral(" (latitude and longitude)")
                                          : r.kind == PositionKind::Grid ? QStringLiteral(" (grid)")
                                                                         : QString())});
        rows.push_back(
            {QStringLiteral("Distance run"),
             r.fixes == 0
                 ? QStringLiteral("not known: no fix")
                 : Distance(r.distanceMetres) +
                       (r.kind == PositionKind::Geographic
                            ? QStringLiteral(" on the ground, along the track")
                            : QStringLiteral(" on the grid, along the track")) +
                       (r.fixGaps.empty() ? QString() : QStringLiteral(" (gaps not counted)"))});
        if (r.shallowest && r.deepest) {
            rows.push_back({QStringLiteral("Depth range"),
                            Metres(*r.shallowest, 2) + QStringLiteral(" \u2013 ") +
                                Metres(*r.deepest, 2) + QStringLiteral(" m  (mean ") +
                                Metres(r.meanDepth, 2) + QStringLiteral(" m)")});
        } else {
            rows.push_back({QStringLiteral("Depth range"), QStringLiteral("no sounding")});
        }
        rows.push_back({QStringLiteral("Gaps over ") + GapLimit(r.maxGapSeconds),
                        Gaps(QStringLiteral("fixes"), r.fixes, r.fixGaps) + QLatin1Char('\n') +
                            Gaps(QStringLiteral("soundings"), r.soundings, r.soundingGaps)});
        rows.push_back({QStringLiteral("Events"), Events()});
        rows.push_back({QStringLiteral("Refused lines"),
                        QStringLiteral("not known from the log: it holds the accepted "
                                       "soundings, fixes and events only")});
        QString file = Count(r.records) + QStringLiteral(" records, ") +
                       Count((r.bytes + 512) / 1024) + QStringLiteral(" KB");
        if (r.unreadBytes > 0) {
            file +=
                QStringLiteral("; %1 bytes damaged or torn, passed over").arg(Count(r.unreadBytes));
        }
        if (r.passedOver > 0) {
            file +=
                QStringLiteral("; %1 records of another kind passed over").arg(Count(r.passedOver));
        }
        rows.push_back({QStringLiteral("Log"), file});
        return rows;
    }

    // The gaps between fixes or soundings, of which the log holds count.
    static QString Gaps(const QString& what, std::uint64_t count,
                        const std::vector<ReportGap>& gaps) {
        if (count == 0) return QStringLiteral("no ") + what.chopped(1);
        if (gaps.empty()) return QStringLiteral("none between ") + what;
        if (gaps.size() == 1) {
            return QStringLiteral("1 between %1: %2 from %3")
                .arg(what, Span(gaps[0].Seconds()), Clock(gaps[0].fromMs));
        }
        // max_element keeps the first of equally long gaps, so the time shown is that of the
        // earliest of them.
        const auto longest = std::max_element(
            gaps.begin(), gaps.end(),
            [](const auto& a, const auto& b) { return a.Seconds() < b.Seconds(); });
        double total = 0.0;
        for (const ReportGap& g : gaps) total += g.Seconds();
        return QStringLiteral("%1 between %2, %3 in all; longest %4 at %5")
            .arg(Count(gaps.size()), what, Span(total), Span(longest->Seconds()),
                 Clock(longest->fromMs));
    }

    QString Events() const {
        if (m_r.events.empty()) return QStringLiteral("none");
        QString text = Count(m_r.events.size()) + QStringLiteral(": ");
        // At most 8 events are named; the rest are only counted.
        const std::size_t shown = std::min<std::size_t>(m_r.events.size(), 8);
        for (std::size_t i = 0; i < shown; ++i) {
            const ReportEvent& e = m_r.events[i];
            if (i > 0) text += QStringLiteral(", ");
            text += QStringLiteral("E%1\u00a0%2").arg(e.number).arg(Clock(e.ms));
        }
        if (shown < m_r.events.size()) {
            text += QStringLiteral(" and %1 more").arg(Count(m_r.events.size() - shown));
        }
        return text;
    }

    void DrawTable() {
        const double x = kColumnLeft;
        const double w = kPageWidth - kMargin - x;
        const double labelW = 27.0;
        const std::vector<Row> rows = Rows();
        // The largest size at which the table fits its room.
        double size = 8.5;
        // Tries sizes from 8.5 points down in steps of 0.25 and stops at the first size whose
        // values fit above kColumnBottom. Only the values are measured, at the value column's
        // width. If none fits, the loop ends with size at 6.0 and the table is drawn at that size
        // anyway.
        for (; size > 6.0; size -= 0.25) {
            Font(size);
            double y = m_tableTop;
            for (const Row& row : rows) {
                y += m_p.boundingRect(R(x + labelW, 0, w - labelW, 100),
                                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.value)
                             .height() /
                         U(1.0) +
                     1.6;
            }
            if (y <= kColumnBottom) break;
        }
        double y = m_tableTop;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Pen(kGridLine, 0.15);
            // A rule stands 0.8 mm above each row but the first, inside the 1.6 mm gap between
            // rows.
            if (i > 0) m_p.drawLine(P(x, y - 0.8), P(x + w, y - 0.8));
            m_p.setPen(kSoftInk);
            Font(size, true);
            Text(x, y, labelW - 1.0, 20, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                 rows[i].label);
            m_p.setPen(kInk);
            Font(size);
            const double used =
                Text(x + labelW, y, w - labelW, 40, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     rows[i].value);
            // Each row advances by its value's drawn height plus 1.6 mm, the same amount the
            // fitting loop added.
            y += used + 1.6;
        }
        DrawMoments(y + 3.0);
    }

    // Below the table, as room allows: the day's events and gaps in time order, for whoever
    // takes the data on to find them.
    void DrawMoments(double top) {
        struct Moment {
            std::int64_t ms;
            QString text;
        };
        std::vector<Moment> moments;
        for (const ReportEvent& e : m_r.events) {
            QString text = QStringLiteral("E%1  event").arg(e.number);
            text +=
                e.placed
                    ? QStringLiteral(" at %1 E  %2 N").arg(Metres(e.east, 1), Metres(e.north, 1))
                    : QStringLiteral(", no position at its time");
            moments.push_back({e.ms, text});
        }
        for (const ReportGap& g : m_r.fixGaps) {
            moments.push_back(
                {g.fromMs,
                 QStringLiteral("no fix for %1, to %2").arg(Span(g.Seconds()), Clock(g.toMs))});
        }
        for (const ReportGap& g : m_r.soundingGaps) {
            moments.push_back({g.fromMs, QStringLiteral("no sounding for %1, to %2")
                                             .arg(Span(g.Seconds()), Clock(g.toMs))});
        }
        const double x = kColumnLeft;
        const double w = kPageWidth - kMargin - x;
        if (moments.empty()) {
            m_p.setPen(kInk);
            Font(8.5, true);
            Text(x, top, w, 4, Qt::AlignLeft | Qt::AlignTop,
                 QStringLiteral("Events and gaps (UTC)"));
            Font(7.5);
            Text(x, top + 5.0, w, 8, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                 QStringLiteral("None: no event was marked, and neither the fixes nor the "
                                "soundings stopped for over ") +
                     GapLimit(m_r.maxGapSeconds) + QLatin1Char('.'));
            return;
        }
        // The sort is stable, so at equal times events come before fix gaps, and fix gaps before
        // sounding gaps, in the order they were added.
        std::stable_sort(moments.begin(), moments.end(),
                         [](const Moment& a, const Moment& b) { return a.ms < b.ms; });
        const double line = 3.3;
        // The number of 3.3 mm lines that fit below the 5 mm heading; with fewer than 3, nothing
        // is drawn, not even the heading. For example, a top of 120 gives 7 lines, so 10 moments
        // show 6 lines and "and 4 more".
        const auto room =
            static_cast<std::size_t>(std::max(0.0, (kColumnBottom - top - 5.0) / line));
        if (room < 3) return;
        m_p.setPen(kInk);
        Font(8.5, true);
        Text(x, top, w, 4, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Events and gaps (UTC)"));
        double y = top + 5.0;
        const std::size_t shown = moments.size() <= room ? moments.size() : room - 1;
        for (std::size_t i = 0; i < shown; ++i) {
            m_p.setPen(kSoftInk);
            Font(7);
            Text(x, y, 14, line, Qt::AlignLeft | Qt::AlignVCenter, Clock(moments[i].ms));
            m_p.setPen(kInk);
            Text(x + 14, y, w - 14, line, Qt::AlignLeft | Qt::AlignVCenter, moments[i].text);
            y += line;
        }
        if (shown < moments.size()) {
            m_p.setPen(kSoftInk);
            Font(7, false, true);
            Text(x + 14, y, w - 14, line, Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("and %1 more").arg(Count(moments.size() - shown)));
        }
    }

    // The depth over the day: each column the shallowest to the deepest sounding of its time,
    // depth increasing downward.
    void DrawProfile() {
        const double left = kPlanLeft;
        const double right = kPageWidth - kMargin;
        const double top = kProfileTop;
        const double bottom = kProfileBottom;
        m_p.setPen(kInk);
        Font(8.5, true);
        const QString title = QStringLiteral("Depth profile");
        Text(kMargin, top - 7.5, 60, 4, Qt::AlignLeft | Qt::AlignTop, title);
        const double titleW = TextWidth(title);
        m_p.setPen(kSoftInk);
        Font(7.5);
        QString about = QStringLiteral("metres, positive down, against time (UTC)");
        if (m_r.binMs > 0) {
            about += QStringLiteral(
                         "; the band runs from the shallowest to the deepest sounding "
                         "of each %1")
                         .arg(Span(static_cast<double>(m_r.binMs) / 1000.0));
        }
        if (!m_r.fixGaps.empty()) {
            about += QStringLiteral("; shaded: no fix for over ") + GapLimit(m_r.maxGapSeconds);
        }
        Text(kMargin + titleW + 2.5, top - 7.3, 250, 4, Qt::AlignLeft | Qt::AlignTop, about);

        const QRectF plot = R(left, top, right - left, bottom - top);
        // The plot needs a shallowest depth, a first time and at least one bin; lacking any of
        // them, it shows the empty frame and message.
        if (!m_r.shallowest || !m_r.firstMs || m_r.profile.empty()) {
            Pen(kSoftInk, 0.25);
            m_p.drawRect(plot);
            Font(10, false, true);
            m_p.drawText(plot, Qt::AlignCenter, QStringLiteral("No sounding in the log."));
            return;
        }
        const DepthKey axis = MakeDepthKey(*m_r.shallowest, *m_r.deepest, 4);
        const std::int64_t t0 = *m_r.firstMs;
        // A floor of one second after t0 keeps the time scale's divisor nonzero when the log spans
        // a single moment.
        const std::int64_t t1 = std::max(*m_r.lastMs, t0 + 1000);
        auto X = [&](std::int64_t ms) {
            return U(left +
                     (right - left) * static_cast<double>(ms - t0) / static_cast<double>(t1 - t0));
        };
        auto Y = [&](double depth) { return U(top + (bottom - top) * axis.Fraction(depth)); };

        m_p.save();
        m_p.setClipRect(plot);
        // Depth lines.
        Pen(kGridLine, 0.15);
        for (double d : axis.Steps())
            m_p.drawLine(QPointF(plot.left(), Y(d)), QPointF(plot.right(), Y(d)));
        // Time lines.
        const double minutesWide = static_cast<double>(t1 - t0);
        const std::int64_t step =
            TimeStep(static_cast<std::int64_t>(minutesWide * 22.0 / (right - left)));
        std::vector<std::int64_t> ticks;
        // The first tick is the first multiple of the step at or after t0. Ticks are multiples of
        // epoch milliseconds, so they fall on whole UTC hours and minutes.
        for (std::int64_t t = (t0 + step - 1) / step * step; t <= t1; t += step) {
            ticks.push_back(t);
            m_p.drawLine(QPointF(X(t), plot.top()), QPointF(X(t), plot.bottom()));
        }
        // The seabed: each run of joined columns through their middles, filled down to the
        // foot of the plot, then the band of the soundings' spread over it.
        std::vector<std::vector<const ProfileBin*>> runs;
        for (const ProfileBin& bin : m_r.profile) {
            // Empty bins are skipped without splitting a run; only a bin whose joined is false
            // starts a new one, and the first bin with soundings always does.
            if (bin.soundings == 0) continue;
            if (!bin.joined || runs.empty()) runs.emplace_back();
            runs.back().push_back(&bin);
        }
        for (const auto& run : runs) {
            QPolygonF shallow;
            QPolygonF deep;
            for (const ProfileBin* bin : run) {
                // Each column stands at the middle of its bin, held at t1 so the last one stays
                // inside the plot.
                const double x = X(std::min(bin->fromMs + m_r.binMs / 2, t1));
                shallow << QPointF(x, Y(bin->shallowest));
                deep << QPointF(x, Y(bin->deepest));
            }
            // A run of one bin has no area to fill, so it is drawn as a stroke from its shallowest
            // to its deepest sounding. The stroke is lengthened 0.2 mm at each end so that a zero
            // spread still shows.
            if (run.size() == 1) {
                Pen(kSoundings, 0.35);
                m_p.drawLine(shallow.front() - QPointF(0, U(0.2)),
                             deep.front() + QPointF(0, U(0.2)));
                continue;
            }
            // The deep line is closed down to the foot of the plot as the seabed's fill.
            QPolygonF ground = deep;
            ground << QPointF(deep.back().x(), plot.bottom())
                   << QPointF(deep.front().x(), plot.bottom());
            m_p.setPen(Qt::NoPen);
            m_p.setBrush(kSeabed);
            m_p.drawPolygon(ground);
            QPolygonF band = shallow;
            // The shallow line forward and the deep line backward make one closed outline for the
            // band.
            for (auto it = deep.rbegin(); it != deep.rend(); ++it) band << *it;
            m_p.setBrush(kSoundings);
            Pen(kSoundings, 0.25);
            m_p.drawPolygon(band);
            m_p.setBrush(Qt::NoBrush);
        }
        // Where there was no fix: shaded over the seabed, so it shows through.
        for (const ReportGap& g : m_r.fixGaps) {
            m_p.fillRect(
                QRectF(QPointF(X(g.fromMs), plot.top()), QPointF(X(g.toMs), plot.bottom())),
                kGapShade);
        }
        // Events.
        Font(6, true);
        for (const ReportEvent& e : m_r.events) {
            Pen(kInk, 0.2, Qt::DashLine);
            // Starts 3 mm below the top, leaving room for the event's name.
            m_p.drawLine(QPointF(X(e.ms), plot.top() + U(3)), QPointF(X(e.ms), plot.bottom()));
            if (m_r.events.size() <= 40) {
                m_p.setPen(kInk);
                m_p.drawText(QRectF(X(e.ms) - U(5), plot.top(), U(10), U(3)), Qt::AlignCenter,
                             QStringLiteral("E%1").arg(e.number));
            }
        }
        m_p.restore();
        Pen(kInk, 0.3);
        m_p.drawRect(plot);

        // The axes' numbers.
        m_p.setPen(kSoftInk);
        Font(6.5);
        for (double d : axis.Steps()) {
            m_p.drawText(QRectF(U(left - 12.0), Y(d) - U(2), U(11.0), U(4)),
                         Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(axis.Label(d)));
        }
        for (std::int64_t t : ticks) {
            m_p.drawText(QRectF(X(t) - U(8), U(bottom + 0.6), U(16), U(3.5)),
                         Qt::AlignHCenter | Qt::AlignTop, Clock(t, step < 60000));
        }
        m_p.save();
        m_p.translate(U(kMargin + 1.0), U((top + bottom) / 2.0));
        m_p.rotate(-90);
        m_p.drawText(QRectF(-U(15), -U(2.5), U(30), U(4)), Qt::AlignCenter,
                     QStringLiteral("depth (m)"));
        m_p.restore();
    }

    void DrawFooter() {
        m_p.setPen(kSoftInk);
        Font(6.5);
        const QString made =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        Text(kMargin, kPageHeight - kMargin + 2.0, 240, 3.5, Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Made by Pelmlog on %1 UTC from %2").arg(made, m_logPath));
        Text(kPageWidth - kMargin - 30, kPageHeight - kMargin + 2.0, 30, 3.5,
             Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page 1 of 1"));
    }

    QPainter& m_p;
    const DayReport& m_r;
    QString m_logName;
    QString m_logPath;
    DepthColours m_colours{};
    std::optional<std::pair<double, double>> m_fixDepths;
    std::optional<DepthKey> m_key;
    double m_mmPerMetre = 1.0;
    // Where the north arrow and the scale bar stand on the plan, in the writer's units.
    std::vector<QRectF> m_furniture;
    double m_centreE = 0.0;
    double m_centreN = 0.0;
    // Overwritten by DrawKey before DrawTable reads it.
    double m_tableTop = kPlanTop;
};

constexpr const char* kReportUsage =
    "usage: pelmlog report LOG.dlo OUT.pdf [--max-gap SECONDS] [--crs EPSG:CODE]\n"
    "  draws the day of LOG.dlo on one A4 page of a PDF: the track coloured by depth on its\n"
    "  grid (WGS 84 / UTM of the first fix for a geographic log, the log's own grid else),\n"
    "  with a scale bar and a north arrow; the depth profile over time; and a table of the\n"
    "  period, soundings, fixes, distance run, depth range, gaps, events and refused lines.\n"
    "  --max-gap SECONDS     fixes further apart are not joined, and the gaps are listed\n"
    "                        (default 3, up to 86400: the export's limit)\n"
    "  --crs EPSG:CODE       name the projected system a grid log's X and Y are in\n";

}  // namespace

bool WriteDayReportPdf(const DayReport& report, const std::string& logPath, const std::string& path,
                       std::string& error) {
    // Never over the log itself (a link, a linked folder), nor over a device or a folder.
    namespace fs = std::filesystem;
    std::error_code ignored;
    // The status is read once. equivalent is called only when the target exists, and its error is
    // ignored. A missing target passes both checks and is created.
    const fs::file_status there = fs::status(path, ignored);
    if (fs::exists(there) && fs::equivalent(path, logPath, ignored)) {
        error = LimitedMessage("Cannot write the report to " + path + ": it is the log.");
        return false;
    }
    if (fs::exists(there) && !fs::is_regular_file(there)) {
        error =
            LimitedMessage("Cannot write the report to " + path + ": it is not a regular file.");
        return false;
    }
    // QSaveFile replaces the target only on commit, so a failure before then leaves any existing
    // file as it was.
    QSaveFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = LimitedMessage("Cannot write " + path + ": " + file.errorString().toStdString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        // Zero margins put the painter's origin at the page's corner, matching the millimetre
        // layout measured from there.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Day report \u2014 ") +
                        QFileInfo(QString::fromLocal8Bit(logPath)).fileName());
        writer.setCreator(QStringLiteral("Pelmlog"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            error = LimitedMessage("Cannot draw the report into " + path + ".");
            file.cancelWriting();
            return false;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        ReportPage(painter, report, logPath).Draw();
        painter.end();
    }
    if (!file.commit()) {
        error = LimitedMessage("Cannot write " + path + ": " + file.errorString().toStdString());
        return false;
    }
    return true;
}

bool MakeDayReport(const std::string& logPath, const std::string& path,
                   const DayReportOptions& options, std::string& error, DayReport* made) {
    DayReport report;
    if (!ReadDayReport(logPath, CLogFile::kWholeFile, options, report, error)) return false;
    if (!WriteDayReportPdf(report, logPath, path, error)) return false;
    // The report is handed back only when both reading and writing succeed.
    if (made != nullptr) *made = std::move(report);
    return true;
}

int ReportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The help is printed only when it is the sole argument; anywhere else "--help" is refused as
    // an unknown option, and "-h" is taken as a file name.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kReportUsage;
        return 0;
    }
    DayReportOptions options;
    std::vector<std::string> files;
    std::string refusal;
    // The loop stops at the first refusal. Each option consumes the next argument as its value,
    // and the increment skips it even when it is missing.
    for (std::size_t i = 0; i < args.size() && refusal.empty(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        const std::string given = hasValue ? ", not \"" + value + "\"" : std::string();
        if (arg == "--max-gap") {
            const std::optional<double> seconds =
                hasValue ? NumberIn(value, 0.0, kMaxMaxGapSeconds) : std::nullopt;
            if (!seconds) refusal = "--max-gap needs a number of seconds from 0 to 86400" + given;
            // The value is stored even on refusal; it is never used then, because a refusal
            // returns before the report is made.
            options.maxGapSeconds = seconds.value_or(0.0);
            ++i;
        } else if (arg == "--crs") {
            const bool named =
                value.size() > 5 && (value.starts_with("EPSG:") || value.starts_with("epsg:"));
            const std::optional<int> code =
                named ? NumberIn(value.substr(5), 1, 999999) : std::nullopt;
            if (!code) refusal = "--crs needs an EPSG code written EPSG:CODE" + given;
            options.gridEpsg = code.value_or(0);
            ++i;
        } else if (arg.starts_with("--")) {
            refusal = "unknown option \"" + arg + "\"";
        } else {
            files.push_back(arg);
        }
    }
    // Exactly two names are needed: the log first, then the output.
    if (refusal.empty() && files.size() != 2) refusal = "needs a log file and an output file";
    if (refusal.empty() &&
        !QString::fromLocal8Bit(files[1]).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        refusal = "the report is a PDF: its name ends in .pdf, not \"" + files[1] + "\"";
    }
    // Exit code 2 marks a refused command line, 1 a failed read or write, and 0 success.
    if (!refusal.empty()) {
        err << "pelmlog report: " << refusal << "\n" << kReportUsage;
        return 2;
    }
    std::string error;
    DayReport report;
    if (!MakeDayReport(files[0], files[1], options, error, &report)) {
        err << "pelmlog report: " << error << "\n";
        return 1;
    }
    out << files[1] << ": the day of " << files[0] << ", " << report.soundings << " soundings, "
        << report.fixes << " fixes, " << report.events.size() << " events; "
        << (report.crs.empty() ? std::string("no position") : report.crs) << "\n";
    return 0;
}

int RunReportCommand(int argc, char** argv) {
    // No display is needed, nor used if there is one: fonts and the PDF writer only. Without
    // a desktop session Qt warns that it has no runtime folder, which a batch run never uses:
    // that warning is not passed on, everything else is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static so that the captureless lambda can reach the handler that was in place before, which
    // the first call returns.
    static const QtMessageHandler passOn = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))) return;
            if (passOn != nullptr) passOn(type, context, message);
        });
    QGuiApplication app(argc, argv);
    // Skips the program's name and the word "report".
    const std::vector<std::string> args(argv + 2, argv + argc);
    return ReportMain(args, std::cout, std::cerr);
}

}  // namespace pelm
