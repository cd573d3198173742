#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "document/SurveyStatus.h"

namespace pelm {

class CPelmDoc;

// One line of JSON for a port's refused lines, e.g. {"type":"status","port":"gps","com":2,
// "lines":200,"accepted":80,"refused":120,...,"summary":"120 refused — fix quality 1 below
// Min QA 2"}: the counts by reason, flat, for programs that follow the logger.
std::string PortStatusJson(const std::string& port, int number, const PortTally& tally);

// Tells of each port whose refusals changed, at most once a second, so a program following
// the survey learns why soundings or fixes stop coming.
class PortStatusFeed {
  public:
    explicit PortStatusFeed(std::function<void(const std::string& line)> write)
        : m_write(std::move(write)) {}
    // Reads the document's counts under its lock; call from the main loop.
    void Poll(CPelmDoc& doc);

  private:
    std::function<void(const std::string&)> m_write;
    long m_echoRefused = 0;
    long m_gpsRefused = 0;
    std::chrono::steady_clock::time_point m_lastTold{};
};

}  // namespace pelm
