/*
 * Names the simulated line faults and turns them on at random. FaultSet's Count and Nth walk the
 * set in enum order; ParseFaultList builds a set from comma-separated names; and FaultDice::Roll
 * decides whether a line is faulty and which fault it gets. Damage then rewrites the line for that
 * fault, drawing further noise from the same random stream. Dropout, nofix and no fault all return
 * the text unchanged from Damage.
 */
#include "Faults.h"

#include <cstdio>
#include <cstdlib>

namespace pelm::sim {

namespace {

// In the order of the Fault enum, since FaultName indexes this array by the enum's value.
constexpr const char* kFaultNames[kFaultKinds] = {"garbage", "dropout", "checksum", "nofix",
                                                  "overlong"};

}  // namespace

const char* FaultName(Fault fault) {
    return kFaultNames[static_cast<int>(fault)];
}

int FaultSet::Count() const {
    int n = 0;
    for (int i = 0; i < kFaultKinds; ++i) n += Has(static_cast<Fault>(i)) ? 1 : 0;
    return n;
}

// Counts from 0 over the members present, in enum order. For example, with dropout and overlong
// set, Nth(1) is overlong. An n at or beyond Count falls through to Garbage.
Fault FaultSet::Nth(int n) const {
    for (int i = 0; i < kFaultKinds; ++i) {
        const auto f = static_cast<Fault>(i);
        if (Has(f) && n-- == 0) return f;
    }
    return Fault::Garbage;
}

// Each comma-separated name must match exactly. An empty name, as in an empty list or
// "garbage,,dropout", is unknown and refuses the whole list. A repeated name is accepted.
std::optional<FaultSet> ParseFaultList(std::string_view list) {
    FaultSet set;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        bool known = false;
        for (int i = 0; i < kFaultKinds; ++i) {
            if (name == kFaultNames[i]) {
                set = set.With(static_cast<Fault>(i));
                known = true;
            }
        }
        if (!known) return std::nullopt;
        if (comma == std::string_view::npos) return set;
        list.remove_prefix(comma + 1);
    }
}

std::optional<Fault> FaultDice::Roll(FaultSet possible) {
    const FaultSet candidates = m_enabled.Both(possible);
    if (candidates.Empty()) return std::nullopt;
    // Both draws happen for every line, so the faults of one line never shift the next's.
    const bool faulty = m_random.Chance(m_rate);
    // candidates is not empty here, so Count is at least 1.
    const int which = m_random.Below(candidates.Count());
    if (!faulty) return std::nullopt;
    return candidates.Nth(which);
}

std::string FaultDice::Damage(std::optional<Fault> fault, std::string_view line) {
    if (fault == Fault::Garbage) return Noise() + std::string(line);
    if (fault == Fault::Checksum) return WrongChecksum(line);
    if (fault == Fault::Overlong) return Overlong(line);
    return std::string(line);
}

std::string FaultDice::NoiseBytes(int count) {
    std::string noise;
    // Bytes of the upper half only: no terminal setting gives them a meaning, and no reader
    // takes them for part of a value.
    while (static_cast<int>(noise.size()) < count) {
        noise.push_back(static_cast<char>(0x80 + m_random.Below(0x80)));
    }
    return noise;
}

std::string FaultDice::Noise() {
    return NoiseBytes(3 + m_random.Below(22));
}

std::string FaultDice::Overlong(std::string_view line) {
    // A target length from 260 to 400 bytes.
    const int length = 260 + m_random.Below(141);
    // A line already at or past the target still gets one noise byte, so the result always grows.
    const int noise =
        length > static_cast<int>(line.size()) ? length - static_cast<int>(line.size()) : 1;
    return std::string(line) + NoiseBytes(noise);
}

std::string FaultDice::WrongChecksum(std::string_view sentence) {
    const std::size_t star = sentence.rfind('*');
    // Needs two characters after the last '*'; otherwise the sentence is returned as it stands.
    if (star == std::string_view::npos || star + 3 > sentence.size()) return std::string(sentence);
    const unsigned right = static_cast<unsigned>(
        std::strtoul(std::string(sentence.substr(star + 1, 2)).c_str(), nullptr, 16));
    // XOR with a value from 1 to 255 changes at least one of the low 8 bits, so the two hex digits
    // always differ from the right ones. For example, 0x4A with a mask of 1 gives 0x4B.
    const unsigned wrong = right ^ static_cast<unsigned>(1 + m_random.Below(255));
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", wrong);
    // Keeps everything up to and including '*', puts the two wrong digits in place of the old two,
    // and keeps whatever followed them.
    return std::string(sentence.substr(0, star + 1)) + digits +
           std::string(sentence.substr(star + 3));
}

}  // namespace pelm::sim
