#pragma once

#include <chrono>

namespace pelm {

// What is left of a wait of timeoutMs begun at start; -1 stays "no limit".
inline int RemainingMs(int timeoutMs, std::chrono::steady_clock::time_point start) {
    if (timeoutMs < 0) return -1;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    return spent >= timeoutMs ? 0 : timeoutMs - static_cast<int>(spent);
}

}  // namespace pelm
