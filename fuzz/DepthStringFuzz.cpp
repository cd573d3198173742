// The document's whole handling of sounder lines. The first byte sets the sounder up (format,
// latency stamp, sound velocity, text mode, debug); every further line feed ends a line handed
// to the document as the echo reader hands it on. For each line: a position sentence passed
// through sends nothing; any other line sends one sounding datagram exactly when its format's
// parser reads a depth that stays finite once rescaled, and is otherwise refused with depth and
// heave cleared; the datagram has the nine values a listener expects and carries the depth.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzDocument.h"
#include "document/PelmData.h"
#include "parse/DepthParsers.h"
#include "support/DocTestPeer.h"

namespace {

using pelm::fuzz::Check;

constexpr int kVelocities[] = {1500, 1463, 0, 2147483647};
// A format number outside the sounder dialog's list, as a settings file may hold.
constexpr int kUnlistedFormat = 7;

struct Expected {
    bool read = false;
    double depth = 0.0;
};

// What the chosen format's parser makes of the line on its own.
Expected ParserReading(int format, const std::string& line) {
    switch (format) {
        case 0: {
            const pelm::NativeReading r = pelm::ParseNative(line);
            return {r.ok(), r.depth};
        }
        case 1: {
            const pelm::DepthReading r = pelm::ParseNmeaDepth(line);
            return {r.ok, r.depth};
        }
        case 2: {
            const pelm::OdomReading r = pelm::ParseOdom(line);
            return {r.ok, r.depth};
        }
        case 3: {
            const pelm::DepthReading r = pelm::ParseDeso(line);
            return {r.ok, r.depth};
        }
        case 4: {
            const pelm::DepthReading r = pelm::ParseAscii(line);
            return {r.ok, r.depth};
        }
        default:
            return {};
    }
}

bool SameReal(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckDatagram(const pelm::fuzz::SentDatagram& sent, double depth) {
    Check(sent.address == "127.0.0.1" && sent.port == 1600, "datagram aimed as set");
    int index = 0;
    int qa = 0;
    int status = 0;
    int stamp = 0;
    double sentDepth = 0;
    double other = 0;
    const int values = std::sscanf(sent.text.c_str(), "%d%lf%lf%lf%lf%lf%d%d%d", &index, &sentDepth,
                                   &other, &other, &other, &other, &qa, &status, &stamp);
    Check(values == 9, "datagram holds nine values");
    // "%5.2f": the depth to the centimetre.
    Check(std::fabs(sentDepth - depth) <= 0.005 + 1e-15 * std::fabs(depth),
          "datagram carries the depth");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t setup = data[0];
    const int choice = setup % 6;
    const int format = choice < 5 ? choice : kUnlistedFormat;
    const int velocity = kVelocities[(setup / 12) % 4];

    pelm::fuzz::FuzzDocument fixture;
    pelm::CPelmDoc& doc = fixture.doc;
    StateOf(doc).m_sounder.m_sounderFormat = format;
    StateOf(doc).m_sounder.m_latencyAdjust = (setup / 6) % 2 != 0;
    StateOf(doc).m_sounder.m_soundVelocity = velocity;
    StateOf(doc).m_textMode = (setup / 48) % 3;
    StateOf(doc).m_debug = setup >= 144;

    for (const std::string& line : pelm::fuzz::InputLines(data + 1, size - 1)) {
        const std::size_t sentBefore = fixture.network.sent.size();
        doc.OnDepthString(line);
        const std::size_t sent = fixture.network.sent.size() - sentBefore;

        Check(StateOf(doc).m_depthHandlerIdle, "handler idle again after each line");
        Check(std::isfinite(StateOf(doc).m_depth), "depth always finite");
        Check(sent <= 1, "at most one datagram a line");
        if (line.empty()) {
            Check(sent == 0, "an empty line sends nothing");
            continue;
        }
        const std::size_t startAt = line.find(StateOf(doc).m_parser.m_startId);
        if (startAt != std::string::npos && startAt > 0) {
            Check(sent == 0, "a position sentence sends no sounding");
            continue;
        }

        const Expected parsed = ParserReading(format, line);
        const double scaled = parsed.depth * velocity / 1500.0;
        const bool accepted = parsed.read && std::isfinite(scaled);
        Check((sent == 1) == accepted, "a sounding exactly when the parser reads a finite depth");
        if (!accepted) {
            Check(StateOf(doc).m_depth == 0.0 && StateOf(doc).m_heave == 0.0,
                  "a refused line clears depth, heave");
            continue;
        }
        Check(SameReal(StateOf(doc).m_depth, scaled), "depth rescaled to the sound velocity");
        CheckDatagram(fixture.network.sent.back(), StateOf(doc).m_depth);
        const pelm::LOGRECORD& record = StateOf(doc).m_pRecord->Record();
        Check(record.bType == pelm::REC_DEPTH && StateOf(doc).m_pRecord->IsValid(),
              "an accepted line fills a valid depth record");
        if (!StateOf(doc).m_debug && StateOf(doc).m_textMode == 1) {
            Check(StateOf(doc).m_depthText.rfind("Depth ", 0) == 0, "depth text in depth mode");
        }
    }
    return 0;
}
