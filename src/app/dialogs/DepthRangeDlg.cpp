/*
 * Builds the Depth Range dialog: an Auto check box above two depth spin boxes. Follow keeps the
 * boxes and OK consistent with each other. It runs once from the constructor and again on each
 * toggle or value change, so the buttons are in the right state from the first show. Range reads
 * the boxes back only when Auto is off.
 */
#include "dialogs/DepthRangeDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelm {

namespace {

// The same box for both ends: -100 to 12000 m in half-metre steps with two decimals.
// QDoubleSpinBox clamps any value set outside that range.
QDoubleSpinBox* DepthBox(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(-100.0, 12000.0);
    box->setDecimals(2);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" m"));
    return box;
}

}  // namespace

DepthRangeDlg::DepthRangeDlg(std::optional<std::pair<double, double>> range,
                             std::optional<std::pair<double, double>> seen, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Depth Range"));
    m_auto = new QCheckBox(QStringLiteral("&Auto: over the depths seen"), this);
    m_shallow = DepthBox(this);
    m_deep = DepthBox(this);
    // The boxes show the set range, or else the depths seen, or else 0 to 10 m. For example, Auto
    // with depths seen from 3.2 to 41.0 shows those, so turning Auto off starts from them.
    const std::pair<double, double> shown = range ? *range : seen.value_or(std::pair{0.0, 10.0});
    m_shallow->setValue(shown.first);
    m_deep->setValue(shown.second);
    // Auto is on exactly when no range was set.
    m_auto->setChecked(!range);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Shallow (first colour):"), m_shallow);
    form->addRow(QStringLiteral("&Deep (last colour):"), m_deep);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so that Follow can disable OK.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_auto);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_auto, &QCheckBox::toggled, this, &DepthRangeDlg::Follow);
    connect(m_shallow, &QDoubleSpinBox::valueChanged, this, &DepthRangeDlg::Follow);
    connect(m_deep, &QDoubleSpinBox::valueChanged, this, &DepthRangeDlg::Follow);
    Follow();
}

void DepthRangeDlg::Follow() {
    const bool set = !m_auto->isChecked();
    m_shallow->setEnabled(set);
    m_deep->setEnabled(set);
    // A range with its deep end above its shallow one colours nothing.
    m_ok->setEnabled(!set || m_deep->value() > m_shallow->value());
}

std::optional<std::pair<double, double>> DepthRangeDlg::Range() const {
    // Nothing for Auto, whatever the boxes still hold.
    if (m_auto->isChecked()) return std::nullopt;
    return std::pair{m_shallow->value(), m_deep->value()};
}

}  // namespace pelm
