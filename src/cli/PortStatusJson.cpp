/*
 * Formats a port's tally as one flat JSON line, and passes such lines to a writer when a port's
 * refusal count changes. PortStatusFeed::Poll snapshots the document and compares each port's
 * Refused() with the count last told. It formats only the ports that changed and writes them
 * together, at most once a second.
 */
#include "PortStatusJson.h"

#include <vector>

#include "document/PelmDoc.h"
#include "shell/StatusReport.h"

namespace pelm {

namespace {

// The JSON names of the reasons, in the order of Refusal.
constexpr const char* kReasonNames[kRefusalKinds] = {"does_not_parse", "bad_checksum",
                                                     "below_min_qa", "outside_limits", "too_long"};

// Each field opens with its own comma, so it must follow an object that already holds a field, as
// the port name does.
std::string Field(const char* name, long value) {
    return ",\"" + std::string(name) + "\":" + std::to_string(value);
}

}  // namespace

std::string PortStatusJson(const std::string& port, int number, const PortTally& tally) {
    std::string json = "{\"type\":\"status\",\"port\":\"" + port + "\"";
    json += Field("com", number);
    json += Field("lines", tally.lines);
    json += Field("accepted", tally.accepted);
    json += Field("refused", tally.Refused());
    for (int k = 0; k < kRefusalKinds; ++k) {
        json += Field(kReasonNames[k], tally.RefusedFor(static_cast<Refusal>(k)));
    }
    json += Field("bad_checksums", tally.badChecksums);
    // The reasons' words come from the logger itself: no quote or backslash to escape.
    json += ",\"summary\":\"" + RefusalSummary(tally) + "\"}";
    return json;
}

void PortStatusFeed::Poll(CPelmDoc& doc) {
    const auto now = std::chrono::steady_clock::now();
    // The quiet second returns before the snapshot; a change seen then waits, since the remembered
    // counts move only when told.
    if (now - m_lastTold < std::chrono::seconds(1)) return;
    std::vector<std::string> lines;
    const DocSnapshot ports = doc.Snapshot();
    const PortTally& echo = ports.status.echo;
    const PortTally& gps = ports.status.gps;
    if (echo.Refused() != m_echoRefused) {
        lines.push_back(PortStatusJson("sounder", ports.sounder.number, echo));
        m_echoRefused = echo.Refused();
    }
    if (gps.Refused() != m_gpsRefused) {
        lines.push_back(PortStatusJson("gps", ports.gps.number, gps));
        m_gpsRefused = gps.Refused();
    }
    if (lines.empty()) return;
    m_lastTold = now;
    for (const std::string& line : lines) m_write(line + "\n");
}

}  // namespace pelm
