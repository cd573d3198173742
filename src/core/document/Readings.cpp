#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "parse/NumberText.h"
#include "parse/PositionParser.h"
#include "parse/PositionParts.h"
#include "parse/SounderFormats.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

// Not a result of the position parser: the line never reached it.
constexpr int kNotParsed = -1;
// Ticks of silence before the position counts as timed out.
constexpr int kPositionTimeoutTicks = 500;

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

// Room for the datagram: five reals, four integers (eleven characters at most) and the eight
// spaces between them.
constexpr std::size_t kDatagramRoom = 5 * kFixedRoom + 4 * 11 + 8;

// "%d %5.2f %3.0f %3.0f %5.2f %4.1f %d %d %d" filled with the sounding and what the sounder's
// own scan read beside it, as the C library fills it; its end in text.
char* PutSoundingDatagram(char* text, const Reading& s, const DocumentState& scan, int stamp) {
    char* p = text;
    p = PutInt(p, scan.m_sounderIndex, 0);
    *p++ = ' ';
    p = PutFixed(p, s.depth, 5, 2);
    *p++ = ' ';
    p = PutFixed(p, s.pitch, 3, 0);
    *p++ = ' ';
    p = PutFixed(p, s.roll, 3, 0);
    *p++ = ' ';
    p = PutFixed(p, s.heave, 5, 2);
    *p++ = ' ';
    p = PutFixed(p, scan.m_sounderAux, 4, 1);
    *p++ = ' ';
    p = PutInt(p, s.qa, 0);
    *p++ = ' ';
    p = PutInt(p, scan.m_sounderStatus, 0);
    *p++ = ' ';
    return PutInt(p, stamp, 0);
}

char* PutText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

bool CPelmDoc::TakeLine(PortTally& tally, CComms& port, const std::string& line) {
    const long overlong = port.TakeOverlongLines();
    if (overlong > 0) {
        tally.lines += overlong;
        tally.Refuse(Refusal::TooLong, "longer than " + std::to_string(kLineBufferSize) + " bytes",
                     overlong);
    }
    if (line.empty()) return true;
    ++tally.lines;
    if (NmeaChecksumGood(line)) return true;
    ++tally.badChecksums;
    if (!m_refuseBadChecksums) return true;
    tally.Refuse(Refusal::BadChecksum, "bad checksum");
    return false;
}

void CPelmDoc::Sound(const Beeps& beeps) {
    if (beeps.sendRefused) m_ui.Beep(BeepKind::Hand);
    if (beeps.debug) m_ui.Beep(BeepKind::Ok);
    for (int i = 0; i < beeps.fixes; ++i) m_ui.Beep(BeepKind::Exclamation);
}

void CPelmDoc::OnSounderLine(const std::string& line) {
    Beeps beeps;
    bool syncDue = false;
    {
        auto lock = Lock();
        if (!m_depthHandlerIdle) return;
        beeps = TakeSounderLine(line);
        syncDue = m_logSyncDue;
    }
    // The sounding's beeps and the log's sync come once the document is free again.
    Sound(beeps);
    if (syncDue) SyncLog();
}

CPelmDoc::Beeps CPelmDoc::TakeSounderLine(const std::string& line) {
    if (!TakeLine(m_status.echo, m_sounderPort, line)) {
        // Refused as a sounding that does not parse.
        m_heave = 0.0;
        m_depth = 0.0;
        return {};
    }
    return TakeDepthString(line);
}

void CPelmDoc::OnGpsLine(std::string line) {
    Beeps beeps;
    bool syncDue = false;
    {
        auto lock = Lock();
        beeps = TakeGpsLine(std::move(line));
        m_gpsHandlerIdle = true;
        syncDue = m_logSyncDue;
    }
    CloseEndedRunLog();
    Sound(beeps);
    if (syncDue) SyncLog();
}

CPelmDoc::Beeps CPelmDoc::TakeGpsLine(std::string line) {
    Beeps beeps;
    int result = 0;
    if (!TakeLine(m_status.gps, m_gpsPort, line)) {
        result = kNotParsed;
    } else if (!line.empty()) {
        if (m_parser.m_multiPart) line = JoinPositionParts(m_partBuffer, line);
        result = TakePosition(line, beeps);
        // The first parts of a multi-part sentence are neither taken nor refused.
        if (!line.empty()) TallyPositionResult(m_status.gps, result);
        if (result == 0) m_status.fix = ReadFixDetails(line);
    }
    if (!m_parser.m_multiPart && m_positionTimeout < 0) m_positionText = kPositionTimedOut;
    if (m_debug) ShowParseResultLocked(result, line);
    return beeps;
}

void CPelmDoc::OnDepthString(const std::string& line) {
    Beeps beeps;
    {
        auto lock = Lock();
        beeps = TakeDepthString(line);
    }
    Sound(beeps);
}

CPelmDoc::Beeps CPelmDoc::TakeDepthString(const std::string& line) {
    Beeps beeps;
    m_depthHandlerIdle = false;
    if (!line.empty() && !PassedThroughAsPosition(line, beeps)) beeps = TakeDepthLine(line);
    m_depthHandlerIdle = true;
    return beeps;
}

bool CPelmDoc::PassedThroughAsPosition(const std::string& line, Beeps& beeps) {
    // An empty start ID is found at position 0, so without one no sounder line is taken for a
    // position.
    const std::size_t startAt = line.find(m_parser.m_startId);
    if (startAt == std::string::npos || startAt == 0) return false;
    const int code = TakePosition(line, beeps);
    TallyPositionResult(m_status.echo, code);
    if (m_positionTimeout < 0) m_positionText = kPositionTimedOut;
    if (m_debug) ShowParseResultLocked(code, line);
    return true;
}

CPelmDoc::Beeps CPelmDoc::TakeDepthLine(const std::string& line) {
    m_qa = 100;
    const Sounding sounding = ReadSounding(m_sounder, line);
    // What a native scan read stays, also from a line that gives no depth.
    if (sounding.sounderIndex) m_sounderIndex = *sounding.sounderIndex;
    if (sounding.sounderAux) m_sounderAux = *sounding.sounderAux;
    if (sounding.qa) m_qa = *sounding.qa;
    if (sounding.sounderStatus) m_sounderStatus = *sounding.sounderStatus;
    if (!sounding.ok) {
        m_heave = 0.0;
        m_depth = 0.0;
        m_status.echo.Refuse(Refusal::DoesNotParse, "does not parse");
        return {};
    }
    m_depth = sounding.depth;
    // The sounding as taken, made once: the datagram, the NMEA depth, the texts, the record and
    // the listeners all read this one value.
    Reading taken{Reading::Kind::Sounding, m_clock.UtcNow()};
    taken.depth = m_depth;
    taken.heave = m_heave;
    taken.pitch = m_pitch;
    taken.roll = m_roll;
    taken.qa = m_qa;

    Beeps beeps;
    const int stamp = m_sounder.m_latencyAdjust
                          ? LatencyStamp(m_sounderPort.m_lastLineTick.load(), line.size(),
                                         taken.depth, m_sounder.m_soundVelocity)
                          : 0;
    // The datagram goes out first, so listeners follow the sounding without waiting for the
    // record and the log.
    char datagram[kDatagramRoom];
    const char* const datagramEnd = PutSoundingDatagram(datagram, taken, *this, stamp);
    beeps.sendRefused = !TrySendDatagram(
        std::string_view(datagram, static_cast<std::size_t>(datagramEnd - datagram)));
    if (!TrySendNmeaDepth(taken.depth)) beeps.sendRefused = true;
    beeps.debug = ShowDepthText(line, taken);
    LogSounding(taken);
    return beeps;
}

bool CPelmDoc::ShowDepthText(const std::string& line, const Reading& sounding) {
    if (m_debug) {
        m_depthText = line;
        return true;
    }
    // "Depth %5.2f QA %d" and "Pitch %3.0f Roll %3.0f (%d)" as the C library fills them,
    // written over the last text so that its room is reused.
    char text[2 * kFixedRoom + 64];
    char* p = text;
    if (m_textMode == 1) {
        p = PutText(p, "Depth ");
        p = PutFixed(p, sounding.depth, 5, 2);
        p = PutText(p, " QA ");
        p = PutInt(p, sounding.qa, 0);
    } else if (m_textMode == 2) {
        p = PutText(p, "Pitch ");
        p = PutFixed(p, sounding.pitch, 3, 0);
        p = PutText(p, " Roll ");
        p = PutFixed(p, sounding.roll, 3, 0);
        p = PutText(p, " (");
        p = PutInt(p, m_sounderStatus, 0);
        p = PutText(p, ")");
    } else {
        return false;
    }
    m_depthText.assign(text, p);
    return false;
}

void CPelmDoc::LogSounding(const Reading& sounding) {
    m_pRecord->SetDepth(sounding.depth, sounding.pitch, sounding.roll, sounding.heave, sounding.qa,
                        sounding.time);
    ReadingAccepted(sounding);
    if (m_bLogging && AppendRecordToLog()) {
        ++m_nDepthCount;
        m_lines.CountSoundingLogged();
    }
    m_depthTimeout = 500;
    UpdateAllViews(kHintDepth);
}

int CPelmDoc::ParsePosition(const std::string& line) {
    Beeps beeps;
    int code = 0;
    {
        auto lock = Lock();
        code = TakePosition(line, beeps);
    }
    CloseEndedRunLog();
    Sound(beeps);
    return code;
}

int CPelmDoc::TakePosition(const std::string& line, Beeps& beeps) {
    const FixResult fix = ReadFix(m_parser, line);
    if (fix.code == kQaValueFail) m_refusedQuality = fix.qa;
    if (fix.code != kFixAccepted) return fix.code;

    const UtcTime now = m_clock.UtcNow();
    m_pRecord->SetPosition(fix.x, fix.y, fix.z, m_parser.m_geographic, now);
    Reading reading{Reading::Kind::Fix, now};
    reading.x = fix.x;
    reading.y = fix.y;
    reading.z = fix.z;
    reading.geographic = m_parser.m_geographic;
    reading.qa = fix.qa;
    ReadingAccepted(reading);
    m_pRecord->SetPositionDepth(m_depth);
    if (!m_debug) {
        const LOGRECORD& r = m_pRecord->Record();
        WritePositionText(m_positionText, m_parser.m_positionFormat, r.dX, r.dY, r.fZ, fix.qa);
        ++beeps.fixes;
    }
    AddTrackPoint(m_pRecord->TrackPoint(), m_parser.m_geographic);
    TakeFixForLines(now, fix.x, fix.y);
    if (m_bLogging && AppendRecordToLog()) {
        ++m_nPosCount;
        m_lines.CountFixLogged(UtcMilliseconds(now), {fix.x, fix.y});
    }
    m_positionTimeout = kPositionTimeoutTicks;
    UpdateAllViews(kHintPosition);
    return kFixAccepted;
}

void CPelmDoc::TallyPositionResult(PortTally& tally, int code) const {
    switch (code) {
        case kFixAccepted:
            ++tally.accepted;
            return;
        case kQaValueFail: {
            const std::string quality = "fix quality " + std::to_string(m_refusedQuality);
            tally.Refuse(Refusal::BelowMinQa,
                         m_refusedQuality < m_parser.m_minQa
                             ? quality + " below Min QA " + std::to_string(m_parser.m_minQa)
                             : "no fix (" + quality + ")");
            return;
        }
        case kGpsLimitError:
            tally.Refuse(Refusal::OutsideLimits, "outside the GPS limits");
            return;
        default:
            tally.Refuse(Refusal::DoesNotParse, "does not parse");
    }
}

void CPelmDoc::ShowParseResult(int code, const std::string& line) {
    auto lock = Lock();
    ShowParseResultLocked(code, line);
}

void CPelmDoc::ShowParseResultLocked(int code, const std::string& line) {
    if (code == kFixAccepted) {
        m_positionText = line;
    } else if (const char* refusal = PositionResultText(code)) {
        m_positionText = refusal;
    }
}

}  // namespace pelm
