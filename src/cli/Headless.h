#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pelm {

// Runs the logger without a display. Returns the process exit code.
int HeadlessMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pelm
