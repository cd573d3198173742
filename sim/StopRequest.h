#pragma once

#include <chrono>

#include <signal.h>

namespace pelm::sim {

// Ctrl+C, SIGTERM and SIGHUP ask the simulator to stop. They are held back except while it
// sleeps, so a stop is never lost between a check and the sleep that follows it.
class StopRequest {
  public:
    StopRequest();
    ~StopRequest();
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // Sleeps until `until` or a stop; true once a stop has been asked for.
    bool SleepUntil(std::chrono::steady_clock::time_point until);

  private:
    sigset_t m_unblocked{};
    struct sigaction m_previous[3]{};
};

}  // namespace pelm::sim
