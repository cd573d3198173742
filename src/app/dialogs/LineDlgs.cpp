/*
 * Builds the dialogs that generate survey lines, choose the active line and set the line
 * distances. The baseline and area dialogs start from the last request and check their input only
 * in accept. They replace m_request only once every check passes, so Request() still holds the
 * last request after a cancel. Positions are checked against ±180 and ±90 degrees when geographic,
 * and against ±kMaxGrid otherwise. The choose and distances dialogs read their widgets back only
 * when asked.
 */
#include "dialogs/LineDlgs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/DataExchange.h"
#include "lines/SurveyLines.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// Grid values beyond this are no survey's.
constexpr double kMaxGrid = 1e9;

// A shared OK/Cancel row wired to the dialog's accept and reject, so an overridden accept is what
// OK runs.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A metre spin box with one decimal. The value is set after the range, so it is clamped into that
// range.
QDoubleSpinBox* Metres(QWidget* parent, double lowest, double highest, double value,
                       const char* name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(lowest, highest);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" m"));
    box->setValue(value);
    return box;
}

// Seven decimals for degrees, about a centimetre of latitude, and two for metres.
QString Number(double value, bool geographic) {
    return QString::number(value, 'f', geographic ? 7 : 2);
}

}  // namespace

CBaselineLinesDlg::CBaselineLinesDlg(const BaselineLines& last, bool geographic,
                                     const std::optional<std::pair<LinePoint, LinePoint>>& leg,
                                     UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_geographic(geographic), m_leg(leg), m_request(last) {
    setWindowTitle(QStringLiteral("New Lines from Baseline"));
    m_fromPoints = new QRadioButton(QStringLiteral("&Two points"), this);
    m_fromLeg = new QRadioButton(QStringLiteral("The current &leg, From to To"), this);
    // Without a leg the leg choice is disabled, and its tooltip says why.
    m_fromLeg->setEnabled(leg.has_value());
    if (!leg) m_fromLeg->setToolTip(QStringLiteral("Mark a From and a To waypoint first"));

    const char* const names[] = {"startX", "startY", "endX", "endY"};
    const QString x =
        geographic ? QStringLiteral("longitude, \u00B0") : QStringLiteral("easting, m");
    const QString y =
        geographic ? QStringLiteral("latitude, \u00B0") : QStringLiteral("northing, m");
    const QString labels[] = {QStringLiteral("Start ") + x, QStringLiteral("Start ") + y,
                              QStringLiteral("End ") + x, QStringLiteral("End ") + y};
    auto* points = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        m_points[i] = new QLineEdit(this);
        m_points[i]->setObjectName(QString::fromLatin1(names[i]));
        points->addRow(labels[i] + QLatin1Char(':'), m_points[i]);
    }
    const double values[] = {last.a.x, last.a.y, last.b.x, last.b.y};
    // A last baseline with equal ends counts as never typed, so the fields are left empty.
    const bool lastSet = last.a.x != last.b.x || last.a.y != last.b.y;
    for (int i = 0; i < 4; ++i) {
        if (lastSet) m_points[i]->setText(Number(values[i], geographic));
    }

    // Defaults of 25 m and 10 lines when the last request had no spacing or count.
    m_spacing = Metres(this, 0.1, 10000.0, last.spacing > 0.0 ? last.spacing : 25.0, "spacing");
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("count"));
    m_count->setRange(1, kMaxGeneratedLines);
    m_count->setValue(last.count > 0 ? last.count : 10);
    m_side = new QComboBox(this);
    m_side->setObjectName(QStringLiteral("side"));
    m_side->addItems(
        {QStringLiteral("Right of the baseline"), QStringLiteral("Left of the baseline")});
    // Index 1 is Left; any other side shows as Right.
    m_side->setCurrentIndex(last.side == LineSide::Left ? 1 : 0);
    auto* lines = new QFormLayout;
    lines->addRow(QStringLiteral("&Spacing:"), m_spacing);
    lines->addRow(QStringLiteral("&Count:"), m_count);
    lines->addRow(QStringLiteral("Si&de:"), m_side);
    auto* note = new QLabel(
        QStringLiteral("The first line lies on the baseline; the side is seen looking from its "
                       "start to its end. Lines are named L01, L02 ..."),
        this);
    note->setWordWrap(true);

    auto* baseline = new QGroupBox(QStringLiteral("Baseline"), this);
    auto* baselineLayout = new QVBoxLayout(baseline);
    baselineLayout->addWidget(m_fromPoints);
    baselineLayout->addWidget(m_fromLeg);
    baselineLayout->addLayout(points);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(baseline);
    layout->addLayout(lines);
    layout->addWidget(note);
    layout->addWidget(OkCancel(this));

    // The leg when there is one and nothing was typed before.
    (leg && !lastSet ? m_fromLeg : m_fromPoints)->setChecked(true);
    // Only the leg button is watched. Checking either radio button unchecks the other, which
    // toggles this one as well.
    connect(m_fromLeg, &QRadioButton::toggled, this, &CBaselineLinesDlg::Follow);
    Follow();
}

void CBaselineLinesDlg::Follow() {
    // The leg is used only when it is both chosen and present. The fields then become read-only
    // and show the leg's ends, overwriting anything typed. Switching back leaves the leg's numbers
    // in the fields to edit.
    const bool useLeg = m_fromLeg->isChecked() && m_leg;
    for (QLineEdit* edit : m_points) edit->setReadOnly(useLeg);
    if (!useLeg) return;
    const double values[] = {m_leg->first.x, m_leg->first.y, m_leg->second.x, m_leg->second.y};
    for (int i = 0; i < 4; ++i) m_points[i]->setText(Number(values[i], m_geographic));
}

void CBaselineLinesDlg::accept() {
    DataExchange exchange(m_ui);
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const bool isX = i % 2 == 0;
        // In degrees, x is limited to 180 and y to 90; in grid metres, both are limited to
        // kMaxGrid. For example, a latitude of 95 fails with "Enter a number between -90 and 90.".
        const double limit = !m_geographic ? kMaxGrid : isX ? 180.0 : 90.0;
        const std::optional<double> value = exchange.Number(m_points[i], -limit, limit);
        // The first bad field stops the read, with that field focused.
        if (!value) return;
        values[i] = *value;
    }
    const LinePoint a{values[0], values[1]};
    const LinePoint b{values[2], values[3]};
    // A zero-length baseline has no direction to set the lines by.
    if (a.x == b.x && a.y == b.y) {
        // The focus goes to the end's x field.
        exchange.Fail(m_points[2], "The baseline's start and end are the same point.");
        return;
    }
    m_request.a = a;
    m_request.b = b;
    m_request.spacing = m_spacing->value();
    m_request.count = m_count->value();
    // Mirrors the combo box's order: index 1 is Left, so anything else is Right.
    m_request.side = m_side->currentIndex() == 1 ? LineSide::Left : LineSide::Right;
    QDialog::accept();
}

std::optional<std::vector<LinePoint>> ParseCorners(const QString& text, bool geographic,
                                                   QString& error) {
    std::vector<LinePoint> corners;
    // Rows are split on newlines. A \r left over from CRLF text is removed by trimmed.
    const QStringList rows = text.split(QLatin1Char('\n'));
    // Separators are runs of whitespace, commas or semicolons, so "1, 2", "1;2" and "1 2" all read
    // the same.
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    for (int row = 0; row < rows.size(); ++row) {
        const QString trimmed = rows[row].trimmed();
        if (trimmed.isEmpty()) continue;
        const QStringList parts = trimmed.split(separators, Qt::SkipEmptyParts);
        bool okX = false;
        bool okY = false;
        // A row with other than two parts leaves okX false and fails, as "1 2 3" does.
        const double x = parts.size() == 2 ? parts[0].toDouble(&okX) : 0.0;
        const double y = parts.size() == 2 ? parts[1].toDouble(&okY) : 0.0;
        // row + 1 counts blank rows too, so the number given matches the row as it appears in the
        // text box.
        if (!okX || !okY || !IsLinePosition({x, y}, geographic)) {
            error = QStringLiteral("Corner row %1: enter two numbers, %2.")
                        .arg(row + 1)
                        .arg(geographic ? QStringLiteral("longitude and latitude in degrees")
                                        : QStringLiteral("easting and northing in metres"));
            return std::nullopt;
        }
        corners.push_back({x, y});
    }
    // Two corners become four, taken in order around the rectangle. For example, (0,0) and (10,5)
    // give (0,0), (10,0), (10,5), (0,5).
    if (corners.size() == 2) {
        const LinePoint a = corners[0];
        const LinePoint c = corners[1];
        // An equal x or y would make a rectangle with no area.
        if (a.x == c.x || a.y == c.y) {
            error = QStringLiteral("Two corners of a rectangle differ in both x and y.");
            return std::nullopt;
        }
        corners = {a, {c.x, a.y}, c, {a.x, c.y}};
    }
    // Reached with 0 or 1 corner, since 2 were expanded to 4 above.
    if (corners.size() < 3) {
        error = QStringLiteral(
            "Enter the area's corners, three or more, or two opposite "
            "corners of a rectangle.");
        return std::nullopt;
    }
    return corners;
}

CAreaLinesDlg::CAreaLinesDlg(const AreaLines& last, bool geographic, UserInterface& ui,
                             QWidget* parent)
    : QDialog(parent), m_ui(ui), m_geographic(geographic), m_request(last) {
    setWindowTitle(QStringLiteral("New Lines over an Area"));
    auto* help = new QLabel(
        geographic ? QStringLiteral("Corners in order, one a row: longitude latitude, in "
                                    "degrees.\nTwo opposite corners make a rectangle.")
                   : QStringLiteral("Corners in order, one a row: easting northing, in "
                                    "metres.\nTwo opposite corners make a rectangle."),
        this);
    m_corners = new QPlainTextEdit(this);
    m_corners->setObjectName(QStringLiteral("corners"));
    m_corners->setTabChangesFocus(true);
    QString text;
    // The last corners are shown one to a row, in the same "x y" form that ParseCorners reads.
    for (const LinePoint& p : last.corners)
        text += Number(p.x, geographic) + QLatin1Char(' ') + Number(p.y, geographic) +
                QLatin1Char('\n');
    m_corners->setPlainText(text);
    // About six lines of text tall, so several corners show without scrolling.
    m_corners->setMinimumHeight(fontMetrics().height() * 6);
    m_spacing = Metres(this, 0.1, 10000.0, last.spacing > 0.0 ? last.spacing : 25.0, "spacing");
    m_bearing = new QDoubleSpinBox(this);
    m_bearing->setObjectName(QStringLiteral("bearing"));
    // The bearing wraps, so stepping up past 359.9 returns to 0.
    m_bearing->setRange(0.0, 359.9);
    m_bearing->setDecimals(1);
    m_bearing->setWrapping(true);
    m_bearing->setSuffix(QStringLiteral("\u00B0"));
    m_bearing->setValue(last.bearing);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Spacing:"), m_spacing);
    form->addRow(QStringLiteral("&Direction of the lines:"), m_bearing);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(help);
    layout->addWidget(m_corners, 1);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this));
}

void CAreaLinesDlg::accept() {
    QString error;
    const auto corners = ParseCorners(m_corners->toPlainText(), m_geographic, error);
    // ParseCorners returns its message through error, so it is shown and the field focused here
    // rather than through DataExchange.
    if (!corners) {
        m_ui.ShowMessage(error.toStdString());
        m_corners->setFocus();
        return;
    }
    m_request.corners = *corners;
    m_request.spacing = m_spacing->value();
    m_request.bearing = m_bearing->value();
    QDialog::accept();
}

CChooseLineDlg::CChooseLineDlg(const std::vector<std::string>& names, const std::vector<bool>& done,
                               int active, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Choose Line"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lines"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        // done may be shorter than names. Names past its end count as not run.
        const bool run = i < done.size() && done[i];
        m_list->addItem(QString::fromStdString(names[i]) +
                        (run ? QStringLiteral("   \u2713 run") : QString()));
    }
    // An active index outside the list, such as -1, sets no row.
    if (active >= 0 && active < m_list->count()) m_list->setCurrentRow(active);
    // A double click accepts, just as OK does.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The line to steer by:"), this));
    layout->addWidget(m_list, 1);
    layout->addWidget(OkCancel(this));
}

int CChooseLineDlg::Chosen() const {
    return m_list->currentRow();
}

CLineLimitsDlg::CLineLimitsDlg(const LineLimits& limits, QWidget* parent)
    : QDialog(parent), m_limits(limits) {
    setWindowTitle(QStringLiteral("Line Distances"));
    m_onLine = Metres(this, 0.5, 1000.0, limits.onLineDistance, "onLine");
    m_heading = new QDoubleSpinBox(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    // The heading tolerance runs from 5 to 90 degrees, in whole degrees.
    m_heading->setRange(5.0, 90.0);
    m_heading->setDecimals(0);
    m_heading->setSuffix(QStringLiteral("\u00B0"));
    m_heading->setValue(limits.maxHeadingError);
    m_runIn = Metres(this, 0.0, 5000.0, limits.runIn, "runIn");
    m_runOut = Metres(this, 0.0, 5000.0, limits.runOut, "runOut");
    m_approach = Metres(this, 0.0, 10000.0, limits.approach, "approach");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&On line within:"), m_onLine);
    form->addRow(QStringLiteral("&Heading along the line within:"), m_heading);
    form->addRow(QStringLiteral("Run-&in before the start:"), m_runIn);
    form->addRow(QStringLiteral("Run-o&ut past the end:"), m_runOut);
    form->addRow(QStringLiteral("\"&Approaching line\" from:"), m_approach);
    auto* note = new QLabel(
        QStringLiteral("Logging by line starts within the on-line distance, heading along the "
                       "line, from the run-in on, and stops past the run-out. \"Approaching "
                       "line\" is called that far before the run-in."),
        this);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(OkCancel(this));
}

LineLimits CLineLimitsDlg::Limits() const {
    // Starts from the limits passed in, so any member not set below keeps its value.
    LineLimits limits = m_limits;
    limits.onLineDistance = m_onLine->value();
    limits.maxHeadingError = m_heading->value();
    limits.runIn = m_runIn->value();
    limits.runOut = m_runOut->value();
    limits.approach = m_approach->value();
    return limits;
}

}  // namespace pelm
