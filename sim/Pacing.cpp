#include "Pacing.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pelm::sim {

namespace {

constexpr int kBitsPerByte = 10;
// A chunk is about a millisecond of bytes: fine enough to trickle, coarse enough that the
// simulator does not wake for every byte at high rates.
constexpr int kChunksPerSecond = 1000;
// How long to wait before trying again when the other end's queue is full.
constexpr auto kFullQueueWait = std::chrono::milliseconds(2);

}  // namespace

SerialPacer::SerialPacer(int baud)
    : m_byteTime(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(static_cast<double>(kBitsPerByte) / baud))),
      m_chunk(std::max(1, baud / kBitsPerByte / kChunksPerSecond)) {}

void SerialPacer::Queue(OutgoingLine line) {
    m_lines.push_back(std::move(line));
}

SerialPacer::Clock::time_point SerialPacer::NextWrite() const {
    return Idle() ? Clock::time_point::max() : m_free;
}

SerialPacer::Written SerialPacer::WriteDue(int fd, Clock::time_point now) {
    Written result;
    while (!m_lines.empty() && m_free <= now) {
        OutgoingLine& line = m_lines.front();
        const std::size_t left = line.bytes.size() - m_offset;
        if (left > 0) {
            const std::size_t size = std::min(left, m_chunk);
            const ssize_t sent = ::write(fd, line.bytes.data() + m_offset, size);
            if (sent < 0) {
                if (errno != EAGAIN && errno != EINTR) result.error = errno;
                m_free = now + kFullQueueWait;
                return result;
            }
            const auto bytes = static_cast<std::size_t>(sent);
            m_offset += bytes;
            m_free = std::max(m_free, now) + m_byteTime * static_cast<long>(bytes);
        }
        if (m_offset < line.bytes.size()) continue;
        if (!line.truth.empty()) result.finished.push_back(std::move(line.truth));
        m_lines.pop_front();
        m_offset = 0;
    }
    return result;
}

}  // namespace pelm::sim
