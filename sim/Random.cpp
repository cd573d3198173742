#include "Random.h"

#include <cmath>
#include <numbers>

namespace pelm::sim {

double Random::Normal() {
    // Box-Muller; 1 - u keeps the logarithm away from zero.
    const double u = 1.0 - Uniform();
    const double v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

}  // namespace pelm::sim
