#pragma once

#include <cstdio>
#include <string>

namespace pelm::test {

// A line as a failure message can show it: bytes outside printable ASCII written as "\xNN", so
// a random sentence that breaks a test can be read off and typed back in.
inline std::string Visible(const std::string& line) {
    std::string text;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127) {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text;
}

}  // namespace pelm::test
