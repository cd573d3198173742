#pragma once

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include "shell/StatusReport.h"

namespace pelm {

class CPelmDoc;
class QtUserInterface;

// The status at a glance, below the echogram: one line for the sounder, the GPS and the log,
// turning red when it needs the surveyor's eye, and a mute for the depth alarm's sound.
class CStatusPanel : public QWidget {
    Q_OBJECT
  public:
    // ui is optional: without it there is no mute button.
    CStatusPanel(CPelmDoc& doc, QtUserInterface* ui, QWidget* parent = nullptr);

    const QLabel& SounderLine() const { return *m_lines[0]; }
    const QLabel& GpsLine() const { return *m_lines[1]; }
    const QLabel& LogLine() const { return *m_lines[2]; }

  public slots:
    // Reads the document again; a timer calls it twice a second.
    void Refresh();

  private:
    CPelmDoc& m_doc;
    StatusReporter m_reporter;
    QLabel* m_lines[3] = {};
    QToolButton* m_mute = nullptr;
};

}  // namespace pelm
