#include "Replay.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pelm::sim {

CaptureLine ReadCaptureLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t close = line.find("] ");
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) {
        return {std::nullopt, std::string(line)};
    }
    double seconds = 0.0;
    const char* begin = line.data() + 1;
    const char* end = line.data() + close;
    const auto [stop, error] = std::from_chars(begin, end, seconds);
    if (error != std::errc() || stop != end || !std::isfinite(seconds) || seconds < 0.0) {
        return {std::nullopt, std::string(line)};
    }
    return {seconds, std::string(line.substr(close + 2))};
}

Replay::Replay(const std::string& path, double interval, bool asFast)
    : m_in(path, std::ios::binary), m_interval(interval), m_asFast(asFast) {
    ReadAhead();
}

void Replay::ReadAhead() {
    m_next.reset();
    std::string raw;
    while (std::getline(m_in, raw)) {
        CaptureLine line = ReadCaptureLine(raw);
        if (line.text.empty()) continue;
        double due = m_first ? 0.0 : m_due + m_interval;
        if (line.stamp) {
            if (!m_firstStamp) m_firstStamp = *line.stamp;
            due = *line.stamp - *m_firstStamp;
        }
        m_due = m_first ? due : std::max(m_due, due);
        m_first = false;
        m_next = std::move(line);
        return;
    }
}

double Replay::NextDue() const {
    if (!m_next) return std::numeric_limits<double>::infinity();
    return m_asFast ? 0.0 : m_due;
}

std::vector<OutgoingLine> Replay::TakeDue() {
    if (!m_next) return {};
    std::vector<OutgoingLine> out{{m_next->text + "\r\n", ""}};
    ++m_taken;
    ReadAhead();
    return out;
}

}  // namespace pelm::sim
