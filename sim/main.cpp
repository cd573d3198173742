// pelmlog-sim: an echo sounder and a GPS on pseudo-terminals, for running Pelmlog without a boat.
#include <iostream>
#include <string>
#include <vector>

#include "SimOptions.h"
#include "SimRun.h"

int main(int argc, char** argv) {
    const pelm::sim::ParsedOptions parsed =
        pelm::sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << parsed.error << "\n";
        return 2;
    }
    if (parsed.options->help) {
        std::cout << pelm::sim::kSimHelp;
        return 0;
    }
    return pelm::sim::RunSimulator(*parsed.options, std::cout, std::cerr);
}
