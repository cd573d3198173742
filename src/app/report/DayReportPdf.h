#pragma once

#include <QString>
#include <ostream>
#include <string>
#include <vector>

#include "export/DayReport.h"

namespace pelm {

// Draws a day's report on one A4 page (landscape) of a PDF: the track coloured by depth on the
// plan's grid with its scale bar, north arrow and depth key, the depth profile over time and
// the table of the day's figures. The PDF goes to a scratch file that takes path's place only
// when whole. logPath is named on the page. False with the reason when it cannot be written.
bool WriteDayReportPdf(const DayReport& report, const std::string& logPath, const std::string& path,
                       std::string& error);

// Reads the log and writes its report: what `pelmlog report` and File > Report do. False with
// the reason, naming the file.
bool MakeDayReport(const std::string& logPath, const std::string& path,
                   const DayReportOptions& options, std::string& error, DayReport* made = nullptr);

// `pelmlog report LOG.dlo OUT.pdf [--max-gap SECONDS] [--crs EPSG:CODE]`, under a
// QGuiApplication already running: the exit code, 0 when written, 1 when the log or the
// output failed, 2 for wrong arguments.
int ReportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The batch command from main(): starts Qt without a display (offscreen), then ReportMain.
int RunReportCommand(int argc, char** argv);

}  // namespace pelm
