#pragma once

#include <string>
#include <string_view>

namespace pelm {

// Text as a JSON string. The logger's texts are bytes: UTF-8 sequences pass as they are, any
// other byte is taken as Latin-1.
std::string JsonString(std::string_view text);

// A number as JSON, written with the printf format given; JSON has no NaN or infinity, so such
// a value goes out as null.
std::string JsonNumber(const char* format, double value);

}  // namespace pelm
