#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace pelm {

class CComms;

// "Serial Port Settings": the port, its line settings and the (unapplied) time-out, each as
// the index of its list. Ports that cannot be opened now are listed as "none" at their number.
class CSerialDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CSerialDlg(CComms& port, QWidget* parent = nullptr);

    // The seven selections as the port stores them: -1 for a list without a selection.
    void StoreSelections() const;

  public slots:
    void accept() override;

  private slots:
    void ShowAllPorts(bool all);

  private:
    void WidenForDevicePaths();

    CComms& m_port;
    QCheckBox* m_showAll = nullptr;
    QComboBox* m_portList = nullptr;
    QComboBox* m_baudList = nullptr;
    QComboBox* m_parityList = nullptr;
    QComboBox* m_timeoutList = nullptr;
    QComboBox* m_flowList = nullptr;
    QComboBox* m_dataList = nullptr;
    QComboBox* m_stopList = nullptr;
};

// Runs the dialog on the port; true when closed with OK. Plug into QtUserInterface with
// SetSerialDialog(RunSerialDlg).
bool RunSerialDlg(QWidget* parent, CComms& port);

}  // namespace pelm
