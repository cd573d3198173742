#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "LineSource.h"

namespace pelm::sim {

// Serial-like pacing: a line leaves in small chunks, each written when the bytes before it
// would have crossed the wire at the line rate (ten bits a byte: start, eight data, stop), so a
// reader sees a sentence trickle in as from a real port instead of arriving whole.
class SerialPacer {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SerialPacer(int baud);

    void Queue(OutgoingLine line);
    bool Idle() const { return m_lines.empty(); }
    // When the next chunk is due; Clock::time_point::max() while idle.
    Clock::time_point NextWrite() const;
    // When the wire is free for a new line.
    Clock::time_point FreeAt() const { return m_free; }

    struct Written {
        // Truth records of the lines whose last byte went out.
        std::vector<std::string> finished;
        // errno of a failed write, 0 if none.
        int error = 0;
    };
    // Writes what is due at `now` to `fd`.
    Written WriteDue(int fd, Clock::time_point now);

  private:
    Clock::duration m_byteTime;
    std::size_t m_chunk;
    std::deque<OutgoingLine> m_lines;
    std::size_t m_offset = 0;
    // When the wire is free for the next chunk.
    Clock::time_point m_free{};
};

}  // namespace pelm::sim
