#pragma once

#include <optional>
#include <string>

namespace pelm {

// The operating system check of start-up: the logger needs a version above 5.0. Returns the
// message to show before ending, or nothing when the version will do.
std::optional<std::string> WrongVersionMessage(int major, int minor);

}  // namespace pelm
