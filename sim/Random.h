#pragma once

#include <cstdint>

namespace pelm::sim {

// A small random number stream whose numbers are the same on every machine and library: a
// seed must give the same sentences wherever the simulator runs. Each instrument draws from
// streams of its own, so switching one instrument's faults on does not change the other's
// sentences.
class Random {
  public:
    Random(std::uint64_t seed, std::uint64_t stream)
        : m_state(seed ^ (stream * 0x9E3779B97F4A7C15ull)) {}

    // splitmix64
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From 0 up to, not including, 1.
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // From 0 up to, not including, n (n > 0).
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(double p) { return Uniform() < p; }
    // Normally distributed, mean 0 and standard deviation 1.
    double Normal();

  private:
    std::uint64_t m_state;
};

}  // namespace pelm::sim
