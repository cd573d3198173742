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
    if (!(step > 0.0)) return steps;
    const long count = std::lround((deep - shallow) / step);
    for (long i = 0; i <= count; ++i) steps.push_back(shallow + static_cast<double>(i) * step);
    return steps;
}

std::string DepthKey::Label(double depth) const {
    // As many decimals as the step needs: 0.5 needs one, 0.25 two.
    int decimals = 0;
    while (decimals < 3 && std::fabs(step * std::pow(10.0, decimals) -
                                     std::round(step * std::pow(10.0, decimals))) > 1e-6) {
        ++decimals;
    }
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

}  // namespace pelm
