#include "document/PelmDoc.h"
#include "system/UserInterface.h"

namespace pelm {

void CPelmDoc::CreateDgramSocket(int port) {
    bool failed = false;
    {
        // A send under way on the reader thread finishes with the old socket first.
        auto lock = Lock();
        failed = CreateDgramSocketLocked(port);
    }
    // The message waits for the surveyor; the reader must not wait for the socket meanwhile.
    if (failed) m_ui.ShowMessage("Datagram socket failed");
}

bool CPelmDoc::CreateDgramSocketLocked(int port) {
    m_pDgramSocket.reset();
    if (port == 0) return false;
    m_pDgramSocket = m_network.NewSocket();
    if (!m_pDgramSocket || !m_pDgramSocket->Create()) ++m_nSocketErrors;
    if (!m_pDgramSocket || !m_pDgramSocket->EnableBroadcast()) ++m_nSocketErrors;
    // One failure keeps datagram output off for the rest of the run.
    const bool failed = m_nSocketErrors > 0;
    m_dgram.m_nSocketPort = failed ? 0 : port;
    return failed;
}

void CPelmDoc::SetDatagramAddress(const std::string& address) {
    auto lock = Lock();
    m_dgram.m_strDgramAddress = address;
}

bool CPelmDoc::TrySendDatagram(std::string_view text) {
    if (m_dgram.m_nSocketPort == 0 || m_nSocketErrors != 0 || !m_pDgramSocket) return true;
    return m_pDgramSocket->SendTo(text, m_dgram.m_strDgramAddress, m_dgram.m_nSocketPort);
}

void CPelmDoc::SendDatagram(const std::string& text) {
    bool sent = false;
    {
        auto lock = Lock();
        sent = TrySendDatagram(text);
    }
    if (!sent) m_ui.Beep(BeepKind::Hand);
}

bool CPelmDoc::OpenNmeaDepth(const NmeaDepthTarget& target) {
    std::unique_ptr<DatagramSocket> socket = m_network.NewSocket();
    // A plotter may listen on the boat network's broadcast address.
    const bool made = socket && socket->Create() && socket->EnableBroadcast();
    {
        auto lock = Lock();
        m_pNmeaSocket = made ? std::move(socket) : nullptr;
        m_nmeaDepth = made ? target : NmeaDepthTarget{};
    }
    if (!made) m_ui.ShowMessage("NMEA depth socket failed");
    return made;
}

bool CPelmDoc::TrySendNmeaDepth(double depth) {
    // Below the transducer there is no negative depth for a plotter to show.
    if (!m_pNmeaSocket || m_nmeaDepth.port == 0 || !(depth >= 0.0)) return true;
    const bool dpt =
        m_pNmeaSocket->SendTo(DptSentence(depth), m_nmeaDepth.address, m_nmeaDepth.port);
    const bool dbt =
        m_pNmeaSocket->SendTo(DbtSentence(depth), m_nmeaDepth.address, m_nmeaDepth.port);
    return dpt && dbt;
}

}  // namespace pelm
