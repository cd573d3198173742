/*
 * Shows the GPS limit box as four text fields, two for each axis, and on OK reads them all back
 * through DataExchange. m_limits is overwritten only when every field passes. After a cancel or a
 * failed check, Limits() still returns the limits that were passed in.
 */
#include "dialogs/LimitsDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/DataExchange.h"

namespace pelm {

namespace {

// Adds one row showing value, and gives the field a fixed object name.
QLineEdit* AddEdit(QFormLayout* form, const char* label, const char* name, int value) {
    auto* edit = new QLineEdit(QString::number(value));
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(QString::fromLatin1(label), edit);
    return edit;
}

}  // namespace

CLimDlg::CLimDlg(const LimitRect& limits, UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_limits(limits), m_ui(ui) {
    setWindowTitle(QStringLiteral("GPS Limits"));
    auto* xGroup = new QGroupBox(QStringLiteral("X/E/W"));
    auto* xForm = new QFormLayout(xGroup);
    // right and left hold the X limits, and bottom and top hold the Y limits, so Y's Max is stored
    // in bottom.
    m_xMax = AddEdit(xForm, "Max", "xMax", limits.right);
    m_xMin = AddEdit(xForm, "Min", "xMin", limits.left);
    auto* yGroup = new QGroupBox(QStringLiteral("Y/N/S"));
    auto* yForm = new QFormLayout(yGroup);
    m_yMax = AddEdit(yForm, "Max", "yMax", limits.bottom);
    m_yMin = AddEdit(yForm, "Min", "yMin", limits.top);

    auto* groups = new QHBoxLayout;
    groups->addWidget(xGroup);
    groups->addWidget(yGroup);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLimDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLimDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

void CLimDlg::accept() {
    DataExchange exchange(m_ui);
    LimitRect read;
    // Each field paired with the LimitRect member it fills and its symmetric bound: 180 for X, 90
    // for Y.
    const struct {
        QLineEdit* edit;
        int* value;
        int bound;
    } fields[] = {{m_xMax, &read.right, 180},
                  {m_xMin, &read.left, 180},
                  {m_yMax, &read.bottom, 90},
                  {m_yMin, &read.top, 90}};
    for (const auto& field : fields) {
        const auto value = exchange.Integer(field.edit);
        // The first bad field ends the read and leaves the dialog open with that field focused.
        // For example, 200 in X Max passes Integer but fails InRange(-180, 180).
        if (!value || !exchange.InRange(field.edit, *value, -field.bound, field.bound)) return;
        *field.value = *value;
    }
    // Reached only when all four fields passed.
    m_limits = read;
    QDialog::accept();
}

}  // namespace pelm
