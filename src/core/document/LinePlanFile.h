#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lines/LineLogger.h"
#include "lines/SurveyLines.h"

namespace pelm {

// A line plan file read whole (lines/SurveyLines.h gives the format). Nothing, with "Cannot
// read PATH:\nREASON." or "PATH:\nline N: what is wrong.", when it cannot be used. Files over
// 4 MB are refused: a plan of a thousand lines is some 60 KB.
std::optional<LinePlan> LoadLinePlan(const std::string& path, std::string& error);

// Writes the plan, or the run list as CSV, in place of the file in one step, so a failed save
// leaves the old file whole. False with "Cannot write PATH:\nREASON." otherwise.
bool SaveLinePlan(const std::string& path, const LinePlan& plan, std::string& error);
bool SaveRunList(const std::string& path, const std::vector<LineRun>& runs, std::string& error);

}  // namespace pelm
