#pragma once

#include <QDialog>
#include <optional>
#include <utility>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

namespace pelm {

// "Depth Range": the depths the plan's colours run over. Auto stretches them over the depths
// seen; otherwise from a shallow to a deep depth the surveyor sets, the same all day, so a
// colour means one depth from line to line.
class DepthRangeDlg : public QDialog {
    Q_OBJECT
  public:
    // range: the range set, none for Auto; seen: the depths seen, offered when Auto is
    // turned off.
    DepthRangeDlg(std::optional<std::pair<double, double>> range,
                  std::optional<std::pair<double, double>> seen, QWidget* parent = nullptr);
    // The range chosen, none for Auto.
    std::optional<std::pair<double, double>> Range() const;

    QCheckBox& Auto() const { return *m_auto; }
    QDoubleSpinBox& Shallow() const { return *m_shallow; }
    QDoubleSpinBox& Deep() const { return *m_deep; }
    QPushButton& Ok() const { return *m_ok; }

  private:
    void Follow();

    QCheckBox* m_auto = nullptr;
    QDoubleSpinBox* m_shallow = nullptr;
    QDoubleSpinBox* m_deep = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace pelm
