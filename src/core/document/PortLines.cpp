#include "comms/ReaderThreads.h"
#include "document/PelmDoc.h"

namespace pelm {

namespace {

// Not a result of the position parser: the line never reached it.
constexpr int kNotParsed = -1;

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

void CPelmDoc::OnSounderLine(const std::string& line) {
    auto lock = Lock();
    if (!m_depthHandlerIdle) return;
    if (TakeLine(m_status.echo, m_sounderPort, line)) {
        OnDepthString(line);
        return;
    }
    // Refused as a sounding that does not parse.
    m_heave = 0.0;
    m_depth = 0.0;
}

void CPelmDoc::OnGpsLine(std::string line) {
    auto lock = Lock();
    int result = 0;
    if (!TakeLine(m_status.gps, m_gpsPort, line)) {
        result = kNotParsed;
    } else if (!line.empty()) {
        if (m_parser.m_multiPart) line = JoinPositionParts(m_partBuffer, line);
        result = ParsePosition(line);
        // The first parts of a multi-part sentence are neither taken nor refused.
        if (!line.empty()) TallyPositionResult(m_status.gps, result);
        if (result == 0) m_status.fix = ReadFixDetails(line);
    }
    if (!m_parser.m_multiPart && m_positionTimeout < 0) m_positionText = kPositionTimedOut;
    if (m_debug) ShowParseResult(result, line);
}

}  // namespace pelm
