#pragma once

#include <chrono>
#include <memory>

namespace pelm {

// Ctrl+C and a service manager's stop request for a console program with reader threads: taken
// by the main thread while it waits for its next tick, so a stop is never caught by a reader
// thread and never missed. Construct it before the first thread starts.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Waits until the given time; true as soon as a stop was asked for, then and later.
    bool WaitUntil(std::chrono::steady_clock::time_point until);

  private:
    struct Held;
    std::unique_ptr<Held> m_held;
    bool m_stopped = false;
};

}  // namespace pelm
