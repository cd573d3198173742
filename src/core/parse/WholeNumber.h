#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace pelm {

// The number the whole text spells, when it lies from lowest to highest; nothing for anything
// else: "5x", "", "1.5" where a whole number is asked, "nan". For option values, address parts
// and sentence fields alike.
template <typename Number>
std::optional<Number> NumberIn(std::string_view text, Number lowest, Number highest) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !(value >= lowest && value <= highest)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pelm
