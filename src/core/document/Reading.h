#pragma once

#include <functional>

#include "system/Clock.h"

namespace pelm {

// One sounding or fix as the logger accepted it, for programs that follow the survey live.
struct Reading {
    enum class Kind { Sounding, Fix };
    Kind kind = Kind::Sounding;
    UtcTime time;
    // A sounding's values, rescaled to the sound velocity.
    double depth = 0.0;
    double heave = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    // A fix: longitude and latitude in signed degrees, or easting and northing; elevation.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Whether x and y of a fix are degrees rather than grid metres.
    bool geographic = true;
    // The sounding's QA, or the fix quality the sentence gave (0 where its layout has none).
    int qa = 0;
};

// Called with the document locked, on the thread that read the line: keep it short.
using ReadingListener = std::function<void(const Reading&)>;

}  // namespace pelm
