#include "display/DepthKey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/ChartTransform.h"

namespace pelm {

namespace {

// The least depth range the colours are stretched over.
constexpr double kLeastRangeMetres = 1.0;

}  // namespace

double DepthKey::Fraction(double depth) const {
    if (!(deep > shallow)) return 0.0;
    return std::clamp((depth - shallow) / (deep - shallow), 0.0, 1.0);
}

int DepthKey::ColourIndex(double depth) const {
    return std::min(kKeyColours - 1, static_cast<int>(Fraction(depth) * kKeyColours));
}

std::vector<double> DepthKey::Steps() const {
    std::vector<double> steps;
    if (!(step > 0.0) || !(deep > shallow)) return steps;
    steps.push_back(shallow);
    // Whole steps strictly between the ends; an end a hair off a step is that step.
    const double tolerance = step * 1e-6;
    for (double k = std::floor(shallow / step + 1e-6) + 1.0; k * step < deep - tolerance; ++k) {
        steps.push_back(k * step);
    }
    steps.push_back(deep);
    return steps;
}

std::string DepthKey::Label(double depth) const {
    // As many decimals as the step needs: 0.5 needs one, 0.25 two; and as the depth needs,
    // up to two, for an end the surveyor set between steps.
    auto needs = [](double value, int most) {
        int decimals = 0;
        while (decimals < most && std::fabs(value * std::pow(10.0, decimals) -
                                            std::round(value * std::pow(10.0, decimals))) > 1e-6) {
            ++decimals;
        }
        return decimals;
    };
    const int decimals = std::max(needs(step, 3), needs(depth, 2));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, depth + 0.0);
    // Whole metres without a point: "4", "4.5", "5".
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

DepthKey MakeDepthKey(double shallowest, double deepest, int maxSteps) {
    if (!(deepest >= shallowest)) std::swap(shallowest, deepest);
    maxSteps = std::max(1, maxSteps);
    const double range = std::max(deepest - shallowest, kLeastRangeMetres);
    DepthKey key;
    key.step = NiceStep(range / maxSteps);
    for (;;) {
        key.shallow = std::floor(shallowest / key.step + 1e-9) * key.step;
        key.deep = std::ceil(deepest / key.step - 1e-9) * key.step;
        if (key.deep - key.shallow < kLeastRangeMetres) {
            key.deep = key.shallow + std::ceil(kLeastRangeMetres / key.step - 1e-9) * key.step;
        }
        // Rounding out to whole steps can add a step at each end.
        if (std::lround((key.deep - key.shallow) / key.step) <= maxSteps) return key;
        key.step = NiceStep(key.step * 1.5);
    }
}

DepthKey MakeSetDepthKey(double shallow, double deep, int maxSteps) {
    if (deep < shallow) std::swap(shallow, deep);
    deep = std::max(deep, shallow + 0.01);
    DepthKey key;
    key.shallow = shallow;
    key.deep = deep;
    key.step = NiceStep((deep - shallow) / std::max(1, maxSteps));
    return key;
}

}  // namespace pelm
