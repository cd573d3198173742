/*
 * Gives each fix a serial that keeps counting across sessions. Add appends and drops the oldest
 * beyond kHeld, NewSession empties the queue and marks where the new session starts, and Since
 * returns the held fixes a caller lacks.
 */
#include "display/FixFeed.h"

#include <algorithm>

namespace pelm {

void FixFeed::Add(const FeedFix& fix) {
    m_fixes.push_back(fix);
    ++m_next;
    if (m_fixes.size() > kHeld) m_fixes.pop_front();
}

void FixFeed::NewSession() {
    m_fixes.clear();
    m_sessionStart = m_next;
    ++m_session;
}

FeedBatch FixFeed::Since(std::uint32_t session, std::uint64_t serial) const {
    FeedBatch batch;
    batch.session = m_session;
    const std::uint64_t wanted =
        session == m_session ? std::max(serial + 1, m_sessionStart) : m_sessionStart;
    // Held serials run from firstHeld to m_next - 1.
    const std::uint64_t firstHeld = m_next - m_fixes.size();
    batch.missed = wanted < firstHeld;
    const std::uint64_t from = std::max(wanted, firstHeld);
    if (from < m_next) {
        batch.fixes.assign(m_fixes.begin() + static_cast<std::ptrdiff_t>(from - firstHeld),
                           m_fixes.end());
    }
    batch.last = m_next - 1;
    return batch;
}

}  // namespace pelm
