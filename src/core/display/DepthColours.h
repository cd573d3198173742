#pragma once

#include <array>
#include <cstdint>

namespace pelm {

// A colour as red, green and blue bytes in the low three bytes (red lowest).
using Colour = std::uint32_t;

constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
constexpr int RedOf(Colour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// Index 0..49 colours the ground by whole metre (cycling every 50 m); index 50 is the water.
constexpr int kDepthColourCount = 51;
constexpr int kWaterColour = 50;
using DepthColours = std::array<Colour, kDepthColourCount>;

DepthColours EchogramPalette();

}  // namespace pelm
