#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lines/LineGeneration.h"
#include "lines/LineSteering.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace pelm {

class UserInterface;

// Lines ▸ New Lines from Baseline: the baseline as two points typed in, or the current leg
// (From to To), then the spacing, the count and the side the lines go to. Positions are
// decimal degrees (longitude, latitude) or grid metres (easting, northing) as the GPS parser
// gives them. OK checks the numbers, told through the user interface.
class CBaselineLinesDlg : public QDialog {
    Q_OBJECT
  public:
    CBaselineLinesDlg(const BaselineLines& last, bool geographic,
                      const std::optional<std::pair<LinePoint, LinePoint>>& leg, UserInterface& ui,
                      QWidget* parent = nullptr);

    // The request taken on OK.
    const BaselineLines& Request() const { return m_request; }

    QRadioButton* LegChoice() const { return m_fromLeg; }
    QLineEdit* Field(int index) const { return m_points[index]; }
    QDoubleSpinBox* Spacing() const { return m_spacing; }
    QSpinBox* Count() const { return m_count; }
    QComboBox* Side() const { return m_side; }

  public slots:
    void accept() override;

  private:
    void Follow();

    UserInterface& m_ui;
    bool m_geographic;
    std::optional<std::pair<LinePoint, LinePoint>> m_leg;
    BaselineLines m_request;
    QRadioButton* m_fromPoints = nullptr;
    QRadioButton* m_fromLeg = nullptr;
    QLineEdit* m_points[4] = {};  // start x, start y, end x, end y
    QDoubleSpinBox* m_spacing = nullptr;
    QSpinBox* m_count = nullptr;
    QComboBox* m_side = nullptr;
};

// Lines ▸ New Lines over an Area: the area's corners in order, one a row ("x y"), or two
// opposite corners of a rectangle; the spacing and the bearing of the lines.
class CAreaLinesDlg : public QDialog {
    Q_OBJECT
  public:
    CAreaLinesDlg(const AreaLines& last, bool geographic, UserInterface& ui,
                  QWidget* parent = nullptr);

    const AreaLines& Request() const { return m_request; }

    QPlainTextEdit* Corners() const { return m_corners; }
    QDoubleSpinBox* Spacing() const { return m_spacing; }
    QDoubleSpinBox* Bearing() const { return m_bearing; }

  public slots:
    void accept() override;

  private:
    UserInterface& m_ui;
    bool m_geographic;
    AreaLines m_request;
    QPlainTextEdit* m_corners = nullptr;
    QDoubleSpinBox* m_spacing = nullptr;
    QDoubleSpinBox* m_bearing = nullptr;
};

// Lines ▸ Choose Line: the plan's lines by name, those run to their end marked; a double
// click or OK makes the line chosen the active one.
class CChooseLineDlg : public QDialog {
    Q_OBJECT
  public:
    CChooseLineDlg(const std::vector<std::string>& names, const std::vector<bool>& done, int active,
                   QWidget* parent = nullptr);

    int Chosen() const;
    QListWidget* List() const { return m_list; }

  private:
    QListWidget* m_list = nullptr;
};

// Lines ▸ Line Distances: what logging by line and the line's calls go by.
class CLineLimitsDlg : public QDialog {
    Q_OBJECT
  public:
    CLineLimitsDlg(const LineLimits& limits, QWidget* parent = nullptr);

    LineLimits Limits() const;
    QDoubleSpinBox* OnLineDistance() const { return m_onLine; }
    QDoubleSpinBox* RunIn() const { return m_runIn; }
    QDoubleSpinBox* RunOut() const { return m_runOut; }

  private:
    LineLimits m_limits;
    QDoubleSpinBox* m_onLine = nullptr;
    QDoubleSpinBox* m_heading = nullptr;
    QDoubleSpinBox* m_runIn = nullptr;
    QDoubleSpinBox* m_runOut = nullptr;
    QDoubleSpinBox* m_approach = nullptr;
};

// Reads the corners of an area: a row each, "x y", "x,y" or "x; y"; blank rows skipped. Two
// corners stand for a rectangle with its sides along the axes. Nothing, with the row that
// is wrong, when a row has not two numbers or a position is not one a line can have.
std::optional<std::vector<LinePoint>> ParseCorners(const QString& text, bool geographic,
                                                   QString& error);

}  // namespace pelm
