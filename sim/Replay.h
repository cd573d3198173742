#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "LineSource.h"

namespace pelm::sim {

// One line of a capture: its optional time stamp and the sentence.
struct CaptureLine {
    std::optional<double> stamp;
    std::string text;
};

// A capture line may begin with "[SECONDS] ": a time stamp in seconds from any fixed moment
// (the start of the capture, or the epoch), one blank, then the sentence. A line without a
// well-formed stamp is all sentence.
CaptureLine ReadCaptureLine(std::string_view line);

// A captured text file played back, one sentence a line. Stamped lines go out when as many
// seconds have passed since the start as since the first stamp; a line without a stamp goes
// out `interval` seconds after the line before; "as fast" sends each line as soon as the one
// before is out. Time never runs backwards: an earlier stamp goes out at once.
class Replay final : public LineSource {
  public:
    Replay(const std::string& path, double interval, bool asFast);

    bool IsOpen() const { return m_in.is_open(); }
    double NextDue() const override;
    std::vector<OutgoingLine> TakeDue() override;
    long Taken() const override { return m_taken; }
    bool BackToBack() const override { return m_asFast; }

  private:
    // Reads ahead to the next sentence and works out when it is due.
    void ReadAhead();

    std::ifstream m_in;
    double m_interval;
    bool m_asFast;
    std::optional<CaptureLine> m_next;
    std::optional<double> m_firstStamp;
    double m_due = 0.0;
    bool m_first = true;
    long m_taken = 0;
};

}  // namespace pelm::sim
