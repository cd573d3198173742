#include <system_error>

#include "comms/ReaderThreads.h"
#include "document/PelmDoc.h"

namespace pelm {

void CPelmDoc::StartEchoReaderThread() {
    WaitForEchoReader();
    // A reader for a port that did not open ends at once: run it here, so its resets are in
    // place when the connect command returns.
    if (m_sounderPort.IsOpen()) {
        try {
            m_echoReader = std::thread(EchoReaderThread, this);
            return;
        } catch (const std::system_error&) {
            // Without a reader the port would be open and deaf.
            auto lock = Lock();
            m_sounderPort.Close();
        }
    }
    EchoReaderThread(this);
}

void CPelmDoc::StartGpsReaderThread() {
    WaitForGpsReader();
    if (!m_gpsPort.IsOpen()) return;
    try {
        m_gpsReader = std::thread(GpsReaderThread, this);
    } catch (const std::system_error&) {
        auto lock = Lock();
        m_gpsPort.Close();
    }
}

void CPelmDoc::WaitForEchoReader() {
    if (m_echoReader.joinable()) m_echoReader.join();
}

void CPelmDoc::WaitForGpsReader() {
    if (m_gpsReader.joinable()) m_gpsReader.join();
}

}  // namespace pelm
