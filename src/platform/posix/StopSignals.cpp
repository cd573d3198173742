#include "posix/StopSignals.h"

#include <pthread.h>
#include <cerrno>
#include <ctime>

namespace pelm {

StopSignals::StopSignals() {
    sigemptyset(&m_stop);
    sigaddset(&m_stop, SIGINT);
    sigaddset(&m_stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &m_stop, &m_previous);
}

StopSignals::~StopSignals() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

bool StopSignals::WaitUntil(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    while (!m_stopped) {
        const auto left = until - steady_clock::now();
        if (left <= steady_clock::duration::zero()) {
            // A stop that came during the tick's work is taken without waiting.
            const timespec now{0, 0};
            m_stopped = sigtimedwait(&m_stop, nullptr, &now) > 0;
            break;
        }
        const auto whole = duration_cast<seconds>(left);
        const timespec wait{static_cast<time_t>(whole.count()),
                            static_cast<long>(duration_cast<nanoseconds>(left - whole).count())};
        if (sigtimedwait(&m_stop, nullptr, &wait) > 0) m_stopped = true;
    }
    return m_stopped;
}

}  // namespace pelm
