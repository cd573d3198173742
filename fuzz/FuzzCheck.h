#pragma once

#include <cstdio>
#include <cstdlib>

namespace pelm::fuzz {

// Aborts with the broken property's name, so a finding says what went wrong.
[[noreturn]] inline void Fail(const char* property) {
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

inline void Check(bool holds, const char* property) {
    if (!holds) Fail(property);
}

}  // namespace pelm::fuzz
