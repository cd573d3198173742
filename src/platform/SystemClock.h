#pragma once

#include "system/Clock.h"

namespace pelm {

// Monotonic milliseconds for the tick count (wrapping at 32 bits), real time for records.
class SystemClock : public Clock {
  public:
    std::uint32_t TickCount() override;
    UtcTime UtcNow() override;
};

}  // namespace pelm
