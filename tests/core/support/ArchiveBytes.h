#pragma once

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelm::test {

// Bytes spelled out in hex, e.g. Hex("FF 2C 01"); spaces only separate.
inline std::string Hex(std::string_view text) {
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw std::invalid_argument("not a hex digit");
    };
    std::string bytes;
    int high = -1;
    for (const char c : text) {
        if (c == ' ') continue;
        if (high < 0) {
            high = digit(c);
        } else {
            bytes.push_back(static_cast<char>(high * 16 + digit(c)));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return bytes;
}

// Bytes as hex, so a failed comparison of two files shows where they part.
inline std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (!text.empty()) text.push_back(' ');
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0xF]);
    }
    return text;
}

// Builds settings-file bytes item by item in the file's little-endian layout.
class LittleEndian {
  public:
    LittleEndian& U8(unsigned value) { return Put(value, 1); }
    LittleEndian& U16(unsigned value) { return Put(value, 2); }
    LittleEndian& U32(std::uint32_t value) { return Put(value, 4); }
    LittleEndian& I32(std::int32_t value) { return Put(static_cast<std::uint32_t>(value), 4); }
    LittleEndian& F64(double value) { return Put(std::bit_cast<std::uint64_t>(value), 8); }
    LittleEndian& Raw(std::string_view raw) {
        bytes.append(raw);
        return *this;
    }
    // A string of up to 254 characters has a one-byte length; a longer one FF and two bytes.
    LittleEndian& Str(std::string_view text) {
        if (text.size() >= 0xFFFE) throw std::invalid_argument("string too long for this helper");
        if (text.size() < 0xFF) {
            U8(static_cast<unsigned>(text.size()));
        } else {
            U8(0xFF).U16(static_cast<unsigned>(text.size()));
        }
        return Raw(text);
    }

    std::string bytes;

  private:
    LittleEndian& Put(std::uint64_t value, int count) {
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }
};

}  // namespace pelm::test
