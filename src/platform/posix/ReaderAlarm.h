#pragma once

#include <pthread.h>
#include <time.h>

#include <chrono>

namespace pelm {

// Wakes a reader thread asleep in a read of a tty in line mode, which no poll watches: the read
// returns early with EINTR. Either at a time the reader sets (the look at a line held back, a
// wait's time-out), or at once, from the thread that closes the port. The wake is a signal
// whose handler does nothing, aimed at the one thread. A signal that comes just before the
// read begins is missed, so the alarm rings again each second until it is set anew or
// silenced.
class ReaderAlarm {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Whether this system can aim an alarm at one thread; without it readers wait in poll.
#ifdef __linux__
    static constexpr bool kAvailable = true;
#else
    static constexpr bool kAvailable = false;
#endif

    ReaderAlarm() = default;
    ~ReaderAlarm() {
        Release();
    }
    ReaderAlarm(const ReaderAlarm&) = delete;
    ReaderAlarm& operator=(const ReaderAlarm&) = delete;

    // Makes sure the calling thread is woken no later than at. The alarm is set again only when
    // it would not ring by then: a reader whose lines keep coming sets it about once a look.
    // False when no alarm can be had; the reader then waits in poll. now is the time the reader
    // just read.
    bool WakeBy(TimePoint at, TimePoint now);
    // Stops the alarm, so it rings on no other wait.
    void Silence();
    // Gives up the alarm; the next WakeBy makes one again. Never while its reader waits.
    void Release();

    // Lets the wake through to the calling thread; false where it cannot be woken.
    static bool PrepareThread();
    // Wakes the thread if it sleeps in a read now. A thread just about to read misses it: the
    // caller sends it again until the thread has left.
    static void Wake(pthread_t thread);

  private:
    // An alarm aimed at the calling thread; false when the system gives none.
    bool MakeForThisThread();

    timer_t m_timer{};
    bool m_made = false;
    // The serial of the thread it wakes.
    unsigned long long m_thread = 0;
    bool m_set = false;
    // When the alarm rings first, while set.
    TimePoint m_ringsAt{};
};

}  // namespace pelm
