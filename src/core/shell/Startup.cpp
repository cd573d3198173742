/*
 * Turns an operating system version into the start-up refusal: 5.1 passes, 5.0 gives "5.0 5/0 -
 * Wrong Operating System version".
 */
#include "shell/Startup.h"

#include <cstdio>

namespace pelm {

std::optional<std::string> WrongVersionMessage(int major, int minor) {
    constexpr double kRequired = 5.0;
    const double version = major + minor * 0.1;
    if (version > kRequired) return std::nullopt;
    char text[96];
    std::snprintf(text, sizeof text, "%3.1f %d/%d", kRequired, major, minor);
    return std::string(text) + " - Wrong Operating System version";
}

}  // namespace pelm
