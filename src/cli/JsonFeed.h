#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "document/Reading.h"
#include "platform/Console.h"

namespace pelm {

// One line of JSON for a sounding or a fix, e.g.
// {"type":"sounding","utc":"2026-12-15T13:40:01.250Z","depth":12.34,...}.
std::string ReadingJson(const Reading& reading);

// Soundings and fixes as JSON lines for other programs. The readers only queue their line; the
// main thread hands the queue on as far as the output takes it without waiting, so a program
// that reads slowly, or not at all, holds up neither the readers nor the logger. The queue is
// bounded: while it is full, lines are dropped and counted. A reader that goes away ends the
// JSON output alone.
class JsonFeed {
  public:
    // Writes the start of its bytes, as much as the output takes now; see OutputWrite.
    using Writer = std::function<OutputWrite(std::string_view bytes)>;
    // Says something to the surveyor once: the first line dropped, the reader gone.
    using Teller = std::function<void(const std::string& text)>;
    // About 20 s of soundings at 100 Hz and fixes at 20 Hz, for a reader that pauses.
    static constexpr std::size_t kQueueBytes = 256 * 1024;

    JsonFeed(Writer write, Teller tell, std::size_t queueBytes = kQueueBytes);
    ReadingListener Listener();
    // Queues one line of JSON, ending in a line feed; dropped and counted while the queue is
    // full.
    void Queue(std::string line);
    // Writes queued lines until the output would wait.
    void Flush();
    // Writes what the output takes now and drops the rest: the lines written whole and the
    // lines dropped, for the end of a run: "5000 JSON objects written, 12 dropped.".
    std::string Finish();

  private:
    // The front of the queue, whole lines up to a pipe's atomic write; a line begun stays first.
    std::string NextChunk();
    // Takes written bytes off the queue's front, counting the lines they finish.
    void Dequeue(std::size_t bytes);

    Writer m_write;
    Teller m_tell;
    const std::size_t m_queueBytes;
    std::mutex m_mutex;
    std::deque<std::string> m_lines;
    std::size_t m_queued = 0;  // bytes in m_lines
    std::uint64_t m_written = 0;
    std::uint64_t m_dropped = 0;
    bool m_dropTold = false;
    bool m_gone = false;
};

}  // namespace pelm
