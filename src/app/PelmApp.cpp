#include "PelmApp.h"

#include <QStringList>

#include "MainFrame.h"
#include "comms/PortMap.h"
#include "document/PelmDoc.h"
#include "posix/PosixLogFile.h"
#include "posix/PosixSerialDevice.h"

namespace pelm {

CPelmApp::CPelmApp(UserInterface& ui, Clock& clock, DatagramNetwork& network,
                   const AppOptions& options)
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
    if (!options.dgramAddress.empty()) m_doc->m_dgram.m_strDgramAddress = options.dgramAddress;
    m_frame = std::make_unique<CMainFrame>(*m_doc, ui);
    m_doc->OnNewDocument();
}

CPelmApp::~CPelmApp() {
    m_frame.reset();
    m_doc.reset();
}

bool ParseAppOptions(const QStringList& args, AppOptions& options, QString& error) {
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QStringLiteral("--dgram-address") && i + 1 < args.size()) {
            options.dgramAddress = args[++i].toStdString();
        } else if (arg == QStringLiteral("--port") && i + 1 < args.size() &&
                   SetPortDevicePathFromOption(args[i + 1].toStdString())) {
            ++i;
        } else if (!arg.startsWith(QLatin1Char('-')) && options.settingsFile.isEmpty()) {
            options.settingsFile = arg;
        } else {
            error = QStringLiteral(
                        "Unknown or incomplete option \"%1\".\n"
                        "Usage: pelmlog [--dgram-address ADDRESS] [--port N=DEVICE]... "
                        "[SETTINGS.dlt]")
                        .arg(arg);
            return false;
        }
    }
    return true;
}

}  // namespace pelm
