/*
 * Turns the logger's byte texts and floating-point values into JSON literals. JsonString walks the
 * text once: it escapes what JSON forbids raw, copies valid UTF-8 sequences whole, and re-encodes
 * any other high byte as the Latin-1 character of that value.
 */
#include "JsonText.h"

#include <cmath>
#include <cstdio>

namespace pelm {

namespace {

// The length of the UTF-8 sequence at the start of text, or 0 when it is not one.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // The lead byte alone sets the length; a lead from 0x80 to 0xC1 starts no sequence.
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    // A sequence cut off by the end of the text counts as none, so its lead byte goes out as
    // Latin-1.
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        // Each following byte must be a continuation byte, 10xxxxxx.
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.front());
        std::size_t taken = 1;
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else if (c < 0x80) {
            json += static_cast<char>(c);
        } else if (const std::size_t length = Utf8Length(text); length > 0) {
            json.append(text.substr(0, length));
            taken = length;
        } else {
            // The byte is taken as a Latin-1 code point and written as two UTF-8 bytes: 0xE9 gives
            // 0xC3 0xA9.
            json += static_cast<char>(0xC0 | (c >> 6));
            json += static_cast<char>(0x80 | (c & 0x3F));
        }
        text.remove_prefix(taken);
    }
    return json + "\"";
}

std::string JsonNumber(const char* format, double value) {
    if (!std::isfinite(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace pelm
