#pragma once

#include <cstring>
#include <string>

namespace pelm {

namespace error_text_detail {

// strerror_r comes in two forms: the GNU one returns the text (which may not be the buffer),
// the XSI one fills the buffer and returns 0.
inline const char* Chosen(const char* text, const char* /*buffer*/) {
    return text;
}
inline const char* Chosen(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}

}  // namespace error_text_detail

// The system's reason for an error number. Reader threads report failures too, so this never
// shares a buffer between threads as strerror may.
inline std::string SystemErrorText(int error) {
    char buffer[256] = "";
#ifdef _WIN32
    return strerror_s(buffer, sizeof buffer, error) == 0 ? buffer : "Unknown error";
#else
    return error_text_detail::Chosen(strerror_r(error, buffer, sizeof buffer), buffer);
#endif
}

}  // namespace pelm
