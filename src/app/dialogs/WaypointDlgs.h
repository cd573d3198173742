#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "system/UserInterface.h"

class QComboBox;
class QLineEdit;

namespace pelm {

// "Enter WayPoint": degrees and minutes of two rows, each with a hemisphere letter, and an ID.
// The first row gives the X numbers and the second the Y numbers; the letters give their signs.
// OK reads the fields with the usual checks, told through the user interface, and closes only
// when one letter is E or W and the other N or S.
class CAddWPdlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAddWPdlg(UserInterface& ui, QWidget* parent = nullptr);

    // The position and ID taken on OK.
    const WaypointEntry& Entry() const { return m_entry; }

  public slots:
    void accept() override;

  private:
    UserInterface& m_ui;
    WaypointEntry m_entry;
    QLineEdit* m_degX = nullptr;
    QLineEdit* m_minX = nullptr;
    QComboBox* m_nHemi1 = nullptr;
    QLineEdit* m_degY = nullptr;
    QLineEdit* m_minY = nullptr;
    QComboBox* m_nHemi2 = nullptr;
    QLineEdit* m_strId = nullptr;
};

// "Select Waypoint": the From and To waypoints of the leg, each "None" or a waypoint by name.
class CSelectDlg : public QDialog {
    Q_OBJECT
  public:
    // From and To are waypoint indexes, -1 for none.
    CSelectDlg(const std::vector<std::string>& names, int from, int to, QWidget* parent = nullptr);

    // The selections taken on OK, -1 for "None".
    int From() const { return m_nFrom; }
    int To() const { return m_nTo; }

  public slots:
    void accept() override;

  private:
    int m_nFrom = -1;
    int m_nTo = -1;
    QComboBox* m_fromList = nullptr;
    QComboBox* m_toList = nullptr;
};

}  // namespace pelm
