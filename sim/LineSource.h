#pragma once

#include <string>
#include <vector>

namespace pelm::sim {

// One line on its way out: its bytes with the line terminator, and its ground-truth record,
// written once the last byte has gone (empty: none). A line without bytes carries only a
// record, such as the note of a dropout.
struct OutgoingLine {
    std::string bytes;
    std::string truth;
};

// What one serial line carries: a simulated instrument or a replayed capture.
class LineSource {
  public:
    virtual ~LineSource() = default;
    // Seconds after the start at which the next lines are due; infinity once there are none.
    virtual double NextDue() const = 0;
    // The lines due now; empty while the instrument is silent.
    virtual std::vector<OutgoingLine> TakeDue() = 0;
    // Soundings, fixes or replayed lines sent so far: what --count counts.
    virtual long Taken() const = 0;
    // Whether lines wait for the one before to be out instead of for their time.
    virtual bool BackToBack() const { return false; }
    // Why no more lines will come though some were meant to (empty: none failed).
    virtual std::string Failure() const { return {}; }
};

}  // namespace pelm::sim
