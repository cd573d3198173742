#pragma once

namespace pelm {

// The hint argument of UpdateAllViews: what changed in the document.
enum Hint : int {
    kHintSecondMark = 1,     // one-second time marker
    kHintTenSecondMark = 2,  // ten-second time marker (replaces 1)
    kHintSample = 4,         // draw the next echogram column
    kHintDepth = 8,          // new depth values and depth text
    kHintPoints = 16,        // point store changed
    kHintEchoDisconnected = kHintDepth | kHintPoints,
    kHintPosition = 48,  // new fix and point store
    kHintRedrawAll = 255,
};

}  // namespace pelm
