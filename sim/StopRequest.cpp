/*
 * Lets signals stop the simulator without losing one. The constructor blocks SIGINT, SIGTERM and
 * SIGHUP, and installs a handler that only sets a flag. SleepUntil unblocks them only inside
 * ppoll, with the mask saved before blocking, so a signal arriving between the flag check and the
 * sleep is held and then ends that sleep. The destructor restores the earlier handlers and mask.
 */
#include "StopRequest.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace pelm::sim {

namespace {

constexpr int kStopSignals[3] = {SIGINT, SIGTERM, SIGHUP};
// Reset by each StopRequest that is constructed.
volatile sig_atomic_t g_stopAsked = 0;

extern "C" void OnStopSignal(int) {
    g_stopAsked = 1;
}

}  // namespace

StopRequest::StopRequest() {
    g_stopAsked = 0;
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : kStopSignals) sigaddset(&blocked, s);
    // The mask from before blocking is saved; ppoll puts it in place for the length of each sleep.
    sigprocmask(SIG_BLOCK, &blocked, &m_unblocked);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The earlier actions are kept so the destructor can put them back.
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &action, &m_previous[i]);
}

StopRequest::~StopRequest() {
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &m_previous[i], nullptr);
    sigprocmask(SIG_SETMASK, &m_unblocked, nullptr);
}

bool StopRequest::SleepUntil(std::chrono::steady_clock::time_point until) {
    // This catches a signal that was handled during an earlier sleep.
    if (g_stopAsked) return true;
    const auto left = std::max(std::chrono::steady_clock::duration::zero(),
                               until - std::chrono::steady_clock::now());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // Splits nanoseconds into seconds and a remainder; 1.5 s gives {1, 500000000}.
    const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    ::ppoll(nullptr, 0, &wait, &m_unblocked);
    return g_stopAsked != 0;
}

}  // namespace pelm::sim
