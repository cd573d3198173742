#include "posix/ReaderAlarm.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace pelm {

#ifdef __linux__

namespace {

// How soon a rung alarm rings again: a wake missed costs no more than this.
constexpr time_t kRingAgainSeconds = 1;

// A real-time signal none of our libraries use. Its handler does nothing: the signal is there
// only to end a read, so it is installed without SA_RESTART.
int WakeSignal() {
    static const int signal = [] {
        const int number = SIGRTMIN + 4;
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        return ::sigaction(number, &action, nullptr) == 0 ? number : -1;
    }();
    return signal;
}

// The calling thread as the alarm tells threads apart: a new thread may reuse an ended one's
// pthread_t, never its serial.
struct ThisThread {
    pid_t tid;
    unsigned long long serial;
};

const ThisThread& Current() {
    static std::atomic<unsigned long long> started{0};
    thread_local const ThisThread current{::gettid(), ++started};
    return current;
}

timespec MonotonicTime(ReaderAlarm::TimePoint at) {
    // steady_clock is CLOCK_MONOTONIC on Linux.
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

}  // namespace

bool ReaderAlarm::PrepareThread() {
    // Threads take their signal mask from the thread that started them; once per thread.
    thread_local const bool prepared = [] {
        const int signal = WakeSignal();
        if (signal < 0) return false;
        sigset_t wake;
        sigemptyset(&wake);
        sigaddset(&wake, signal);
        return ::pthread_sigmask(SIG_UNBLOCK, &wake, nullptr) == 0;
    }();
    return prepared;
}

void ReaderAlarm::Wake(pthread_t thread) {
    const int signal = WakeSignal();
    if (signal >= 0) ::pthread_kill(thread, signal);
}

bool ReaderAlarm::MakeForThisThread() {
    const ThisThread& current = Current();
    if (m_made && m_thread == current.serial) return true;
    Release();
    if (!PrepareThread()) return false;
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = WakeSignal();
    // glibc 2.36 names the target thread only by its member.
    event._sigev_un._tid = current.tid;
    if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0) return false;
    m_made = true;
    m_thread = current.serial;
    m_set = false;
    return true;
}

bool ReaderAlarm::WakeBy(TimePoint at, TimePoint now) {
    if (!MakeForThisThread()) return false;
    if (m_set && m_ringsAt > now && m_ringsAt <= at) return true;
    itimerspec ring{};
    // A time already past rings at once.
    ring.it_value = MonotonicTime(at);
    ring.it_interval.tv_sec = kRingAgainSeconds;
    m_set = ::timer_settime(m_timer, TIMER_ABSTIME, &ring, nullptr) == 0;
    m_ringsAt = at;
    return m_set;
}

void ReaderAlarm::Silence() {
    if (!m_set) return;
    const itimerspec off{};
    ::timer_settime(m_timer, 0, &off, nullptr);
    m_set = false;
}

void ReaderAlarm::Release() {
    if (!m_made) return;
    ::timer_delete(m_timer);
    m_made = false;
    m_set = false;
}

#else

bool ReaderAlarm::PrepareThread() {
    return false;
}

void ReaderAlarm::Wake(pthread_t) {}

bool ReaderAlarm::MakeForThisThread() {
    return false;
}

bool ReaderAlarm::WakeBy(TimePoint, TimePoint) {
    return false;
}

void ReaderAlarm::Silence() {}

void ReaderAlarm::Release() {}

#endif

}  // namespace pelm
