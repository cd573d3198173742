#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "parse/DepthParsers.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// Reads the line in the selected sounder format into the document's depth fields. Values a
// native scan converted before it gave up stay in their fields.
bool ReadSounderLine(CPelmDoc& doc, const std::string& line) {
    switch (doc.m_sounder.m_sounderFormat) {
        case 0: {
            const NativeReading r = ParseNative(line);
            if (r.converted >= 1) doc.m_sounderIndex = r.sounderIndex;
            if (r.converted >= 2) doc.m_depth = r.depth;
            if (r.converted >= 3) doc.m_sounderAux = r.sounderAux;
            if (r.converted >= 7) doc.m_qa = r.qa;
            if (r.converted >= 8) doc.m_sounderStatus = r.sounderStatus;
            return r.ok();
        }
        case 1: {
            const DepthReading r = ParseNmeaDepth(line);
            if (r.ok) doc.m_depth = r.depth;
            return r.ok;
        }
        case 2: {
            const OdomReading r = ParseOdom(line);
            doc.m_qa = r.qa;
            if (r.ok) doc.m_depth = r.depth;
            return r.ok;
        }
        case 3: {
            const DepthReading r = ParseDeso(line);
            if (r.ok) doc.m_depth = r.depth;
            return r.ok;
        }
        case 4: {
            const DepthReading r = ParseAscii(line);
            if (r.ok) doc.m_depth = r.depth;
            return r.ok;
        }
        default:
            return false;
    }
}

// Whole milliseconds toward zero, held to the int range so that a depth or sound velocity
// out of all reason gives a meaningless stamp rather than undefined behaviour.
std::int64_t WholeMilliseconds(double milliseconds) {
    if (std::isnan(milliseconds)) return 0;
    if (milliseconds >= INT_MAX) return INT_MAX;
    if (milliseconds <= INT_MIN) return INT_MIN;
    return static_cast<std::int64_t>(milliseconds);
}

// The tick at which the sounding was taken: the line's arrival, less its transmission at 9600
// baud (about 1.04 ms a character), less the one-way travel of the sound. The tick count wraps
// at 32 bits and the stamp wraps with it.
int LatencyStamp(std::uint32_t arrival, std::size_t length, double depth, int soundVelocity) {
    const auto transmission = static_cast<std::uint32_t>(length * 100 / 96);
    const auto travel = static_cast<std::uint32_t>(
        WholeMilliseconds(depth * 1000.0 / static_cast<double>(soundVelocity)));
    return static_cast<int>(arrival - transmission - travel);
}

// Room for any finite double in "%5.2f" (at most 309 digits, sign, point and two decimals).
constexpr std::size_t kRealRoom = 320;

std::string SoundingDatagramText(const CPelmDoc& doc, int stamp) {
    char text[6 * kRealRoom];
    const int size =
        std::snprintf(text, sizeof text, "%d %5.2f %3.0f %3.0f %5.2f %4.1f %d %d %d",
                      doc.m_sounderIndex, doc.m_depth, doc.m_pitch, doc.m_roll, doc.m_heave,
                      doc.m_sounderAux, doc.m_qa, doc.m_sounderStatus, stamp);
    return size > 0 ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

void CPelmDoc::OnDepthString(const std::string& line) {
    // Beeps reach the surveyor once the document is free again.
    bool sendRefused = false;
    bool debugBeep = false;
    {
        auto lock = Lock();
        m_depthHandlerIdle = false;
        [&] {
            if (line.empty()) return;

            // A position sentence passed through by the sounder; an empty start ID is found at
            // position 0, so without one no sounder line is taken for a position.
            const std::size_t startAt = line.find(m_parser.m_startId);
            if (startAt != std::string::npos && startAt > 0) {
                const int code = ParsePosition(line);
                TallyPositionResult(m_status.echo, code);
                if (m_positionTimeout < 0) m_positionText = kPositionTimedOut;
                if (m_debug) ShowParseResult(code, line);
                return;
            }

            m_qa = 100;
            // The sounder's depths assume 1500 m/s. A depth that is no finite number after
            // rescaling ("nan", "inf", beyond the double range) is refused like any bad line:
            // it has no place in the echogram, the record or the datagram.
            const bool read = ReadSounderLine(*this, line);
            if (read) m_depth = m_depth * m_sounder.m_soundVelocity / 1500.0;
            if (!read || !std::isfinite(m_depth)) {
                m_heave = 0.0;
                m_depth = 0.0;
                m_status.echo.Refuse(Refusal::DoesNotParse, "does not parse");
                return;
            }

            const int stamp = m_sounder.m_latencyAdjust
                                  ? LatencyStamp(m_sounderPort.m_lastLineTick.load(), line.size(),
                                                 m_depth, m_sounder.m_soundVelocity)
                                  : 0;
            // The datagram goes out first, so listeners follow the sounding without waiting for
            // the record and the log.
            sendRefused = !TrySendDatagram(SoundingDatagramText(*this, stamp));
            if (!TrySendNmeaDepth(m_depth)) sendRefused = true;

            if (m_debug) {
                m_depthText = line;
                debugBeep = true;
            } else if (m_textMode == 1) {
                char text[kRealRoom + 32];
                std::snprintf(text, sizeof text, "Depth %5.2f QA %d", m_depth, m_qa);
                m_depthText = text;
            } else if (m_textMode == 2) {
                char text[2 * kRealRoom + 32];
                std::snprintf(text, sizeof text, "Pitch %3.0f Roll %3.0f (%d)", m_pitch, m_roll,
                              m_sounderStatus);
                m_depthText = text;
            }

            const UtcTime now = m_clock.UtcNow();
            m_pRecord->SetDepth(m_depth, m_pitch, m_roll, m_heave, m_qa, now);
            Reading sounding{Reading::Kind::Sounding, now};
            sounding.depth = m_depth;
            sounding.heave = m_heave;
            sounding.pitch = m_pitch;
            sounding.roll = m_roll;
            sounding.qa = m_qa;
            ReadingAccepted(sounding);
            if (m_bLogging && AppendRecordToLog()) ++m_nDepthCount;
            m_depthTimeout = 500;
            UpdateAllViews(kHintDepth);
        }();
        m_depthHandlerIdle = true;
    }
    if (sendRefused) m_ui.Beep(BeepKind::Hand);
    if (debugBeep) m_ui.Beep(BeepKind::Ok);
}

}  // namespace pelm
