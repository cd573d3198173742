#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pelm {

// Every output the export takes, as the usage lines list them: "OUT.s2k|OUT.hex|...".
std::string ExportOutputNames();

// Batch export of a log file, without a window: args are LOG.dlo and OUT, written in the format
// OUT's name asks for, as the Export command does; the survey formats take the options --utm,
// --utm-zone, --epsg and --max-gap. Returns the process exit code: 0 when written, 1 when the log
// or the output failed, 2 for wrong arguments.
int ExportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pelm
