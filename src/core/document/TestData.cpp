#include <cmath>
#include <cstdio>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "system/Clock.h"

namespace pelm {

namespace {

// The corners of a 10 by 10 square and its centre, in the multi-part sentence layout.
constexpr const char* kSquareLines[] = {
    "37=10.0 38=10.0 37=1.0", "37=20.0 38=10.0 37=2.0", "37=20.0 38=20.0 37=3.0",
    "37=10.0 38=20.0 37=4.0", "37=15.0 38=15.0 37=5.0",
};

}  // namespace

std::string CPelmDoc::MakeTestDepthLine() {
    const double quarterPi = std::atan(1.0);
    const double depth = 2.5 + 2.0 * std::sin(quarterPi * (m_tickCount % 800) / 100.0);
    char line[96];
    std::snprintf(line, sizeof line, "1 %.2f 0.0 0.0 0.0 12.5 100 24", depth);
    // The latency stamp of this simulated sounding refers to the moment it was made.
    m_sounderPort.m_lastLineTick = m_clock.TickCount();
    return line;
}

void CPelmDoc::OnTestData() {
    Beeps beeps;
    {
        auto lock = Lock();
        TakeTestFixes(beeps);
        UpdateAllViews(kHintPosition);
        m_testData = !m_testData;
    }
    Sound(beeps);
}

void CPelmDoc::TakeTestFixes(Beeps& beeps) {
    ClearPointsLocked();
    if (m_parser.m_multiPart) {
        for (const char* line : kSquareLines) TakePosition(line, beeps);
    } else {
        // A spiral of fixes close to 0 N 0 W, each carrying the depth i.
        for (int i = 0; i < 40; ++i) {
            m_depth = i;
            char line[128];
            std::snprintf(line, sizeof line,
                          "$GPGGA,1234.12,%.2f,N,%.2f,W,2,04,0.0,1.0,M,%.2f,m,0.0,123*AA",
                          std::sin(i) * i / 100.0, std::cos(i) * i / 100.0, static_cast<double>(i));
            TakePosition(line, beeps);
        }
    }
}

}  // namespace pelm
