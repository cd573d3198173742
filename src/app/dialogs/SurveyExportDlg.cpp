/*
 * Gathers how a survey export places its soundings: the constructor seeds the coordinate choice,
 * UTM zone, hemisphere, EPSG codes and fix gap from the given options, plus cell, contour and
 * reach rows for a depth surface. ShowChoice runs whenever the coordinate choice or the zone
 * changes and opens only the fields that choice uses, keeping OK disabled while a chosen zone is
 * blank. Options builds a fresh result from the controls, filling the fields of the chosen kind
 * and leaving the others at their defaults.
 */
#include "dialogs/SurveyExportDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pelm {

namespace {

// The list's entries in the order of Coordinates::Kind.
const char* const kCoordinateChoices[] = {
    "As logged: WGS 84 degrees, or grid X and Y",
    "UTM, zone of the first fix",
    "UTM, this zone",
    "EPSG code",
};

// Metres, to the centimetre.
QDoubleSpinBox* MetresBox(const char* name, double lowest, double highest, double value) {
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(2);
    box->setRange(lowest, highest);
    box->setSuffix(QStringLiteral(" m"));
    box->setValue(value);
    return box;
}

}  // namespace

CSurveyExportDlg::CSurveyExportDlg(SurveyFormat format, const SurveyExportOptions& options,
                                   QWidget* parent)
    : QDialog(parent) {
    const bool surface = format == SurveyFormat::Surface;
    setWindowTitle(surface ? QStringLiteral("Export depth surface")
                           : QStringLiteral("Export soundings"));
    m_coordinates = new QComboBox;
    m_coordinates->setObjectName(QStringLiteral("coordinates"));
    for (const char* choice : kCoordinateChoices)
        m_coordinates->addItem(QString::fromLatin1(choice));
    m_coordinates->setCurrentIndex(static_cast<int>(options.coordinates.kind));
    // GPX is WGS 84 latitude and longitude by definition.
    m_coordinates->setEnabled(format != SurveyFormat::Gpx);
    // Forced back to the first entry, as logged, whatever kind the options held.
    if (format == SurveyFormat::Gpx) m_coordinates->setCurrentIndex(0);

    m_zone = new QSpinBox;
    m_zone->setObjectName(QStringLiteral("zone"));
    // The zone chosen before, else that of the log's first fix; blank (0) while neither is
    // known, rather than a zone the survey is not in.
    m_zone->setRange(0, 60);
    m_zone->setSpecialValueText(QStringLiteral(" "));
    m_firstFixZone = options.firstFixZone;
    // A zone chosen before wins over the first fix's: utmZone 0 with firstFixZone 31 shows 31;
    // both 0 shows blank.
    m_zone->setValue(options.coordinates.utmZone > 0 ? options.coordinates.utmZone
                                                     : options.firstFixZone);
    m_hemisphere = new QComboBox;
    m_hemisphere->setObjectName(QStringLiteral("hemisphere"));
    m_hemisphere->addItems({QStringLiteral("Hemisphere of the first fix"), QStringLiteral("North"),
                            QStringLiteral("South")});
    if (options.coordinates.south)
        m_hemisphere->setCurrentIndex(*options.coordinates.south ? 2 : 1);
    m_epsg = new QSpinBox;
    m_epsg->setObjectName(QStringLiteral("epsg"));
    m_epsg->setRange(1, 999999);
    // With no code in the options a fixed default code is offered.
    m_epsg->setValue(options.coordinates.epsg > 0 ? options.coordinates.epsg : 32631);
    // The projected system a grid log is in, named in the files and not converted.
    m_gpx = format == SurveyFormat::Gpx;
    m_gridEpsg = new QSpinBox;
    m_gridEpsg->setObjectName(QStringLiteral("gridEpsg"));
    m_gridEpsg->setRange(0, 999999);
    m_gridEpsg->setSpecialValueText(QStringLiteral("not named"));
    // 0 shows as "not named".
    m_gridEpsg->setValue(options.coordinates.gridEpsg);
    m_maxGap = new QDoubleSpinBox;
    m_maxGap->setObjectName(QStringLiteral("maxGap"));
    m_maxGap->setRange(0.0, kMaxMaxGapSeconds);
    m_maxGap->setDecimals(1);
    m_maxGap->setSuffix(QStringLiteral(" s"));
    m_maxGap->setValue(options.maxGapSeconds);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Coordinates"), m_coordinates);
    form->addRow(QStringLiteral("UTM zone"), m_zone);
    form->addRow(QStringLiteral("Hemisphere"), m_hemisphere);
    form->addRow(QStringLiteral("EPSG code"), m_epsg);
    form->addRow(QStringLiteral("Grid's EPSG code"), m_gridEpsg);
    form->addRow(QStringLiteral("Join fixes at most"), m_maxGap);
    // Surface rows only for a surface export; for the other formats m_cell stays null, which
    // Options tests.
    if (surface) AddSurfaceRows(*form, options.surface);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Kept for ShowChoice, which dereferences it; the zone and list signals are connected only
    // after this, so no ShowChoice runs before it is set.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // valueChanged rather than editingFinished, so OK follows the zone as it is typed.
    connect(m_zone, &QSpinBox::valueChanged, this, [this] { ShowChoice(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_coordinates, &QComboBox::currentIndexChanged, this, [this] { ShowChoice(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Sets the first enabling of the fields and OK, which no signal has done yet.
    ShowChoice();
}

void CSurveyExportDlg::ShowChoice() {
    const auto kind = static_cast<Coordinates::Kind>(m_coordinates->currentIndex());
    m_zone->setEnabled(kind == Coordinates::Kind::UtmZone);
    // Greyed, the zone the first fix gives; a zone of one's own needs a number.
    if (kind == Coordinates::Kind::UtmFromData) {
        const QSignalBlocker quiet(m_zone);
        // The blocker stops this setValue from emitting valueChanged and calling ShowChoice again
        // from within itself.
        m_zone->setValue(m_firstFixZone);
    }
    // OK is blocked only for a zone of one's own left at 0 (blank); every other choice can be
    // accepted.
    m_ok->setEnabled(kind != Coordinates::Kind::UtmZone || m_zone->value() > 0);
    m_hemisphere->setEnabled(kind == Coordinates::Kind::UtmZone);
    m_epsg->setEnabled(kind == Coordinates::Kind::Epsg);
    // Only grid positions have a system to name: not a log whose first fix is geographic.
    m_gridEpsg->setEnabled(kind == Coordinates::Kind::AsLogged && !m_gpx && m_firstFixZone == 0);
}

void CSurveyExportDlg::AddSurfaceRows(QFormLayout& form, const SurfaceOptions& surface) {
    // A cell of at least 0.01 m, never zero.
    m_cell = MetresBox("cell", 0.01, kMaxCellMetres, surface.cell);
    m_contours = MetresBox("contours", 0.0, 10000.0, surface.contourInterval);
    m_contours->setSpecialValueText(QStringLiteral("none"));
    m_contours->setToolTip(
        QStringLiteral("Contour lines every this many metres of depth, into NAME_contours.gpkg "
                       "beside the surface"));
    m_reach = MetresBox("reach", 0.0, 1.0e6, surface.reach);
    // 0 shows this text rather than a distance.
    m_reach->setSpecialValueText(QStringLiteral("25 m or 5 cells"));
    m_reach->setToolTip(
        QStringLiteral("Cells farther than this from every sounding are left empty"));
    // Its cells are square metres: "as logged" is a grid log's own system, else UTM.
    auto* note = new QLabel(
        QStringLiteral("As logged, a geographic log's surface is made in UTM of its first fix."));
    note->setWordWrap(true);
    form.addRow(note);
    form.addRow(QStringLiteral("Cell size"), m_cell);
    form.addRow(QStringLiteral("Contours every"), m_contours);
    form.addRow(QStringLiteral("Surface reaches"), m_reach);
}

SurveyExportOptions CSurveyExportDlg::Options() const {
    SurveyExportOptions options;
    // Only a surface dialog has these rows; for other formats the surface options keep their
    // defaults.
    if (m_cell != nullptr) {
        options.surface = {m_cell->value(), m_contours->value(), m_reach->value()};
    }
    options.maxGapSeconds = m_maxGap->value();
    Coordinates& c = options.coordinates;
    c.kind = static_cast<Coordinates::Kind>(m_coordinates->currentIndex());
    if (c.kind == Coordinates::Kind::UtmZone) {
        c.utmZone = m_zone->value();
        // Hemisphere index 0 leaves south unset; 1 gives false and 2 true.
        if (m_hemisphere->currentIndex() > 0) c.south = m_hemisphere->currentIndex() == 2;
    }
    if (c.kind == Coordinates::Kind::Epsg) c.epsg = m_epsg->value();
    // Read only while the field is open (as logged, not GPX, no first-fix zone); otherwise
    // gridEpsg keeps its default.
    if (m_gridEpsg->isEnabled()) c.gridEpsg = m_gridEpsg->value();
    return options;
}

}  // namespace pelm
