#pragma once

#include <ostream>

#include "SimOptions.h"

namespace pelm::sim {

// Runs the simulator until its count or duration is reached or a stop is asked for. Writes the
// start-up lines to `out` and problems to `err`; returns the exit code.
int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pelm::sim
