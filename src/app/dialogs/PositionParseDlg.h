#pragma once

#include <QDialog>

#include "parse/PositionSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace pelm {

class UserInterface;

// "Position String Parsing": the layout of the position sentence, on a copy of the parser
// settings. The copy is complete and checked when the dialog closes with OK; the caller hands
// it to the document then, and never before.
class CPelmParseDlg : public QDialog {
    Q_OBJECT
  public:
    CPelmParseDlg(const PositionSettings& settings, UserInterface& ui, QWidget* parent = nullptr);
    const PositionSettings& Values() const { return m_values; }

  public slots:
    void accept() override;

  private:
    void ShowValues();
    // Reads every control into the values; false, after saying why, when a field fails its
    // check.
    bool ReadValues();
    void OnCommonFormat(int index);
    void OnUseElevation();
    void OnStartIdDone();
    void OnSetLimits();

    PositionSettings m_values;
    // The Z position put aside while Use Elevation is off, given back when it is checked.
    int m_rememberedZ = 0;
    UserInterface& m_ui;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_startId = nullptr;
    QLineEdit* m_endId = nullptr;
    QSpinBox* m_xField = nullptr;
    QSpinBox* m_yField = nullptr;
    QSpinBox* m_zField = nullptr;
    QCheckBox* m_geographic = nullptr;
    QCheckBox* m_useElevation = nullptr;
    QSpinBox* m_minQa = nullptr;
    QComboBox* m_commonFormats = nullptr;
};

}  // namespace pelm
