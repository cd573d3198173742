#include "document/PortReaders.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "document/PelmDoc.h"
#include "system/Clock.h"

namespace pelm {

namespace {

constexpr int kFrameTickMs = 100;
constexpr int kReplayTickMs = 25;
constexpr int kLongestGpsSleepMs = 1000;
// Kept from its port longer than this, the GPS reader takes what queued up meanwhile as old.
constexpr std::uint32_t kGpsStallMs = 1000;

}  // namespace

int EchoReaderThread(CPelmDoc* doc) {
    if (doc == nullptr) return 1;
    doc->RunEchoReader();
    return 0;
}

int GpsReaderThread(CPelmDoc* doc) {
    if (doc == nullptr) return 1;
    doc->RunGpsReader();
    return 0;
}

void CPelmDoc::RunEchoReader() {
    CComms& port = m_sounderPort;
    while (port.IsOpen()) {
        port.WaitForLine();
        OnSounderLine(port.ReadLine());
    }
    auto lock = Lock();
    m_qa = 0;
    m_heave = 0.0;
    m_pitch = 0.0;
    m_tickCount = 0;
    m_roll = 0.0;
    m_depth = 0.0;
    m_samplePeriod = 4;
    m_sounderStatus = 0;
    m_textMode = 1;
}

// How long a silent GPS lets its reader sleep: while nothing it shows can change, at most a
// second; a frame tick while debug mode shows each empty poll or the time-out needs showing.
// The time-out counts frame ticks, which run at 25 ms during a replay.
int CPelmDoc::GpsIdleWakeMs() const {
    if (m_debug) return kFrameTickMs;
    if (m_parser.m_multiPart) return kLongestGpsSleepMs;
    if (m_positionTimeout >= 0) {
        const long untilTimeOut = (m_positionTimeout + 1L) * kReplayTickMs;
        return untilTimeOut < kLongestGpsSleepMs ? static_cast<int>(untilTimeOut)
                                                 : kLongestGpsSleepMs;
    }
    return m_positionText == kPositionTimedOut ? kLongestGpsSleepMs : kFrameTickMs;
}

void CPelmDoc::RunGpsReader() {
    CComms& port = m_gpsPort;
    int idleWakeMs = 0;
    std::uint32_t handedOver = m_clock.TickCount();
    while (port.IsOpen()) {
        {
            auto lock = Lock();
            if (!m_gpsHandlerIdle) {
                // A connect sets the flag before it starts the reader; wait should it be clear.
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            m_gpsHandlerIdle = false;
            idleWakeMs = GpsIdleWakeMs();
        }
        // Every sentence read is handled in order while the reader keeps up; after a stall the
        // backlog goes, so the position shown and logged is current.
        if (m_clock.TickCount() - handedOver > kGpsStallMs) port.DropBacklog();
        port.WaitForLine(idleWakeMs);
        std::string line = port.ReadLine();
        handedOver = m_clock.TickCount();
        OnGpsLine(std::move(line));
    }
}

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
    RunEchoReader();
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
