#pragma once

#include <QDialog>

#include "parse/PositionSettings.h"

class QLineEdit;

namespace pelm {

class UserInterface;

// "GPS Limits": the box of whole degrees a geographic fix must lie in. No check that a minimum
// lies below its maximum: such limits refuse every fix, as the surveyor asked.
class CLimDlg : public QDialog {
    Q_OBJECT
  public:
    CLimDlg(const LimitRect& limits, UserInterface& ui, QWidget* parent = nullptr);
    const LimitRect& Limits() const { return m_limits; }

  public slots:
    void accept() override;

  private:
    LimitRect m_limits;
    UserInterface& m_ui;
    QLineEdit* m_xMax = nullptr;
    QLineEdit* m_xMin = nullptr;
    QLineEdit* m_yMax = nullptr;
    QLineEdit* m_yMin = nullptr;
};

}  // namespace pelm
