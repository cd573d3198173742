#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/StatusReport.h"

namespace pelm {

class CPelmDoc;
class WebFrames;

// What the status page and /status.json show, read from the document's snapshot: the depth and
// its age, the position and fix quality, each port's counts and status line, the log, the
// active survey line and the alarms. Published to the page twice a second from the main
// loop; the document's lock is held only while its snapshot is copied.
class WebPublisher {
  public:
    // Twice a second: the depth and its age stay current at a glance, and a page following
    // the logger costs it no more than a few per cent of its CPU time.
    static constexpr std::chrono::milliseconds kPeriod{500};
    // The main loop wakes on a grid of 100 ms or 500 ms, each wake a little late or not: a wake
    // this much short of a period after a late one is still taken as a period on.
    static constexpr std::chrono::milliseconds kSlack{50};

    // Publishes when a period, less the slack, has passed since the last time.
    void Poll(CPelmDoc& doc, WebFrames& frames);

  private:
    StatusReporter m_reporter;
    std::chrono::steady_clock::time_point m_last{};
    std::optional<std::uint32_t> m_loggingSince;
    std::uint32_t m_lastDepthTick = 0;
    std::uint32_t m_session = 0;
    std::uint64_t m_serial = 0;
};

}  // namespace pelm
