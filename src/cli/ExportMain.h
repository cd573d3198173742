#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pelm {

// Batch export of a log file, without a window: args are LOG.dlo and OUT, as the Export command
// writes them: .csv, .geojson and .gpx the soundings with positions (with the options --utm,
// --utm-zone, --epsg and --max-gap), otherwise ".hex" in the extension the HEX dump and
// anything else the ASCII list. Returns the process exit code: 0 when written, 1 when the log
// or the output failed, 2 for wrong arguments.
int ExportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pelm
