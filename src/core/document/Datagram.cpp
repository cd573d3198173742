#include "document/PelmDoc.h"
#include "system/UserInterface.h"

namespace pelm {

void CPelmDoc::CreateDgramSocket(int port) {
    std::lock_guard socketLock(m_socketLock);
    m_pDgramSocket.reset();
    if (port == 0) return;
    m_pDgramSocket = m_network.NewSocket();
    if (!m_pDgramSocket || !m_pDgramSocket->Create()) ++m_nSocketErrors;
    if (!m_pDgramSocket || !m_pDgramSocket->EnableBroadcast()) ++m_nSocketErrors;
    if (m_nSocketErrors > 0) {
        m_ui.MessageBox("Datagram socket failed");
        m_nSocketPort = 0;
    } else {
        m_nSocketPort = port;
    }
}

void CPelmDoc::SendDatagram(const std::string& text) {
    std::lock_guard socketLock(m_socketLock);
    if (m_nSocketPort == 0 || m_nSocketErrors != 0 || !m_pDgramSocket) return;
    if (!m_pDgramSocket->SendTo(text, m_strDgramAddress, m_nSocketPort)) m_ui.Beep(BeepKind::Hand);
}

}  // namespace pelm
