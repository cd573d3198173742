#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "system/HintQueue.h"

namespace pelm {

class Clock;
class CMainFrame;
class CPelmDoc;
class DatagramNetwork;
class UserInterface;

struct AppOptions {
    std::string dgramAddress;  // empty: the broadcast address
    QString settingsFile;      // a settings file to open instead of a new document
};

// The program: creates the document over the machine's services, then the main frame, then
// starts a new document. The frame goes before the document on the way out.
class CPelmApp : public QObject {
    Q_OBJECT
  public:
    CPelmApp(UserInterface& ui, Clock& clock, DatagramNetwork& network, const AppOptions& options);
    ~CPelmApp() override;

    CPelmDoc& Doc() { return *m_doc; }
    CMainFrame& Frame() { return *m_frame; }

  private:
    HintQueue m_hints;
    std::unique_ptr<CPelmDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};

// Reads the options of the command line; false with a message on a bad one.
bool ParseAppOptions(const QStringList& args, AppOptions& options, QString& error);

}  // namespace pelm
