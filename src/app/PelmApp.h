#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "LoggerOptions.h"
#include "system/HintQueue.h"

namespace pelm {

class Clock;
class CMainFrame;
class CPelmDoc;
class DatagramNetwork;
class UserInterface;

// The program: creates the document over the machine's services, then the main frame, then
// starts a new document. The frame goes before the document on the way out.
class CPelmApp : public QObject {
    Q_OBJECT
  public:
    // Takes the datagram address of the options; the rest waits for TakeCommandLine.
    CPelmApp(UserInterface& ui, Clock& clock, DatagramNetwork& network,
             const LoggerOptions& options);
    ~CPelmApp() override;

    // After any settings file of the command line is open: the log, the set-up options and the
    // NMEA depth output of the command line (or else of the profile). False, after saying why,
    // when the log or the output cannot be opened.
    bool TakeCommandLine(const LoggerOptions& options);

    CPelmDoc& Doc() { return *m_doc; }
    CMainFrame& Frame() { return *m_frame; }

  signals:
    // Hints are queued for the views; emitted from any thread.
    void HintsWaiting();

  private:
    UserInterface& m_ui;
    HintQueue m_hints;
    std::unique_ptr<CPelmDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace pelm
