// The position parser under every layout of the parser dialog's list. The first byte picks the
// list entry (one past the list stands for an unlisted index, read as "User") and debug mode;
// every further line feed ends a line handed on as the GPS reader hands it on, parts joined for
// the multi-part layout. For each line: the result is one of the parser's seven codes, a line no
// longer than the shortest worth reading is too short, a refused line changes neither the record
// nor the plot, and an accepted fix fills a valid record of the layout's kind, inside the whole
// globe when geographic. The numbers of a sentence are those "%lf" reads from a copy with every
// byte that cannot belong to a number blanked.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzDocument.h"
#include "document/PelmData.h"
#include "parse/PositionNumbers.h"
#include "parse/PositionParts.h"
#include "parse/PositionSettings.h"
#include "support/DocTestPeer.h"

namespace {

using pelm::fuzz::Check;

bool SameReal(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckNumbers(std::string_view line) {
    std::string blanked(line);
    for (char& c : blanked) {
        if (std::string_view("0123456789.+-").find(c) == std::string_view::npos) c = ' ';
    }
    const pelm::PositionNumbers numbers = pelm::ExtractPositionNumbers(line);
    int count = 0;
    const char* at = blanked.c_str();
    double value = 0.0;
    int consumed = 0;
    while (count < pelm::kPositionSlots && std::sscanf(at, "%lf%n", &value, &consumed) == 1) {
        Check(count < numbers.count && SameReal(numbers.values[count], value),
              "sentence numbers as %lf reads them");
        at += consumed;
        ++count;
    }
    Check(numbers.count == count, "as many sentence numbers as %lf reads");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int entry = data[0] % (static_cast<int>(pelm::kPositionPresets.size()) + 1);
    const bool debug = (data[0] & 0x80) != 0;

    pelm::fuzz::FuzzDocument fixture;
    pelm::CPelmDoc& doc = fixture.doc;
    pelm::ApplyPositionPreset(entry, StateOf(doc).m_parser);
    StateOf(doc).m_parser.Derive();
    StateOf(doc).m_debug = debug;
    StateOf(doc).m_depth = 12.5;
    const bool geographic = StateOf(doc).m_parser.m_geographic;

    for (const std::string& received : pelm::fuzz::InputLines(data + 1, size - 1)) {
        CheckNumbers(received);
        const std::string line = StateOf(doc).m_parser.m_multiPart
                                     ? pelm::JoinPositionParts(StateOf(doc).m_partBuffer, received)
                                     : received;
        if (StateOf(doc).m_parser.m_multiPart && received.size() > 2 && received[1] == '9') {
            Check(line.size() >= received.size() &&
                      line.compare(line.size() - received.size(), received.size(), received) == 0,
                  "a last part ends the joined sentence");
        }

        const pelm::LogRecordBytes recordBefore = StateOf(doc).m_pRecord->ToBytes();
        const int pointsBefore = StateOf(doc).m_points.GetSize();
        const std::string textBefore = StateOf(doc).m_positionText;
        const int code = doc.ParsePosition(line);
        Check(code >= 0 && code <= 6, "result is one of the parser's codes");
        Check((code == 1) ==
                  (static_cast<long long>(line.size()) <= StateOf(doc).m_parser.m_minLength),
              "too short exactly when no longer than the shortest sentence");
        if (code != 0) {
            Check(StateOf(doc).m_pRecord->ToBytes() == recordBefore,
                  "a refused line leaves the record");
            Check(StateOf(doc).m_points.GetSize() == pointsBefore,
                  "a refused line leaves the plot");
            Check(StateOf(doc).m_positionText == textBefore,
                  "a refused line leaves the position text");
        } else {
            const pelm::LOGRECORD& record = StateOf(doc).m_pRecord->Record();
            Check(record.bType == (geographic ? pelm::REC_LATLONG : pelm::REC_POSITION),
                  "a fix of the layout's kind");
            Check(StateOf(doc).m_pRecord->IsValid(), "a fix fills a valid record");
            Check(StateOf(doc).m_points.GetSize() >= 1, "a fix is plotted");
            if (geographic) {
                // Whole degrees inside [-180, 180) and [-90, 90) before the hemisphere signs.
                Check(std::fabs(record.dX) < 181.0 && std::fabs(record.dY) < 91.0,
                      "a geographic fix lies on the globe");
            }
            if (!debug)
                Check(!StateOf(doc).m_positionText.empty(), "a fix shows its position text");
        }
        if (debug) doc.ShowParseResult(code, line);
    }
    return 0;
}
