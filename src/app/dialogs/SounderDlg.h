#pragma once

#include <QDialog>

#include "parse/SounderSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

namespace pelm {

class UserInterface;

// "Echo Sounder Settings": the sounder format, the QA threshold as a trackbar, the sound
// velocity, the latency stamp and the datagram port, on copies that the caller takes on OK.
class CDlDataDlg : public QDialog {
    Q_OBJECT
  public:
    CDlDataDlg(const SounderSettings& settings, int socketPort, UserInterface& ui,
               QWidget* parent = nullptr);
    const SounderSettings& Values() const { return m_values; }
    int SocketPort() const { return static_cast<int>(m_socketNumber); }

  public slots:
    void accept() override;

  private:
    // The QA threshold and the datagram port belong to the native format's datagram.
    void EnableNativeFields();

    SounderSettings m_values;
    unsigned m_socketNumber = 0;
    UserInterface& m_ui;
    QComboBox* m_format = nullptr;
    QSlider* m_qa = nullptr;
    QLineEdit* m_soundVelocity = nullptr;
    QLineEdit* m_socket = nullptr;
    QCheckBox* m_latency = nullptr;
};

}  // namespace pelm
