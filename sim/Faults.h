#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Random.h"

namespace pelm::sim {

// What goes wrong on a survey boat's serial lines.
enum class Fault {
    Garbage,   // line noise: a burst of stray bytes running into the next sentence
    Dropout,   // the instrument falls silent for a while
    Checksum,  // an NMEA sentence whose checksum does not match
    NoFix,     // the GPS has lost its fix and sends empty position fields
    Overlong,  // a sentence followed by noise that swallows its terminator, past 255 bytes
};

constexpr int kFaultKinds = 5;

const char* FaultName(Fault fault);

// A set of fault kinds.
class FaultSet {
  public:
    FaultSet() = default;
    static FaultSet All() { return FaultSet((1u << kFaultKinds) - 1); }
    FaultSet With(Fault f) const { return FaultSet(m_bits | Bit(f)); }
    bool Has(Fault f) const { return (m_bits & Bit(f)) != 0; }
    bool Empty() const { return m_bits == 0; }
    FaultSet Both(FaultSet other) const { return FaultSet(m_bits & other.m_bits); }
    int Count() const;
    // The n-th kind in the set, in declaration order.
    Fault Nth(int n) const;

  private:
    explicit FaultSet(unsigned bits) : m_bits(bits) {}
    static unsigned Bit(Fault f) { return 1u << static_cast<unsigned>(f); }
    unsigned m_bits = 0;
};

// "garbage,dropout,checksum": nothing when a name is unknown or the list is empty.
std::optional<FaultSet> ParseFaultList(std::string_view list);

// The faults of one instrument's line: whether its next line goes wrong and how, and the bytes
// that make it wrong. Drawn from a stream of its own, so the same seed breaks the same lines.
class FaultDice {
  public:
    FaultDice(FaultSet enabled, double rate, std::uint64_t seed, std::uint64_t stream)
        : m_enabled(enabled), m_rate(rate), m_random(seed, stream) {}

    // The fault of the next line, if any, among the enabled kinds that can happen to it.
    std::optional<Fault> Roll(FaultSet possible);

    // The line as the fault leaves it: noise before it, a wrong checksum, or noise behind it
    // past the longest line; the line itself for no fault and for the faults that are no
    // damage to a line.
    std::string Damage(std::optional<Fault> fault, std::string_view line);

    // 3 to 24 bytes of line noise: no digit, letter, sign, white space or line terminator
    // among them, so the noise never reads as a value.
    std::string Noise();
    // The line followed by noise up to 260 to 400 bytes.
    std::string Overlong(std::string_view line);
    // The sentence with its two checksum digits replaced by wrong ones.
    std::string WrongChecksum(std::string_view sentence);

  private:
    std::string NoiseBytes(int count);

    FaultSet m_enabled;
    double m_rate;
    Random m_random;
};

}  // namespace pelm::sim
