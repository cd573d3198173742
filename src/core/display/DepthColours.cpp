#include "display/DepthColours.h"

namespace pelm {

DepthColours EchogramPalette() {
    // Yellow through orange to red for the first metres, then red to magenta, then to blue.
    static constexpr int kYellowToRed[17] = {255, 240, 224, 208, 192, 180, 170, 160, 144,
                                             128, 114, 100, 85,  70,  54,  38,  19};
    static constexpr int kMagentaToBlue[17] = {250, 240, 230, 216, 198, 184, 170, 165, 140,
                                               120, 100, 90,  80,  70,  60,  40,  20};
    DepthColours colours{};
    int i = 0;
    for (int green : kYellowToRed) colours[i++] = Rgb(255, green, 0);
    colours[i++] = Rgb(255, 0, 0);
    for (int blue = 16; blue <= 240; blue += 16) colours[i++] = Rgb(255, 0, blue);
    for (int red : kMagentaToBlue) colours[i++] = Rgb(red, 0, 255);
    colours[i] = Rgb(208, 255, 255);
    return colours;
}

}  // namespace pelm
