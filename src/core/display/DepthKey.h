#pragma once

#include <string>
#include <vector>

namespace pelm {

// The plan's depth colours run over the echogram palette's ground colours, shallow yellow to
// deep blue, stretched over the depths the survey has seen.
constexpr int kKeyColours = 50;

// The depths the colours run over, from round number to round number, and the numbers the
// key shows at each step between them.
struct DepthKey {
    double shallow = 0.0;  // metres, the first colour
    double deep = 1.0;     // metres, the last colour
    double step = 0.5;     // metres between the key's numbers

    // The palette index of a depth: equal shares of the range, depths beyond it at its ends.
    int ColourIndex(double depth) const;
    // Where a depth stands along the key, 0 at the shallow end and 1 at the deep end.
    double Fraction(double depth) const;
    // The depths the key names, shallow end first: both ends, and between them the whole
    // steps.
    std::vector<double> Steps() const;
    // A step's number as the key writes it: "0", "2.5", "10", "-0.5"; an end the surveyor
    // set with as many decimals as it needs, up to two.
    std::string Label(double depth) const;

    bool operator==(const DepthKey&) const = default;
};

// The key holding every depth from shallowest to deepest, its ends on whole steps of 1, 2 or
// 5 times a power of ten, at most maxSteps steps long and at least a metre deep, so a level
// seabed does not spread the sounder's noise over every colour.
DepthKey MakeDepthKey(double shallowest, double deepest, int maxSteps = 4);

// The key over a range the surveyor set, its ends as set (swapped if the wrong way round, a
// centimetre apart at least), numbered at round steps between them.
DepthKey MakeSetDepthKey(double shallow, double deep, int maxSteps = 4);

}  // namespace pelm
