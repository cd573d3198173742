/*
 * Turns readings into one-line JSON objects and passes them, from any thread, to a writer through
 * a queue bounded in bytes and guarded by m_mutex. Queue drops lines beyond the bound. Flush
 * writes whole chunks without waiting and dequeues what the writer took, and a failed write stops
 * the feed for good. Finish counts what is still queued as dropped.
 */
#include "JsonFeed.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "JsonText.h"

namespace pelm {

namespace {

std::string UtcText(const UtcTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

}  // namespace

std::string ReadingJson(const Reading& r) {
    std::string json = "{\"type\":\"";
    json += r.kind == Reading::Kind::Sounding ? "sounding" : "fix";
    json += "\",\"utc\":\"" + UtcText(r.time) + "\"";
    if (r.kind == Reading::Kind::Sounding) {
        json += ",\"depth\":" + JsonNumber("%.2f", r.depth);
        json += ",\"heave\":" + JsonNumber("%.2f", r.heave);
        json += ",\"pitch\":" + JsonNumber("%.1f", r.pitch);
        json += ",\"roll\":" + JsonNumber("%.1f", r.roll);
    } else {
        // Nine decimals keep a degree to a tenth of a millimetre on the ground; grid
        // coordinates and the elevation keep the millimetre.
        const char* plane = r.geographic ? "%.9f" : "%.3f";
        json += ",\"x\":" + JsonNumber(plane, r.x);
        json += ",\"y\":" + JsonNumber(plane, r.y);
        json += ",\"z\":" + JsonNumber("%.3f", r.z);
    }
    json += ",\"qa\":" + std::to_string(r.qa) + "}";
    return json;
}

JsonFeed::JsonFeed(Writer write, Teller tell, std::size_t queueBytes)
    : m_write(std::move(write)), m_tell(std::move(tell)), m_queueBytes(queueBytes) {}

ReadingListener JsonFeed::Listener() {
    return [this](const Reading& reading) { Queue(ReadingJson(reading) + "\n"); };
}

void JsonFeed::Queue(std::string line) {
    std::lock_guard lock(m_mutex);
    if (m_gone) return;
    // A line that would pass m_queueBytes is dropped whole and counted; a later, shorter line may
    // still fit.
    if (m_queued + line.size() > m_queueBytes) {
        ++m_dropped;
        return;
    }
    m_queued += line.size();
    m_lines.push_back(std::move(line));
}

std::string JsonFeed::NextChunk() {
    // A pipe takes this much whole once it has room.
    constexpr std::size_t kChunkBytes = 4096;
    std::lock_guard lock(m_mutex);
    std::string chunk;
    for (const std::string& line : m_lines) {
        // A chunk takes whole lines up to kChunkBytes, but always at least the first line, so a
        // single longer line still goes out alone.
        if (!chunk.empty() && chunk.size() + line.size() > kChunkBytes) break;
        chunk += line;
    }
    return chunk;
}

void JsonFeed::Dequeue(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_queued -= bytes;
    // A partial write leaves the rest of a line at the front. For example, 100 bytes taken from
    // lines of 60 and 80 bytes pops the first line, counts one written, and cuts 40 bytes off the
    // second.
    while (bytes > 0 && bytes >= m_lines.front().size()) {
        bytes -= m_lines.front().size();
        m_lines.pop_front();
        ++m_written;
    }
    if (bytes > 0) m_lines.front().erase(0, bytes);
}

void JsonFeed::Flush() {
    bool firstDrop = false;
    {
        std::lock_guard lock(m_mutex);
        // Only the first flush that sees a drop reports it; m_dropTold keeps later flushes quiet.
        // The message is sent after the lock is released.
        firstDrop = m_dropped > 0 && !m_dropTold;
        m_dropTold = m_dropTold || firstDrop;
    }
    if (firstDrop) {
        m_tell("The JSON reader is not keeping up: objects are dropped while " +
               std::to_string(m_queueBytes / 1024) + " KB wait for it.");
    }
    for (std::string chunk = NextChunk(); !chunk.empty(); chunk = NextChunk()) {
        const OutputWrite write = m_write(chunk);
        if (write.failed) {
            {
                std::lock_guard lock(m_mutex);
                m_gone = true;
                m_lines.clear();
                m_queued = 0;
            }
            m_tell("The JSON output's reader has gone (" + write.reason +
                   "); no more JSON is written, logging goes on.");
            return;
        }
        // When nothing is taken, the reader has no room; the rest waits for the next Flush.
        if (write.taken == 0) return;
        Dequeue(write.taken);
    }
}

std::string JsonFeed::Finish() {
    Flush();
    std::lock_guard lock(m_mutex);
    // What the reader has not taken by now is lost with the program.
    m_dropped += m_lines.size();
    m_lines.clear();
    m_queued = 0;
    return std::to_string(m_written) + " JSON objects written, " + std::to_string(m_dropped) +
           " dropped.";
}

}  // namespace pelm
