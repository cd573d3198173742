/*
 * Carries the publisher's frames to browser streams through a short queue per stream, all under
 * one mutex with a condition variable. Publish keeps the bounded profile and track, builds one
 * update event and queues it to every stream not due the whole picture. Next runs on each stream's
 * thread: it waits, then returns either the whole picture or the oldest queued event. A full queue
 * is emptied and its stream marked whole, so Publish never waits on a reader.
 */
#include "WebFrames.h"

#include <algorithm>

namespace pelm {

struct WebFrames::Stream {
    std::deque<std::string> events;
    // The browser missed frames, or has none yet: it is sent the whole picture next.
    bool whole = true;
};

namespace {

std::string Array(const auto& elements) {
    std::string json = "[";
    for (const std::string& e : elements) {
        // A size above 1 means an element already follows the opening bracket, so a comma is due.
        if (json.size() > 1) json += ',';
        json += e;
    }
    return json + "]";
}

// "whole" starts the page's profile and track again from those given; "update" adds to them,
// the track alone starting again where newTrack says so.
std::string Event(const char* name, const std::string& status, const std::string& profile,
                  const std::string& track, bool newTrack) {
    return std::string("event: ") + name + "\ndata: {\"status\":" + status +
           ",\"profile\":" + profile + ",\"track\":" + track +
           ",\"newTrack\":" + (newTrack ? "true" : "false") + "}\n\n";
}

template <typename Ring>
void Keep(Ring& ring, const std::vector<std::string>& added, std::size_t held) {
    ring.insert(ring.end(), added.begin(), added.end());
    while (ring.size() > held) ring.pop_front();
}

}  // namespace

std::shared_ptr<WebFrames::Stream> WebFrames::Join() {
    std::lock_guard lock(m_mutex);
    if (m_closed || static_cast<int>(m_streams.size()) >= kMaxStreams) return nullptr;
    m_streams.push_back(std::make_shared<Stream>());
    return m_streams.back();
}

void WebFrames::Leave(const std::shared_ptr<Stream>& stream) {
    std::lock_guard lock(m_mutex);
    std::erase(m_streams, stream);
}

std::optional<std::string> WebFrames::Next(Stream& stream, std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    m_published.wait_for(lock, wait,
                         [&] { return m_closed || stream.whole || !stream.events.empty(); });
    if (m_closed) return std::nullopt;
    if (stream.whole) {
        stream.whole = false;
        // The whole picture already includes any queued updates, so they are discarded.
        stream.events.clear();
        return WholePicture();
    }
    // An empty string tells the caller the wait ran out with nothing new.
    if (stream.events.empty()) return std::string();
    std::string event = std::move(stream.events.front());
    stream.events.pop_front();
    return event;
}

void WebFrames::Publish(WebUpdate update) {
    {
        std::lock_guard lock(m_mutex);
        // Cleared before Keep so the new track holds only this update's fixes.
        if (update.newTrack) m_track.clear();
        Keep(m_profile, update.profile, kProfileHeld);
        Keep(m_track, update.track, kTrackHeld);
        m_status = std::move(update.status);
        const std::string event =
            Event("update", m_status, Array(update.profile), Array(update.track), update.newTrack);
        for (const auto& stream : m_streams) {
            if (stream->whole) continue;
            if (stream->events.size() >= kQueueFrames) {
                // Counts the queued frames plus this one, e.g. 8 queued counts 9 dropped.
                m_dropped += stream->events.size() + 1;
                stream->events.clear();
                stream->whole = true;
                continue;
            }
            stream->events.push_back(event);
        }
    }
    m_published.notify_all();
}

// Reads shared state without locking; its caller Next already holds m_mutex.
std::string WebFrames::WholePicture() const {
    return Event("whole", m_status, Array(m_profile), Array(m_track), true);
}

std::string WebFrames::Status() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

int WebFrames::Streams() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_streams.size());
}

std::uint64_t WebFrames::Dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

void WebFrames::Close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_published.notify_all();
}

}  // namespace pelm
