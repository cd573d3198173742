#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "lines/LineLogger.h"

namespace pelm {

class CPelmDoc;

// One line of JSON for the active survey line, e.g. {"type":"line","line":"L03","number":3,
// "lines":10,"state":"on line","logging":true,"xte":-1.24,"to_end":245.3,"along":154.7,
// "length":400.0,"speed_along":2.01,"heading_error":-3.1,"runs":4,"done":2}: xte positive
// right of the line the way it is run, distances in metres, speed in metres a second, the
// heading error in degrees; the figures are left out before the first fix (and the speed and
// heading error before a course is known).
std::string LineStatusJson(const LineStatus& status);

// The line's part of the live view: "L03 on line XTE 1.2 m R, 245 m to end, run 4 logging".
std::string LineStatusText(const LineStatus& status);

// Tells of the active line at once when its line, state or run changes, and otherwise at most
// once a second while its figures change.
class LineStatusFeed {
  public:
    explicit LineStatusFeed(std::function<void(const std::string& line)> write)
        : m_write(std::move(write)) {}
    // Reads the document's snapshot; call from the main loop.
    void Poll(CPelmDoc& doc);

  private:
    std::function<void(const std::string&)> m_write;
    std::string m_toldKey;
    std::string m_toldJson;
    std::chrono::steady_clock::time_point m_lastTold{};
};

}  // namespace pelm
