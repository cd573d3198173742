#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pelm {

// What one publication adds to the page: the status as JSON, the soundings' depths since the
// last one and the fixes since the last one, each already a JSON array element ("[t,d]").
struct WebUpdate {
    std::string status;
    std::vector<std::string> profile;
    std::vector<std::string> track;
    // The track starts again (a new document, GPS Clear): the old one is dropped first.
    bool newTrack = false;
};

// The live page's frames between the logger's main loop, which publishes a few times a
// second, and the browsers' streams, each served on a thread of its own. Each stream has a
// short queue: one that is not read in time is emptied, its frames counted as dropped, and
// it is sent the whole picture again once it reads; so a slow or vanished browser never holds
// up the publisher, and the publisher never waits for a browser.
class WebFrames {
  public:
    static constexpr std::size_t kQueueFrames = 8;
    static constexpr int kMaxStreams = 8;
    // Five minutes of the depth profile at two samples a second; ten of fixes at two a second.
    static constexpr std::size_t kProfileHeld = 600;
    static constexpr std::size_t kTrackHeld = 1200;

    struct Stream;

    // A new browser's stream, or nothing while kMaxStreams are open.
    std::shared_ptr<Stream> Join();
    void Leave(const std::shared_ptr<Stream>& stream);
    // The stream's next event ("event: ...\ndata: ...\n\n"), waiting at most wait: the whole
    // picture first and after frames were dropped, then each update. Empty after the wait;
    // nothing once the frames are closed.
    std::optional<std::string> Next(Stream& stream, std::chrono::milliseconds wait);

    void Publish(WebUpdate update);
    // The latest status, "{}" before the first.
    std::string Status() const;
    int Streams() const;
    std::uint64_t Dropped() const;
    // Ends every stream: Next returns nothing from now on.
    void Close();

  private:
    std::string WholePicture() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_published;
    std::vector<std::shared_ptr<Stream>> m_streams;
    std::string m_status = "{}";
    std::deque<std::string> m_profile;
    std::deque<std::string> m_track;
    std::uint64_t m_dropped = 0;
    bool m_closed = false;
};

}  // namespace pelm
