/*
 * Builds the two waypoint dialogs by hand, placing each widget at a position in dialog units that
 * DialogUnits turns into pixels from the dialog's font. The helpers in the anonymous namespace
 * make the line edits, the combo boxes and the OK and Cancel pair, and size each dialog to hold
 * both its nominal size and every child. CAddWPdlg's accept reads four numbers through
 * DataExchange, signs them by the hemisphere letters and stores a WaypointEntry only when every
 * check passes. CSelectDlg maps waypoint indexes to list entries shifted by one for the leading
 * "None", and back again on OK. Each accept calls QDialog::accept only as its last step.
 */
#include "dialogs/WaypointDlgs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "dialogs/DataExchange.h"
#include "dialogs/DialogUnits.h"
#include "document/WaypointFile.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// The hemisphere letters in the order of their lists.
enum Hemisphere { kEast, kWest, kNorth, kSouth };
// Passed to setMaxLength on the ID field, so the ID stored on OK holds at most 10 characters, each
// one Latin-1 byte.
constexpr int kMaxIdLength = 10;

QLineEdit* AddEdit(QWidget* parent, const DialogUnits& units, const char* name, int x, int y,
                   int width) {
    // Parented to the dialog, so Qt deletes it with the dialog; every edit is 12 dialog units
    // high.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(units.Rect(x, y, width, 12));
    return edit;
}

QComboBox* AddList(QWidget* parent, const DialogUnits& units, const char* name, int x, int y,
                   int width, const QStringList& items) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(items);
    QRect r = units.Rect(x, y, width, 12);
    // The height comes from the combo box's own size hint, because a style may need more than 12
    // units to draw it; the position and width stay in dialog units.
    r.setHeight(list->sizeHint().height());
    list->setGeometry(r);
    return list;
}

void AddButtons(QDialog* dialog, QRect ok, QRect cancel) {
    auto* okButton = new QPushButton(QStringLiteral("OK"), dialog);
    okButton->setGeometry(ok);
    // Enter presses OK. The connection to &QDialog::accept reaches each dialog's accept override,
    // since accept is virtual.
    okButton->setDefault(true);
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancelButton->setGeometry(cancel);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}

void FitDialog(QDialog* dialog, const DialogUnits& units, int width, int height) {
    // childrenRect covers every child widget, and the 6 pixels leave a margin right of and below
    // the farthest one. The fixed size is the larger of that corner and the nominal size in each
    // direction, so a large font that pushes widgets outward still shows them all.
    const QPoint farCorner = dialog->childrenRect().bottomRight() + QPoint(6, 6);
    dialog->setFixedSize(
        units.Rect(0, 0, width, height).size().expandedTo(QSize(farCorner.x(), farCorner.y())));
}

// The list shows the index it is given, or its first entry when the index names none.
void Select(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

}  // namespace

CAddWPdlg::CAddWPdlg(UserInterface& ui, QWidget* parent) : QDialog(parent), m_ui(ui) {
    setWindowTitle(QStringLiteral("Enter WayPoint"));
    const DialogUnits units(font());
    const QStringList letters = {QStringLiteral("E"), QStringLiteral("W"), QStringLiteral("N"),
                                 QStringLiteral("S")};

    AddLabel(this, units, "Deg", 7, 9, 16);
    m_degX = AddEdit(this, units, "degX", 24, 7, 40);
    AddLabel(this, units, "Min", 70, 9, 16);
    m_minX = AddEdit(this, units, "minX", 87, 7, 40);
    m_nHemi1 = AddList(this, units, "hemi1", 133, 7, 26, letters);

    AddLabel(this, units, "Deg", 7, 27, 16);
    m_degY = AddEdit(this, units, "degY", 24, 25, 40);
    AddLabel(this, units, "Min", 70, 27, 16);
    m_minY = AddEdit(this, units, "minY", 87, 25, 40);
    m_nHemi2 = AddList(this, units, "hemi2", 133, 25, 26, letters);

    AddLabel(this, units, "ID", 7, 47, 16);
    m_strId = AddEdit(this, units, "id", 24, 45, 60);
    m_strId->setMaxLength(kMaxIdLength);

    // Which row is which: the first row's numbers are always the longitude, the second's the
    // latitude, whatever their letters say. Beside the letters, the dialog a little wider.
    AddLabel(this, units, "Lon", 164, 9, 20);
    AddLabel(this, units, "Lat", 164, 27, 20);

    AddButtons(this, units.Rect(53, 66, 50, 14), units.Rect(109, 66, 50, 14));
    FitDialog(this, units, 188, 87);

    // With these defaults an immediate OK gives x 0 and y 0 with the ID "None", because the
    // letters start at E and N.
    for (QLineEdit* edit : {m_degX, m_minX, m_degY, m_minY}) edit->setText(QStringLiteral("0"));
    m_nHemi1->setCurrentIndex(kEast);
    m_nHemi2->setCurrentIndex(kNorth);
    m_strId->setText(QStringLiteral("None"));
}

void CAddWPdlg::accept() {
    DataExchange exchange(m_ui);
    // Degrees of both rows are allowed up to 180 here; the 90-degree latitude limit is checked
    // only after signing. A field that fails its check ends accept early and the dialog stays
    // open.
    const std::optional<double> degX = exchange.Number(m_degX, 0.0, 180.0);
    if (!degX) return;
    const std::optional<double> minX = exchange.Number(m_minX, 0.0, 60.0);
    if (!minX) return;
    const std::optional<double> degY = exchange.Number(m_degY, 0.0, 180.0);
    if (!degY) return;
    const std::optional<double> minY = exchange.Number(m_minY, 0.0, 60.0);
    if (!minY) return;

    // Each letter signs the numbers of its own axis; a letter of each axis is needed.
    double x = 0.0;
    double y = 0.0;
    int eastWest = 0;
    int northSouth = 0;
    // Whichever row a letter is in, E and W always sign the first row's numbers and N and S the
    // second's. For example, a first row of 12 and 30 and a second of 45 and 15, with letters W
    // and S, give x -12.5 and y -45.25.
    for (const QComboBox* hemi : {m_nHemi1, m_nHemi2}) {
        switch (hemi->currentIndex()) {
            case kEast:
                x = *degX + *minX / 60.0;
                ++eastWest;
                break;
            case kWest:
                x = -(*degX + *minX / 60.0);
                ++eastWest;
                break;
            case kNorth:
                y = *degY + *minY / 60.0;
                ++northSouth;
                break;
            case kSouth:
                y = -(*degY + *minY / 60.0);
                ++northSouth;
                break;
            default:
                break;
        }
    }
    // Two letters of one axis, such as E and W or N and N, leave the counts at 2 and 0.
    if (eastWest != 1 || northSouth != 1) {
        m_ui.ShowMessage("Error !");
        return;
    }
    // Degrees and minutes each in range can still add up to a point off the globe.
    if (!IsWaypointPosition(x, 0.0, true)) {
        exchange.Fail(m_degX, "Enter a longitude of at most 180 degrees.");
        return;
    }
    if (!IsWaypointPosition(0.0, y, true)) {
        exchange.Fail(m_degY, "Enter a latitude of at most 90 degrees.");
        return;
    }
    // m_entry is set only here, just before closing, so Entry() holds this position once exec
    // returns Accepted.
    m_entry = {x, y, m_strId->text().toLatin1().toStdString()};
    QDialog::accept();
}

CSelectDlg::CSelectDlg(const std::vector<std::string>& names, int from, int to, QWidget* parent)
    : QDialog(parent), m_nFrom(from), m_nTo(to) {
    setWindowTitle(QStringLiteral("Select Waypoint"));
    const DialogUnits units(font());
    // The leading "None" entry pushes every waypoint name down by one list index.
    QStringList items = {QStringLiteral("None")};
    for (const std::string& name : names) items << QString::fromLatin1(name);

    AddLabel(this, units, "From", 7, 7, 40);
    m_fromList = AddList(this, units, "from", 7, 17, 90, items);
    AddLabel(this, units, "To", 7, 35, 40);
    m_toList = AddList(this, units, "to", 7, 45, 90, items);

    AddButtons(this, units.Rect(110, 7, 50, 14), units.Rect(110, 24, 50, 14));
    FitDialog(this, units, 167, 66);

    // Entry 0 is "None": a waypoint's entry is one past its index.
    Select(m_fromList, from + 1);
    Select(m_toList, to + 1);
}

void CSelectDlg::accept() {
    // The reverse of the shift in the constructor: entry 0 ("None") gives -1, and entry 3 gives
    // waypoint 2.
    m_nFrom = m_fromList->currentIndex() - 1;
    m_nTo = m_toList->currentIndex() - 1;
    QDialog::accept();
}

}  // namespace pelm
