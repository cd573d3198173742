#include "document/PelmDoc.h"
#include "system/UserInterface.h"

namespace pelm {

void CPelmDoc::OnGpsParser() {
    PositionSettings edited;
    {
        auto lock = Lock();
        edited = m_parser;
    }
    // The readers go on with the old layout while the surveyor edits; a cancelled dialog or
    // one refused on a check leaves the logger as it was.
    if (!m_ui.RunParserDialog(edited)) return;
    edited.Derive();
    auto lock = Lock();
    m_parser = edited;
}

void CPelmDoc::OnSounderProperties() {
    SounderSettings edited;
    int socketPort = 0;
    {
        auto lock = Lock();
        edited = m_sounder;
        socketPort = m_dgram.m_nSocketPort;
    }
    if (!m_ui.RunSounderDialog(edited, socketPort)) return;
    {
        auto lock = Lock();
        m_sounder = edited;
    }
    CreateDgramSocket(socketPort);
}

}  // namespace pelm
