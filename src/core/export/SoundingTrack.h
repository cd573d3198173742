#pragma once

#include <cstdint>
#include <optional>

#include "document/PelmData.h"

namespace pelm {

class CLogFile;

// How a log's fixes are given: L records in longitude and latitude, P records in grid X and Y.
enum class PositionKind { Geographic, Grid };

// One position record of the log, as the export uses it.
struct Fix {
    std::int64_t ms = 0;
    double x = 0.0;  // longitude or grid X
    double y = 0.0;  // latitude or grid Y
    double z = 0.0;  // elevation of the fix
    // The depth the logger held when the fix came; 0 when it held none (no sounder, or its
    // reader stopped).
    double depth = 0.0;
};

// The fixes of a log in order, of one kind: the kind of the first usable fix unless given. A
// fix of the other kind, or one whose coordinates are no numbers or off the globe, is passed
// over: nothing could join it to the rest.
class FixReader {
  public:
    FixReader(CLogFile& log, std::optional<PositionKind> kind);
    bool Next(Fix& fix);
    // Whether the record is a fix this reader would return, and the fix.
    bool Take(const CPelmData& record, Fix& fix);
    std::optional<PositionKind> Kind() const { return m_kind; }
    // Records read so far, fixes or not.
    std::uint64_t Records() const { return m_records; }

  private:
    CLogFile& m_log;
    CPelmData m_record;
    std::optional<PositionKind> m_kind;
    std::uint64_t m_records = 0;
};

// A sounding or an event with the position at its time, if there is one.
struct SurveyItem {
    enum class Kind { Sounding, Event };
    Kind kind = Kind::Sounding;
    std::int64_t ms = 0;
    bool positioned = false;
    double x = 0.0;
    double y = 0.0;
    // Soundings.
    double depth = 0.0;
    double heave = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    int qa = 0;
    // Events: the number the event text carries.
    int eventNo = 0;
};

// The soundings and events of a log in log order, each placed between the fixes before and
// after it in the log: at a fix's own time, the fix's position; between two fixes no more than
// maxGapMs apart, the position interpolated in time; otherwise (before the first fix, after the
// last, across a gap) no position. Two readers over the same bytes of the log walk it side by
// side, the second one fix ahead, so nothing of the log is held in memory.
class SoundingTrack {
  public:
    SoundingTrack(CLogFile& log, CLogFile& ahead, std::int64_t maxGapMs);
    // The kind of the log's fixes; nothing when it has none.
    std::optional<PositionKind> Kind() const { return m_ahead.Kind(); }
    // The log's first fix, for choosing a projection zone.
    const std::optional<Fix>& FirstFix() const { return m_firstFix; }
    bool Next(SurveyItem& item);
    // Records read so far, valid or damaged alike.
    std::uint64_t Records() const { return m_records; }

  private:
    bool Locate(std::int64_t ms, double& x, double& y) const;

    CLogFile& m_log;
    FixReader m_ahead;
    CPelmData m_record;
    std::int64_t m_maxGapMs;
    std::optional<Fix> m_firstFix;
    std::optional<Fix> m_before;
    std::optional<Fix> m_after;
    std::uint64_t m_records = 0;
};

// The longitude a fraction of the way from one to the other along the shorter way round,
// within -180 to 180.
double InterpolateLongitude(double from, double to, double fraction);

}  // namespace pelm
