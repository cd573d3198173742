#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "document/SurveyStatus.h"

namespace pelm {

class CPelmDoc;

// No depth for this long, or no fix for this long, and the instrument counts as stale.
constexpr std::uint32_t kDepthStaleMs = 2000;
constexpr std::uint32_t kFixStaleMs = 5000;
// Less free space than this where the log is written, and the surveyor is warned.
constexpr std::uintmax_t kLowDiskBytes = 100ull * 1024 * 1024;

// One line of the status panel and whether it needs the surveyor's eye.
struct StatusLine {
    std::string text;
    bool alarm = false;
};

// The status at a glance: each instrument, and the log.
struct StatusReport {
    StatusLine sounder;
    StatusLine gps;
    StatusLine log;
};

// An age as the status writes it: "0.3 s", "9.9 s", then whole seconds, "12 s".
std::string SecondsText(std::uint32_t ms);

// Why a port's lines were refused: "120 refused — fix quality 1 below Min QA 2", each reason
// with its count where there are several ("3 refused — 2 bad checksum; 1 too long"); empty
// while none was.
std::string RefusalSummary(const PortTally& tally);

// Builds the report from the document; remembers when logging began, for its elapsed time.
// Call on the user-interface thread, without holding the document lock.
class StatusReporter {
  public:
    StatusReport Report(CPelmDoc& doc);

  private:
    std::optional<std::uint32_t> m_loggingSince;
};

}  // namespace pelm
