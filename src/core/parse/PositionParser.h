#pragma once

#include <string>
#include <string_view>

#include "parse/PositionSettings.h"

namespace pelm {

// What the position parser makes of a sentence; the refusals' texts are PositionResultText's.
enum PositionResult : int {
    kFixAccepted = 0,
    kStringTooShort = 1,
    kStartNotFound = 2,
    kEndNotFound = 3,
    kNotEnoughValues = 4,
    kQaValueFail = 5,
    kGpsLimitError = 6,
};

// One sentence read against a layout: the result code and, for an accepted fix, X and Y with
// the hemisphere signs, Z and the QA value. A sentence refused for its QA keeps the QA value it
// gave (0 for a GGA without a fix).
struct FixResult {
    int code = kFixAccepted;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int qa = 0;
};

FixResult ReadFix(const PositionSettings& layout, std::string_view line);

// The position text written over text, its room reused: kGeographicPositionFormat or
// kGridPositionFormat filled with X, Y, Z and the QA value, byte for byte as the C library
// fills it. A layout holds one of the two (PositionSettings::Derive); any other format gives
// an empty text.
void WritePositionText(std::string& text, std::string_view format, double x, double y, double z,
                       int qa);

// "String too short" ... "GPS Limit Error" for the refusals; nothing for an accepted fix or a
// code the parser does not give.
const char* PositionResultText(int code);

}  // namespace pelm
