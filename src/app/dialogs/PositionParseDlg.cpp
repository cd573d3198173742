/*
 * Edits a copy of the position-sentence parser settings: the constructor narrows the copy's
 * numeric fields to a byte, builds the form and fills it through ShowValues, and the slots keep
 * the controls and the copy in step. The Use Elevation, Start ID and OK handlers first pull every
 * control into m_values through ReadValues, change the copy, then push it back out with
 * ShowValues, so edits in other fields survive the redraw. ReadValues checks all ranges before it
 * writes any field, so a failed check leaves the copy as it was. OK adds one more rule, distinct
 * X, Y and Z positions, before the dialog closes.
 */
#include "dialogs/PositionParseDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/DataExchange.h"
#include "dialogs/LimitsDlg.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// The positions and the minimum QA are bytes: the spin and the edit take 0 to 255 and the
// checks on OK narrow them.
QSpinBox* AddPosition(QFormLayout* form, const char* label, const char* name) {
    auto* spin = new QSpinBox;
    spin->setRange(0, 255);
    spin->setObjectName(QString::fromLatin1(name));
    form->addRow(QString::fromLatin1(label), spin);
    return spin;
}

QLineEdit* AddText(QFormLayout* form, const char* label, const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(QString::fromLatin1(label), edit);
    return edit;
}

// Identifiers are matched as typed in sentences, which are upper case.
void TypeInUpperCase(QLineEdit* edit) {
    // textEdited fires only for the user's typing and not for the setText below, so rewriting the
    // text here does not re-enter the lambda; the cursor is saved first because setText moves it
    // to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
}

int LowByte(int value) {
    // Keeps only the low eight bits: 300 becomes 44 and -1 becomes 255, so every stored value fits
    // the 0 to 255 spin boxes.
    return value & 0xFF;
}

bool NamesGga(const QString& startId) {
    // Matches GGA anywhere in the ID, so GPGGA or GNGGA with a talker prefix counts too.
    return startId.contains(QStringLiteral("GGA"));
}

}  // namespace

CPelmParseDlg::CPelmParseDlg(const PositionSettings& settings, UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_values(settings), m_ui(ui) {
    setWindowTitle(QStringLiteral("Position String Parsing"));
    // A layout is multi-part only when the ATS layout is chosen again in this dialog.
    m_values.m_multiPart = false;
    // Narrowed before any control shows them, so a value over 255 is not silently clamped by the
    // spin box and then saved as a different number.
    for (int* field : {&m_values.m_xField, &m_values.m_yField, &m_values.m_zField,
                       &m_values.m_minQa, &m_values.m_qaField}) {
        *field = LowByte(*field);
    }

    auto* top = new QFormLayout;
    m_description = AddText(top, "Format Description", "formatDescription");
    m_startId = AddText(top, "Start ID", "startId");
    m_endId = AddText(top, "End ID", "endId");
    TypeInUpperCase(m_startId);
    TypeInUpperCase(m_endId);

    auto* positions = new QGroupBox(QStringLiteral("Parameter Positions"));
    auto* positionForm = new QFormLayout(positions);
    m_xField = AddPosition(positionForm, "X / East", "xField");
    m_yField = AddPosition(positionForm, "Y / North", "yField");
    m_zField = AddPosition(positionForm, "Z / Elev.", "zField");

    auto* gps = new QGroupBox(QStringLiteral("GPS Specifics"));
    auto* gpsForm = new QFormLayout(gps);
    m_geographic = new QCheckBox(QStringLiteral("GPS"));
    m_geographic->setObjectName(QStringLiteral("geographic"));
    m_useElevation = new QCheckBox(QStringLiteral("Use Elevation"));
    m_useElevation->setObjectName(QStringLiteral("useElevation"));
    gpsForm->addRow(m_geographic);
    gpsForm->addRow(m_useElevation);
    m_minQa = AddPosition(gpsForm, "Min. QA", "minQa");
    auto* setLimits = new QPushButton(QStringLiteral("Set Limits"));
    setLimits->setObjectName(QStringLiteral("setLimits"));
    // Not auto-default, so it never becomes the button that Return presses; Return stays with OK.
    setLimits->setAutoDefault(false);
    gpsForm->addRow(setLimits);

    m_commonFormats = new QComboBox;
    m_commonFormats->setObjectName(QStringLiteral("commonFormats"));
    for (const PositionPreset& preset : kPositionPresets) {
        m_commonFormats->addItem(QString::fromLatin1(preset.listEntry));
    }
    // No layout chosen at the start; the index signal is connected only later, so opening the
    // dialog applies no preset, while picking any entry, the first included, fires OnCommonFormat.
    m_commonFormats->setCurrentIndex(-1);
    auto* formats = new QFormLayout;
    formats->addRow(QStringLiteral("Common Formats"), m_commonFormats);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* groups = new QHBoxLayout;
    groups->addWidget(positions);
    groups->addWidget(gps);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(groups);
    layout->addLayout(formats);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CPelmParseDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPelmParseDlg::reject);
    connect(m_commonFormats, &QComboBox::currentIndexChanged, this, &CPelmParseDlg::OnCommonFormat);
    connect(m_useElevation, &QCheckBox::clicked, this, &CPelmParseDlg::OnUseElevation);
    connect(m_startId, &QLineEdit::editingFinished, this, &CPelmParseDlg::OnStartIdDone);
    connect(setLimits, &QPushButton::clicked, this, &CPelmParseDlg::OnSetLimits);

    ShowValues();
    // Min. QA is open only while the start ID names GGA; OnStartIdDone keeps this in step after
    // each edit of the ID.
    m_minQa->setEnabled(NamesGga(m_startId->text()));
    m_zField->setEnabled(m_values.m_useElevation);
    // With elevation on nothing is put aside (0); with it off, the Z already in the copy waits
    // here until OnUseElevation swaps it back.
    m_rememberedZ = m_values.m_useElevation ? 0 : m_values.m_zField;
}

void CPelmParseDlg::ShowValues() {
    m_description->setText(QString::fromLatin1(m_values.m_formatDescription.c_str()));
    m_startId->setText(QString::fromLatin1(m_values.m_startId.c_str()));
    m_endId->setText(QString::fromLatin1(m_values.m_endId.c_str()));
    m_xField->setValue(m_values.m_xField);
    m_yField->setValue(m_values.m_yField);
    m_zField->setValue(m_values.m_zField);
    m_geographic->setChecked(m_values.m_geographic);
    m_useElevation->setChecked(m_values.m_useElevation);
    m_minQa->setValue(m_values.m_minQa);
}

bool CPelmParseDlg::ReadValues() {
    DataExchange exchange(m_ui);
    const struct {
        QSpinBox* spin;
        int lowest, highest;
    } checks[] = {{m_xField, 1, 12}, {m_yField, 1, 12}, {m_zField, 0, 12}, {m_minQa, 0, 4}};
    for (const auto& check : checks) {
        // interpretText commits text typed but not yet taken by the spin box, so value() reads
        // what is on screen.
        check.spin->interpretText();
        // The first failing field ends the loop; nothing has been copied yet, so m_values keeps
        // its old contents.
        if (!exchange.InRange(check.spin, check.spin->value(), check.lowest, check.highest)) {
            return false;
        }
    }
    m_values.m_formatDescription = m_description->text().toLatin1().toStdString();
    m_values.m_startId = m_startId->text().toLatin1().toStdString();
    m_values.m_endId = m_endId->text().toLatin1().toStdString();
    m_values.m_xField = m_xField->value();
    m_values.m_yField = m_yField->value();
    m_values.m_zField = m_zField->value();
    m_values.m_geographic = m_geographic->isChecked();
    m_values.m_useElevation = m_useElevation->isChecked();
    m_values.m_minQa = m_minQa->value();
    return true;
}

void CPelmParseDlg::OnCommonFormat(int index) {
    // A layout changes neither which fields are open nor the Z put aside.
    ApplyPositionPreset(index, m_values);
    ShowValues();
}

void CPelmParseDlg::OnUseElevation() {
    // Reading first keeps edits in the other controls, which ShowValues below would otherwise
    // overwrite with the copy's older values.
    if (!ReadValues()) return;
    // The box's new state is already in m_useElevation; the swap trades the Z read from the screen
    // for the one put aside. E.g. Z 3 with elevation on, unchecked: the remembered 0 becomes Z and
    // 3 waits in m_rememberedZ until the box is checked again.
    std::swap(m_values.m_zField, m_rememberedZ);
    ShowValues();
    m_zField->setEnabled(m_values.m_useElevation);
}

void CPelmParseDlg::OnStartIdDone() {
    if (!ReadValues()) return;
    // GGA carries the fix quality: a differential fix is asked for by default.
    const bool gga = NamesGga(m_startId->text());
    m_minQa->setEnabled(gga);
    // The start ID decides Min. QA afresh each time, replacing a value set by hand: 2 for a GGA
    // ID, 0 otherwise.
    m_values.m_minQa = gga ? 2 : 0;
    ShowValues();
}

void CPelmParseDlg::OnSetLimits() {
    CLimDlg limits(m_values.m_limits, m_ui, this);
    // The limits are copied back only on OK; Cancel leaves m_values.m_limits as before.
    if (limits.exec() == QDialog::Accepted) m_values.m_limits = limits.Limits();
}

void CPelmParseDlg::accept() {
    if (!ReadValues()) return;
    const int x = m_values.m_xField;
    const int y = m_values.m_yField;
    const int z = m_values.m_zField;
    // The positions must differ pairwise: X 2, Y 4, Z 4 fails on y == z. The range checks already
    // keep X and Y at 1 or more.
    if (x == y || y == z || x == z) {
        m_ui.ShowMessage("Position Number Error");
        return;
    }
    QDialog::accept();
}

}  // namespace pelm
