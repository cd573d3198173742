#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/PelmData.h"
#include "export/SoundingTrack.h"
#include "export/SurveyExport.h"

namespace pelm {

// What the one-page day report asks of the log beyond the records themselves.
struct DayReportOptions {
    // Fixes further apart than this are not joined (the track breaks, the distance run skips
    // the gap, the gap is listed): the export's own limit, --max-gap.
    double maxGapSeconds = kDefaultMaxGapSeconds;
    // The projected EPSG system a grid log's X and Y are in, named and not converted (0: none).
    int gridEpsg = 0;
    // Columns of the depth profile: each holds the shallowest and deepest sounding of its time.
    int profileBins = 1000;
    // Fixes of the plan closer than this to the one kept before are left out of the drawing
    // (never out of the figures); 0 chooses 1/2000 of the track's larger extent.
    double planTolerance = 0.0;
};

// A stretch of the day without a fix (or a sounding) for longer than the limit.
struct ReportGap {
    std::int64_t fromMs = 0;
    std::int64_t toMs = 0;
    double Seconds() const { return static_cast<double>(toMs - fromMs) / 1000.0; }
};

struct ReportEvent {
    int number = 0;  // as the event text carries it, "EVENT # 3"
    std::int64_t ms = 0;
    // Where it was, on the plan's grid, when the fixes around it are joined.
    bool placed = false;
    double east = 0.0;
    double north = 0.0;
};

// A fix of the track on the plan's grid, with the depth the logger held when it came.
struct PlanVertex {
    double east = 0.0;
    double north = 0.0;
    double depth = 0.0;
    bool hasDepth = false;  // the logger held a depth (the record's depth is not 0)
    bool joined = false;    // the line comes to it from the fix before
};

// One column of the depth profile: the soundings of [fromMs, fromMs + binMs).
struct ProfileBin {
    std::int64_t fromMs = 0;
    std::uint32_t soundings = 0;
    double shallowest = 0.0;
    double deepest = 0.0;
    // The profile comes to this column from the last column with soundings before it: no
    // sounding gap over the limit lies between them (columns between may be empty when the
    // columns are shorter than the time between soundings).
    bool joined = false;
};

// The figures of a day's log for its one-page report.
struct DayReport {
    // The file.
    std::uint64_t bytes = 0;
    std::uint64_t records = 0;  // valid records read
    // Bytes that did not read as records (damaged or torn), skipped as replay skips them.
    std::uint64_t unreadBytes = 0;
    // Period: the first and the last record time (all kinds of record), UTC.
    std::optional<std::int64_t> firstMs;
    std::optional<std::int64_t> lastMs;

    // Counts.
    std::uint64_t soundings = 0;
    std::uint64_t positionedSoundings = 0;  // with a position at their time, as the export
    std::uint64_t fixes = 0;
    // Fixes of the other kind (grid among geographic) or off the globe, and records of a type
    // the logger does not write: read, and left out as the export leaves them out.
    std::uint64_t passedOver = 0;

    // Soundings' depths, metres.
    std::optional<double> shallowest;
    std::optional<double> deepest;
    double meanDepth = 0.0;

    // Distance run along the joined track, metres: on the ground for a geographic log (the UTM
    // grid's scale factor taken out), on the grid for a grid log.
    double distanceMetres = 0.0;

    double maxGapSeconds = kDefaultMaxGapSeconds;
    std::vector<ReportGap> fixGaps;       // between fixes, over the limit
    std::vector<ReportGap> soundingGaps;  // between soundings, over the limit
    std::vector<ReportEvent> events;

    // Lines refused at the ports are counted while logging and never written to the log:
    // false, so the report says they are not known from it rather than showing a 0.
    bool refusedKnown = false;

    // The plan.
    std::optional<PositionKind> kind;  // nothing: no fix
    // The system the plan is drawn in, e.g. "WGS 84 / UTM zone 32N (EPSG:32632)".
    std::string crs;
    int epsg = 0;  // 0 when not known
    // Bearing of true north from grid north, degrees clockwise, at the track's middle;
    // nothing where not known (a grid log whose system is not named).
    std::optional<double> trueNorth;
    // Longitude and latitude of the track's middle, for a geographic log or a grid log whose
    // system is named.
    std::optional<std::pair<double, double>> centre;
    std::vector<PlanVertex> track;  // thinned for drawing, breaks kept

    // The profile: equal columns over the period, empty columns where there is no sounding.
    std::int64_t binMs = 0;
    std::vector<ProfileBin> profile;
};

// Gathers a day's figures from its records, in log order. Pure: no file, no clock.
class DayReportBuilder {
  public:
    explicit DayReportBuilder(const DayReportOptions& options);
    void Add(const LOGRECORD& record);
    // Bytes of the log that did not read as records.
    void SetFileSize(std::uint64_t bytes) { m_bytes = bytes; }
    // The report; false, with the reason, when the plan's system cannot be had (a grid EPSG
    // code PROJ does not know, or named for a geographic log).
    bool Finish(DayReport& report, std::string& error);

  private:
    struct RawFix {
        std::int64_t ms;
        double x;
        double y;
        double depth;
        bool joined;
    };
    struct Pending {
        std::int64_t ms;
        int eventNo;  // -1: a sounding
    };
    void TakeFix(const LOGRECORD& r);
    void Settle(const RawFix* after);

    DayReportOptions m_options;
    std::int64_t m_maxGapMs;
    std::uint64_t m_bytes = 0;
    DayReport m_report;
    double m_depthSum = 0.0;
    std::vector<RawFix> m_fixes;
    // Soundings and events since the last fix, placed when the next one comes.
    std::vector<Pending> m_pending;
    std::optional<std::int64_t> m_lastSoundingMs;
    std::vector<std::pair<std::int64_t, double>> m_depths;
};

// Reads the log's first logSize bytes (through a handle of its own: a logger may go on
// appending) into its report. False with the reason, naming the file, when it cannot be
// read or holds no record.
bool ReadDayReport(const std::string& logPath, std::uint64_t logSize,
                   const DayReportOptions& options, DayReport& report, std::string& error);

// "2h 05 min", "12 min 30 s", "45.2 s": a span for the surveyor.
std::string SpanText(double seconds);

}  // namespace pelm
