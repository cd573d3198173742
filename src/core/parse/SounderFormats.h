#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "parse/SounderSettings.h"

namespace pelm {

// What one sounder line gives. A native scan that gives up keeps what it converted before: each
// value read is there, also when the line as a whole gives no depth.
struct Sounding {
    bool ok = false;
    double depth = 0.0;  // metres at the chosen sound velocity
    std::optional<int> sounderIndex;
    std::optional<double> sounderAux;
    std::optional<int> qa;
    std::optional<int> sounderStatus;
};

// One echo sounder format: its entry in the sounder dialog's list (leading blanks included),
// its name in the option help, its reader (the raw depth at 1500 m/s), and whether the
// dialog's QA trackbar and socket number apply to it.
struct SounderFormat {
    const char* listText;
    const char* helpName;
    Sounding (*read)(std::string_view line);
    bool nativeFields;
};

// The formats in the order of the dialog's list; a format's number is its place here.
extern const std::array<SounderFormat, 5> kSounderFormats;

// The format numbered `index`, or nothing for a number the list does not have.
const SounderFormat* SounderFormatAt(int index);

// Reads the line in the settings' format and scales its depth from the sounder's 1500 m/s to
// the chosen sound velocity. A depth that is no finite number after scaling ("nan", "inf",
// beyond the double range) is no depth.
Sounding ReadSounding(const SounderSettings& settings, std::string_view line);

}  // namespace pelm
