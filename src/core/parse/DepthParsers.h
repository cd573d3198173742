#pragma once

#include <string_view>

namespace pelm {

// The five echo sounder formats. Each reads one line as the sounder sent it (without its line
// terminator) and gives the raw depth in metres at 1500 m/s; the caller rescales it for the
// chosen sound velocity. None of them keeps state or touches the document.

// Depth of the formats that carry nothing but a depth.
struct DepthReading {
    bool ok = false;
    double depth = 0.0;
};

// A native ("Depthlark") sentence: integer, five reals, integer, integer. The values are
// converted one after another and each is valid once `converted` has reached it, also when the
// sentence as a whole is rejected; a depth needs the first seven.
struct NativeReading {
    int converted = 0;
    int sounderIndex = 0;     // value 1
    double depth = 0.0;       // value 2
    double sounderAux = 0.0;  // value 3
    int qa = 0;               // value 7
    int sounderStatus = 0;    // value 8, optional
    bool ok() const { return converted >= 7; }
};

// An Odom line: the QA comes from the line whether or not a depth is read.
struct OdomReading {
    bool ok = false;
    double depth = 0.0;
    int qa = 0;
};

NativeReading ParseNative(std::string_view line);
// DBT gives its metres; DPT, of any talker, and a maker's own "$P..." sentence give depth plus
// offset. Any other sentence, and a DPT without a depth, gives none.
DepthReading ParseNmeaDepth(std::string_view line);
OdomReading ParseOdom(std::string_view line);
DepthReading ParseDeso(std::string_view line);
DepthReading ParseAscii(std::string_view line);

}  // namespace pelm
