#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace pelm::test {

// Polls until the condition holds; false after a generous limit that only guards against a hang.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace pelm::test
