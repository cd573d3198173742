#include "PelmApp.h"

#include "MainFrame.h"
#include "QtUserInterface.h"
#include "document/PelmDoc.h"
#include "platform/LogFiles.h"
#include "platform/SerialPorts.h"
#include "system/UserInterface.h"

namespace pelm {

CPelmApp::CPelmApp(UserInterface& ui, Clock& clock, DatagramNetwork& network,
                   const LoggerOptions& options)
    : m_ui(ui),
      m_hints(
          [this](int hint) {
              if (m_frame) m_frame->DeliverHint(hint);
          },
          [this] { emit HintsWaiting(); }) {
    // A reader wakes the user-interface thread with a queued signal connected here, on that
    // thread: the reader builds no call for the other thread to run, and the hints themselves
    // pass under the queue's lock.
    connect(
        this, &CPelmApp::HintsWaiting, this, [this] { m_hints.Drain(); }, Qt::QueuedConnection);
    m_doc = std::make_unique<CPelmDoc>(DocServices{ui, clock, network, MakeSerialDevice,
                                                   [this](int hint) { m_hints.Post(hint); },
                                                   MakeLogFile});
    if (!options.address.empty()) m_doc->SetDatagramAddress(options.address);
    m_frame = std::make_unique<CMainFrame>(*m_doc, ui);
    // What goes wrong while the survey runs shows in the window's banner, never in a box that
    // would hold the frame's tick.
    if (auto* qtUi = dynamic_cast<QtUserInterface*>(&ui)) qtUi->SetNoticeBar(m_frame->Notices());
    m_doc->OnNewDocument();
}

CPelmApp::~CPelmApp() {
    m_frame.reset();
    m_doc.reset();
}

bool CPelmApp::TakeCommandLine(const LoggerOptions& options) {
    // A chart plotter's depth output outlives any settings file: without the option, the
    // profile's "NMEA Depth/Target" (HOST:PORT) names it.
    std::optional<NmeaDepthTarget> nmeaDepth = options.nmeaDepth;
    const std::string profileTarget =
        Profile().value(QStringLiteral("NMEA Depth/Target")).toString().toStdString();
    if (!nmeaDepth && !profileTarget.empty()) {
        nmeaDepth = ParseNmeaDepthTarget(profileTarget);
        if (!nmeaDepth) {
            m_ui.ShowMessage("The profile's NMEA Depth/Target \"" + profileTarget +
                             "\" is not HOST:PORT with an IPv4 address; no depth goes to a "
                             "chart plotter.");
        }
    }
    if (nmeaDepth && !m_doc->OpenNmeaDepth(*nmeaDepth)) return false;
    // Logging is on before the ports the options name can bring a line.
    if (!options.logFile.empty()) {
        if (!m_doc->OpenLog(options.logFile)) return false;
        m_doc->OnLogging();
    }
    if (SurveySetup setup = m_doc->Setup(); options.ApplyTo(setup)) m_doc->TakeSetup(setup);
    return true;
}

}  // namespace pelm
