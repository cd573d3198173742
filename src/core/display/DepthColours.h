#pragma once

#include <array>
#include <cstdint>

namespace pelm {

// A colour as red, green and blue bytes in the low three bytes (red lowest).
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Index 0..49 colours the ground by whole metre (cycling every 50 m); index 50 is the water.
constexpr int kDepthColourCount = 51;
constexpr int kWaterColour = 50;
using DepthColours = std::array<COLORREF, kDepthColourCount>;

DepthColours EchogramPalette();

}  // namespace pelm
