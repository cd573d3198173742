#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pelm {

// Carries view-update hints from any thread to the views on the user-interface thread, in the
// order they were raised. A hint raised on the user-interface thread is delivered at once, after
// any hints still queued from the reader threads, so the views never see them out of order.
class HintQueue {
  public:
    using Deliver = std::function<void(int hint)>;
    using Wake = std::function<void()>;

    // deliver runs on the owning (user-interface) thread; wake is called from another thread
    // after a hint is queued and must arrange for Drain() to run on the owning thread.
    HintQueue(Deliver deliver, Wake wake);

    void Post(int hint);
    void Drain();

  private:
    Deliver m_deliver;
    Wake m_wake;
    std::thread::id m_owner;
    std::mutex m_mutex;
    std::deque<int> m_pending;
    bool m_draining = false;
};

}  // namespace pelm
