/*
 * Declares the About dialog; its only member is a constructor taking an optional parent.
 */
#pragma once

#include <QDialog>

namespace pelm {

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace pelm
