/*
 * Plays back a capture file as outgoing lines, always holding the next sentence read ahead. The
 * constructor opens the file and reads ahead once. NextDue says when that sentence is due, and
 * TakeDue hands it out and reads the next. ReadLine cuts the file into lines through a buffer
 * filled in 8192-byte chunks. ReadCaptureLine splits off an optional "[SECONDS] " stamp, and
 * ReadAhead turns stamps or the interval into a due time that never goes down. Once m_failure is
 * set, reading stops for good.
 */
#include "Replay.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace pelm::sim {

namespace {

// No run lasts longer (the bound of --duration): a line due later can never go out.
constexpr double kLongestRun = 1e7;

// `text` views the caller's line string and is valid only while that string lives; ReadAhead
// copies it into m_next before the string is reused.
struct CaptureLine {
    std::optional<double> stamp;
    std::string_view text;
};

// "[12.5] $SDDPT" gives stamp 12.5 and text "$SDDPT". "[abc] x", "[-1] x" and "x" give no stamp
// and the whole line as text. A trailing CR is dropped first, so CR LF captures read the same.
CaptureLine ReadCaptureLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t close = line.find("] ");
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) {
        return {std::nullopt, line};
    }
    double seconds = 0.0;
    const char* begin = line.data() + 1;
    const char* end = line.data() + close;
    // Only the characters between '[' and "] " are parsed; stop != end rejects "[1.5s] ".
    const auto [stop, error] = std::from_chars(begin, end, seconds);
    if (error != std::errc() || stop != end || !std::isfinite(seconds) || seconds < 0.0) {
        return {std::nullopt, line};
    }
    return {seconds, line.substr(close + 2)};
}

}  // namespace

// If the open fails, m_next stays empty, so NextDue is infinite and Failure carries the reason.
Replay::Replay(const std::string& path, double interval, bool asFast, std::ostream& warnings)
    : m_path(path), m_warnings(warnings), m_interval(interval), m_asFast(asFast) {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        Fail(std::strerror(errno));
        return;
    }
    ReadAhead();
}

Replay::~Replay() {
    if (m_fd >= 0) ::close(m_fd);
}

bool Replay::Fail(const std::string& why) {
    m_failure = m_path + ": " + why;
    return false;
}

bool Replay::ReadLine(std::string& line) {
    // After a failure, nothing more is read from the descriptor.
    if (!m_failure.empty()) return false;
    while (true) {
        const std::size_t feed = m_buffer.find('\n');
        // The length test runs before a line is cut off: a 4097-byte line, or 4097 bytes with no
        // feed yet, fails.
        if (std::min(feed, m_buffer.size()) > kLongestLine) {
            return Fail("line " + std::to_string(m_lineNumber + 1) + " is longer than " +
                        std::to_string(kLongestLine) +
                        " bytes; a capture holds one sentence a line");
        }
        // At the end of the file, a last line without a feed still comes out; erase past the size
        // just empties the buffer.
        if (feed != std::string::npos || (m_atEnd && !m_buffer.empty())) {
            const std::size_t end = std::min(feed, m_buffer.size());
            line.assign(m_buffer, 0, end);
            m_buffer.erase(0, end + 1);
            ++m_lineNumber;
            return true;
        }
        if (m_atEnd) return false;
        char chunk[8192];
        const ssize_t size = ::read(m_fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried.
        if (size < 0 && errno == EINTR) continue;
        if (size < 0) return Fail(std::strerror(errno));
        m_atEnd = size == 0;
        m_buffer.append(chunk, static_cast<std::size_t>(size));
    }
}

void Replay::ReadAhead() {
    m_next.reset();
    std::string raw;
    while (ReadLine(raw)) {
        const CaptureLine line = ReadCaptureLine(raw);
        if (line.text.empty()) continue;
        // With no stamp, the first line is due at 0 and each later one an interval after the line
        // before.
        double due = m_first ? 0.0 : m_due + m_interval;
        if (line.stamp) {
            if (!m_firstStamp) m_firstStamp = *line.stamp;
            // The first stamp anchors the run: stamps 1000.0 and 1002.5 give due times 0 and 2.5.
            due = *line.stamp - *m_firstStamp;
            if (due > kLongestRun) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%.10g", due);
                m_warnings << "pelmlog-sim: " << m_path << ": line " << m_lineNumber
                           << " is stamped " << seconds
                           << " s after the first, later than any run lasts; skipped\n";
                // A skipped line leaves m_due and m_first unchanged.
                continue;
            }
        }
        // An earlier stamp cannot pull time back: a line stamped for 5 after one due at 7 is due
        // at 7.
        m_due = m_first ? due : std::max(m_due, due);
        m_first = false;
        m_next = std::string(line.text);
        return;
    }
}

double Replay::NextDue() const {
    if (!m_next) return std::numeric_limits<double>::infinity();
    // In as-fast mode every line is due at once, and BackToBack reports the mode.
    return m_asFast ? 0.0 : m_due;
}

std::vector<OutgoingLine> Replay::TakeDue() {
    if (!m_next) return {};
    // CR LF ends each sentence on the line.
    std::vector<OutgoingLine> out{{*m_next + "\r\n", ""}};
    ++m_taken;
    ReadAhead();
    return out;
}

}  // namespace pelm::sim
