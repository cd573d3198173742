#include "system/HintQueue.h"

#include <utility>

namespace pelm {

HintQueue::HintQueue(Deliver deliver, Wake wake)
    : m_deliver(std::move(deliver)), m_wake(std::move(wake)) {}

void HintQueue::Post(int hint) {
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(hint);
        wake = !m_drainDue;
        m_drainDue = true;
    }
    if (wake && m_wake) m_wake();
}

void HintQueue::Drain() {
    // A view that raises a hint while drawing must not reorder the queue by nesting a drain.
    if (m_draining) return;
    m_draining = true;
    for (;;) {
        int hint = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty()) {
                m_drainDue = false;
                break;
            }
            hint = m_pending.front();
            m_pending.pop_front();
        }
        m_deliver(hint);
    }
    m_draining = false;
}

}  // namespace pelm
