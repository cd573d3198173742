#include "comms/ReaderThreads.h"

#include <chrono>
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

// How long a silent GPS lets its reader sleep: while nothing it shows can change, at most a
// second; a frame tick while debug mode shows each empty poll or the time-out needs showing.
// The time-out counts frame ticks, which run at 25 ms during a replay.
int GpsIdleWakeMs(const CPelmDoc& doc) {
    if (doc.m_debug) return kFrameTickMs;
    if (doc.m_parser.m_multiPart) return kLongestGpsSleepMs;
    if (doc.m_positionTimeout >= 0) {
        const long untilTimeOut = (doc.m_positionTimeout + 1L) * kReplayTickMs;
        return untilTimeOut < kLongestGpsSleepMs ? static_cast<int>(untilTimeOut)
                                                 : kLongestGpsSleepMs;
    }
    return doc.m_positionText == kPositionTimedOut ? kLongestGpsSleepMs : kFrameTickMs;
}

}  // namespace

std::string JoinPositionParts(std::string& partBuffer, const std::string& line) {
    if (line.size() <= 2) return line;
    switch (line[1]) {
        case '7':
            partBuffer = line;
            return {};
        case '8':
            partBuffer += " " + line + " ";
            return {};
        case '9':
            return partBuffer + line;
        default:
            return line;
    }
}

int EchoReaderThread(CPelmDoc* doc) {
    if (doc == nullptr) return 1;
    CComms& port = doc->m_sounderPort;
    while (port.IsOpen()) {
        port.WaitForLine();
        doc->OnSounderLine(port.ReadLine());
        doc->SyncLogIfDue();
    }
    auto lock = doc->Lock();
    doc->m_qa = 0;
    doc->m_heave = 0.0;
    doc->m_pitch = 0.0;
    doc->m_tickCount = 0;
    doc->m_roll = 0.0;
    doc->m_depth = 0.0;
    doc->m_samplePeriod = 4;
    doc->m_sounderStatus = 0;
    doc->m_textMode = 1;
    return 0;
}

int GpsReaderThread(CPelmDoc* doc) {
    if (doc == nullptr) return 1;
    CComms& port = doc->m_gpsPort;
    Clock& clock = doc->GetClock();
    int idleWakeMs = 0;
    std::uint32_t handedOver = clock.TickCount();
    while (port.IsOpen()) {
        {
            auto lock = doc->Lock();
            if (!doc->m_gpsHandlerIdle) {
                // A connect sets the flag before it starts the reader; wait should it be clear.
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            doc->m_gpsHandlerIdle = false;
            idleWakeMs = GpsIdleWakeMs(*doc);
        }
        // Every sentence read is handled in order while the reader keeps up; after a stall the
        // backlog goes, so the position shown and logged is current.
        if (clock.TickCount() - handedOver > kGpsStallMs) port.DropBacklog();
        port.WaitForLine(idleWakeMs);
        std::string line = port.ReadLine();
        handedOver = clock.TickCount();
        {
            auto lock = doc->Lock();
            doc->OnGpsLine(std::move(line));
            doc->m_gpsHandlerIdle = true;
        }
        doc->SyncLogIfDue();
    }
    return 0;
}

}  // namespace pelm
