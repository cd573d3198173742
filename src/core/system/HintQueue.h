#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace pelm {

// Carries view-update hints from any thread to the views on the user-interface thread, in the
// order they were raised. Every hint waits for the next drain, the user-interface thread's own
// included: hints are raised with the document locked, and the views they wake read the
// document and paint, which must happen after the lock is released.
class HintQueue {
  public:
    using Deliver = std::function<void(int hint)>;
    using Wake = std::function<void()>;

    // deliver runs on the user-interface thread; wake is called, from any thread, when a hint is
    // queued and no drain is due yet, and must arrange for Drain() to run there soon.
    HintQueue(Deliver deliver, Wake wake);

    void Post(int hint);
    void Drain();

  private:
    Deliver m_deliver;
    Wake m_wake;
    std::mutex m_mutex;
    std::deque<int> m_pending;
    bool m_drainDue = false;
    bool m_draining = false;
};

}  // namespace pelm
