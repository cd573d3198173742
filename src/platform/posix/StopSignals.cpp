#include "platform/StopSignals.h"

#include <pthread.h>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace pelm {

// SIGINT and SIGTERM are held back in every thread (threads inherit the set) and taken with
// sigtimedwait, so no handler runs on a reader thread.
struct StopSignals::Held {
    sigset_t stop{};
    sigset_t previous{};
};

StopSignals::StopSignals() : m_held(std::make_unique<Held>()) {
    sigemptyset(&m_held->stop);
    sigaddset(&m_held->stop, SIGINT);
    sigaddset(&m_held->stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_held->stop, &m_held->previous);
}

StopSignals::~StopSignals() {
    pthread_sigmask(SIG_SETMASK, &m_held->previous, nullptr);
}

bool StopSignals::WaitUntil(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    while (!m_stopped) {
        const auto left = until - steady_clock::now();
        if (left <= steady_clock::duration::zero()) {
            // A stop that came during the tick's work is taken without waiting.
            const timespec now{0, 0};
            m_stopped = sigtimedwait(&m_held->stop, nullptr, &now) > 0;
            break;
        }
        const auto whole = duration_cast<seconds>(left);
        const timespec wait{static_cast<time_t>(whole.count()),
                            static_cast<long>(duration_cast<nanoseconds>(left - whole).count())};
        if (sigtimedwait(&m_held->stop, nullptr, &wait) > 0) m_stopped = true;
    }
    return m_stopped;
}

}  // namespace pelm
