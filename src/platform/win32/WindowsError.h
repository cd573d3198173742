#pragma once

#include <string>

namespace pelm {

// The system's text for a Win32 error code, without its trailing full stop and line break.
std::string WindowsErrorText(unsigned long code);

}  // namespace pelm
