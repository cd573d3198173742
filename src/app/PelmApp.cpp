#include "PelmApp.h"

#include "MainFrame.h"
#include "document/PelmDoc.h"
#include "posix/PosixLogFile.h"
#include "posix/PosixSerialDevice.h"

namespace pelm {

CPelmApp::CPelmApp(UserInterface& ui, Clock& clock, DatagramNetwork& network,
                   const LoggerOptions& options)
    : m_hints(
          [this](int hint) {
              if (m_frame) m_frame->DeliverHint(hint);
          },
          [this] {
              QMetaObject::invokeMethod(
                  this, [this] { m_hints.Drain(); }, Qt::QueuedConnection);
          }) {
    m_doc = std::make_unique<CPelmDoc>(DocServices{ui, clock, network, MakePosixSerialDevice,
                                                   [this](int hint) { m_hints.Post(hint); },
                                                   MakePosixLogFile});
    if (!options.address.empty()) m_doc->m_dgram.m_strDgramAddress = options.address;
    m_frame = std::make_unique<CMainFrame>(*m_doc, ui);
    m_doc->OnNewDocument();
}

CPelmApp::~CPelmApp() {
    m_frame.reset();
    m_doc.reset();
}

bool CPelmApp::TakeCommandLine(const LoggerOptions& options) {
    // Logging is on before the ports the options name can bring a line.
    if (!options.logFile.empty()) {
        if (!m_doc->OpenLog(options.logFile)) return false;
        m_doc->OnLogging();
    }
    if (options.ChangesSetup()) {
        SurveySetup setup = m_doc->Setup();
        options.ApplyTo(setup);
        m_doc->TakeSetup(setup);
    }
    return true;
}

}  // namespace pelm
