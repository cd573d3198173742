#pragma once

#include <mutex>
#include <ostream>
#include <string>

#include "document/Reading.h"

namespace pelm {

// One line of JSON for a sounding or a fix, e.g.
// {"type":"sounding","utc":"2026-12-15T13:40:01.250Z","depth":12.34,...}.
std::string ReadingJson(const Reading& reading);

// Soundings and fixes as JSON lines for other programs. The readers only queue their line;
// the main thread writes the queue out, so a slow pipe never holds up a reader.
class JsonFeed {
  public:
    ReadingListener Listener();
    // Queues lines of JSON made elsewhere, each ending in a line feed.
    void Queue(const std::string& lines);
    // Writes every line queued so far.
    void Flush(std::ostream& out);

  private:
    std::mutex m_mutex;
    std::string m_pending;
};

}  // namespace pelm
