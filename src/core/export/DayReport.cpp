/*
 * Builds the summary of one day's survey log. ReadDayReport opens the log, feeds each record in
 * order to a DayReportBuilder through Add, gives it the file size and calls Finish once. Add
 * counts records, widens the time span and depth range, notes gaps longer than the limit, keeps
 * fixes raw and holds soundings and events as pending until the next fix lets Settle place them.
 * Finish places what is left, puts the fixes on a plan grid, sums the distance run, thins the
 * track for drawing, finds true north at its centre and bins the depths into a time profile.
 */
#include "export/DayReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "display/ChartTransform.h"
#include "document/LogFile.h"
#include "export/ExportFile.h"
#include "export/Projection.h"

namespace pelm {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUtmScale = 0.9996;
constexpr double kMeanEarthRadius = 6371008.8;

// The UTM grid's point scale factor at an easting: distances on the grid are this many times
// those on the ground (sea level), to a few parts in a million within a zone.
double UtmScaleFactor(double easting) {
    // x is the distance from the zone's central meridian at false easting 500000. At easting
    // 600000, x = 100000 m and the factor is 0.9996 × 1.000123 ≈ 0.99972.
    const double x = easting - 500000.0;
    return kUtmScale *
           (1.0 + x * x / (2.0 * kUtmScale * kUtmScale * kMeanEarthRadius * kMeanEarthRadius));
}

// These are the WGS 84 UTM zones 1 to 60, north (326xx) and south (327xx); only on them is a run's
// distance rescaled to the ground.
bool IsUtm(int epsg) {
    return (epsg > 32600 && epsg <= 32660) || (epsg > 32700 && epsg <= 32760);
}

// Keeps the fixes a drawing at this tolerance needs: each piece's ends, and a fix once it lies
// the tolerance from the one kept before.
std::vector<PlanVertex> Thin(const std::vector<PlanVertex>& all, double tolerance) {
    std::vector<PlanVertex> kept;
    kept.reserve(std::min<std::size_t>(all.size(), 20000));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const PlanVertex& v = all[i];
        // A fix ends a piece when it is not joined, is the last, or the next one is not joined;
        // ends are always kept so breaks stay put. Others are measured from the last kept fix: at
        // tolerance 1 m, fixes 0.4 m apart in a line keep the first and then the one at 1.2 m.
        const bool ends = !v.joined || i + 1 == all.size() || !all[i + 1].joined;
        if (!ends && !kept.empty() &&
            std::hypot(v.east - kept.back().east, v.north - kept.back().north) < tolerance) {
            continue;
        }
        kept.push_back(v);
    }
    return kept;
}

}  // namespace

// The gap limit in whole milliseconds, e.g. 2.5 s gives 2500.
DayReportBuilder::DayReportBuilder(const DayReportOptions& options)
    : m_options(options),
      m_maxGapMs(static_cast<std::int64_t>(std::llround(options.maxGapSeconds * 1000.0))) {
    m_report.maxGapSeconds = options.maxGapSeconds;
}

void DayReportBuilder::Add(const LOGRECORD& r) {
    ++m_report.records;
    const std::int64_t ms = RecordMilliseconds(r.stTime);
    // value_or(ms) lets the first record set both ends; records out of time order still widen
    // them.
    m_report.firstMs = std::min(m_report.firstMs.value_or(ms), ms);
    m_report.lastMs = std::max(m_report.lastMs.value_or(ms), ms);
    switch (r.bType) {
        case REC_DEPTH: {
            ++m_report.soundings;
            // nValue holds the depth in hundredths: 1234 reads as 12.34.
            const double depth = r.nValue / 100.0;
            m_report.shallowest = std::min(m_report.shallowest.value_or(depth), depth);
            m_report.deepest = std::max(m_report.deepest.value_or(depth), depth);
            m_depthSum += depth;
            // Only a later sounding more than m_maxGapMs after the last makes a gap; exactly the
            // limit, or a step back in time, makes none.
            if (m_lastSoundingMs && ms > *m_lastSoundingMs + m_maxGapMs) {
                m_report.soundingGaps.push_back({*m_lastSoundingMs, ms});
            }
            m_lastSoundingMs = ms;
            m_depths.emplace_back(ms, depth);
            // eventNo -1 marks a sounding; an event carries its index into events, taken before
            // the push below, so Settle knows what to place.
            m_pending.push_back({ms, -1});
            break;
        }
        case REC_POSITION:
        case REC_LATLONG:
            TakeFix(r);
            break;
        case REC_EVENT:
            m_pending.push_back({ms, static_cast<int>(m_report.events.size())});
            m_report.events.push_back({r.nValue, ms, false, 0.0, 0.0});
            break;
        default:
            ++m_report.passedOver;
            break;
    }
}

void DayReportBuilder::TakeFix(const LOGRECORD& r) {
    // As the export takes them: the kind of the first usable fix, on the globe.
    const PositionKind kind =
        r.bType == REC_LATLONG ? PositionKind::Geographic : PositionKind::Grid;
    // The first usable fix decides the log's kind; a later fix of the other kind, a non-finite one
    // or a geographic one off the globe is passed over.
    const bool usable =
        (!m_report.kind || *m_report.kind == kind) && std::isfinite(r.dX) && std::isfinite(r.dY) &&
        (kind == PositionKind::Grid || (std::fabs(r.dX) <= 180.0 && std::fabs(r.dY) <= 90.0));
    if (!usable) {
        ++m_report.passedOver;
        return;
    }
    m_report.kind = kind;
    ++m_report.fixes;
    RawFix fix{RecordMilliseconds(r.stTime), r.dX, r.dY, r.nValue / 100.0, false};
    if (!m_fixes.empty()) {
        const std::int64_t last = m_fixes.back().ms;
        // A step back in time breaks the track without adding a gap, since fix.ms > last + limit
        // is then false.
        fix.joined = fix.ms >= last && fix.ms - last <= m_maxGapMs;
        if (fix.ms > last + m_maxGapMs) m_report.fixGaps.push_back({last, fix.ms});
    }
    // Settled before the push, so back() is still the fix before this one and the pending items
    // lie between the two.
    Settle(&fix);
    m_fixes.push_back(fix);
}

void DayReportBuilder::Settle(const RawFix* after) {
    // Placed as the export places them: at a fix's own time, its position; between two fixes
    // no more than the limit apart, the position interpolated in time.
    const RawFix* before = m_fixes.empty() ? nullptr : &m_fixes.back();
    const bool geographic = m_report.kind == PositionKind::Geographic;
    for (const Pending& p : m_pending) {
        std::optional<std::pair<double, double>> at;
        // Fixes at 1000 and 3000 ms with a 2500 ms limit place a sounding at 1500 at f = 0.25 of
        // the way; with fixes 3000 ms apart it stays unplaced.
        if (before && before->ms == p.ms) {
            at = {before->x, before->y};
        } else if (after && after->ms == p.ms) {
            at = {after->x, after->y};
        } else if (before && after && p.ms >= before->ms && p.ms <= after->ms &&
                   after->ms - before->ms <= m_maxGapMs) {
            const double f = static_cast<double>(p.ms - before->ms) /
                             static_cast<double>(after->ms - before->ms);
            const double x = geographic ? InterpolateLongitude(before->x, after->x, f)
                                        : before->x + f * (after->x - before->x);
            at = {x, before->y + f * (after->y - before->y)};
        }
        if (!at) continue;
        if (p.eventNo < 0) {
            ++m_report.positionedSoundings;
        } else {
            ReportEvent& event = m_report.events[static_cast<std::size_t>(p.eventNo)];
            event.placed = true;
            event.east = at->first;
            event.north = at->second;
        }
    }
    // Cleared whether placed or not: an item only ever gets the two fixes around it in log order.
    m_pending.clear();
}

bool DayReportBuilder::Finish(DayReport& report, std::string& error) {
    // With no later fix, items after the last fix are placed only when they share its time.
    Settle(nullptr);
    DayReport& r = m_report;
    // bytes is never below what the records fill; unreadBytes counts trailing bytes that made no
    // whole record.
    r.bytes = std::max<std::uint64_t>(m_bytes, r.records * kLogRecordSize);
    r.unreadBytes = r.bytes - r.records * kLogRecordSize;
    if (r.soundings > 0) r.meanDepth = m_depthSum / static_cast<double>(r.soundings);

    // The plan's system: UTM of the first fix for a geographic log, the log's own grid else.
    std::unique_ptr<Projection> projection;
    std::optional<LocalPlane> plane;
    // A grid log's named system, only to tell where the track lies and where true north is.
    std::unique_ptr<Projection> named;
    if (r.kind == PositionKind::Geographic) {
        if (m_options.gridEpsg != 0) {
            error =
                "The log's positions are WGS 84 latitudes and longitudes: a coordinate "
                "system is named for grid positions only.";
            return false;
        }
        // m_fixes is not empty here, as the kind is set only when a fix is kept. Zone from its
        // longitude, hemisphere from its latitude's sign.
        const RawFix& first = m_fixes.front();
        const int epsg = UtmEpsg(UtmZoneOf(first.x), first.y < 0.0);
        std::string why;
        projection = Projection::ToEpsg(epsg, why);
        if (projection) {
            r.epsg = epsg;
            r.crs = projection->Name() + " (EPSG:" + std::to_string(epsg) + ")";
        } else {
            // Without PROJ: a flat plane about the first fix, true to a part in a thousand
            // over a survey's few kilometres.
            plane = LocalPlane(true, {first.x, first.y});
            r.crs = "local plane about the first fix (no projection library in this build)";
        }
    } else if (r.kind == PositionKind::Grid) {
        if (m_options.gridEpsg != 0) {
            // ToEpsg fills error when the named system cannot be made, and the report fails with
            // it.
            named = Projection::ToEpsg(m_options.gridEpsg, error);
            if (!named) return false;
            r.epsg = m_options.gridEpsg;
            r.crs = named->Name() + " (EPSG:" + std::to_string(r.epsg) + "), as logged";
        } else {
            r.crs = "grid X and Y as logged (system not named)";
        }
    }

    // The fixes on the plan's grid, and the distance run along the joined track.
    std::vector<PlanVertex> all;
    all.reserve(m_fixes.size());
    bool broken = false;
    double west = INFINITY;
    double east = -INFINITY;
    double south = INFINITY;
    double north = -INFINITY;
    for (const RawFix& fix : m_fixes) {
        // The depth flag is set for a non-zero depth. A fix that will not project is dropped and
        // sets broken, so the next fix starts a new piece rather than joining across it.
        PlanVertex v{fix.x, fix.y, fix.depth, fix.depth != 0.0, fix.joined && !broken};
        // A grid log has neither projection nor plane, so its vertices keep the logged X and Y as
        // east and north.
        if (projection && !projection->Forward(fix.x, fix.y, v.east, v.north)) {
            broken = true;
            continue;
        }
        if (plane) {
            const PlanePoint p = plane->ToPlane({fix.x, fix.y});
            v.east = p.east;
            v.north = p.north;
        }
        broken = false;
        if (v.joined && !all.empty()) {
            const PlanVertex& from = all.back();
            double d = std::hypot(v.east - from.east, v.north - from.north);
            // Grid distance over the scale factor at the segment's middle gives ground distance:
            // 100 m of grid near easting 600000 is about 100.028 m.
            if (IsUtm(r.epsg)) d /= UtmScaleFactor((v.east + from.east) / 2.0);
            r.distanceMetres += d;
        }
        west = std::min(west, v.east);
        east = std::max(east, v.east);
        south = std::min(south, v.north);
        north = std::max(north, v.north);
        all.push_back(v);
    }
    for (ReportEvent& event : r.events) {
        if (!event.placed) continue;
        if (projection) {
            // Events are converted in place; one that will not project is left unplaced.
            event.placed = projection->Forward(event.east, event.north, event.east, event.north);
        } else if (plane) {
            const PlanePoint p = plane->ToPlane({event.east, event.north});
            event.east = p.east;
            event.north = p.north;
        }
    }
    if (!all.empty()) {
        // By default a 2000th of the track's larger extent: a 4 km by 1 km track thins at 2 m.
        const double tolerance = m_options.planTolerance > 0.0
                                     ? m_options.planTolerance
                                     : std::max(east - west, north - south) / 2000.0;
        r.track = Thin(all, tolerance);
        // Grid north against true north at the middle of the track.
        double lon = 0.0;
        double lat = 0.0;
        const Projection* grid = projection ? projection.get() : named.get();
        if (grid && grid->Inverse((west + east) / 2.0, (south + north) / 2.0, lon, lat)) {
            r.centre = {lon, lat};
            double e0 = 0.0;
            double n0 = 0.0;
            double e1 = 0.0;
            double n1 = 0.0;
            // Steps 0.001 degree north, or south above 89 degrees; sign turns the difference back
            // to northward, so trueNorth is true north's bearing from grid north in degrees,
            // clockwise.
            const double up = lat < 89.0 ? 0.001 : -0.001;
            if (grid->Forward(lon, lat, e0, n0) && grid->Forward(lon, lat + up, e1, n1)) {
                const double sign = up > 0.0 ? 1.0 : -1.0;
                r.trueNorth = std::atan2(sign * (e1 - e0), sign * (n1 - n0)) * 180.0 / kPi;
            }
        } else if (plane) {
            // The local plane has true north up, so trueNorth is 0; its centre goes back to
            // longitude and latitude.
            const StorePoint mid = plane->ToStore({(west + east) / 2.0, (south + north) / 2.0});
            r.centre = {mid.x, mid.y};
            r.trueNorth = 0.0;
        }
    }

    // The profile: equal columns over the period.
    if (r.firstMs && r.lastMs && !m_depths.empty()) {
        // The +1 keeps one column when all records share one instant; binMs rounds up, e.g. span
        // 10001 ms and 100 bins give binMs 101 and 100 columns.
        const std::int64_t span = *r.lastMs - *r.firstMs + 1;
        const std::int64_t bins = std::max(1, m_options.profileBins);
        r.binMs = std::max<std::int64_t>(1, (span + bins - 1) / bins);
        r.profile.resize(static_cast<std::size_t>((span + r.binMs - 1) / r.binMs));
        for (std::size_t i = 0; i < r.profile.size(); ++i) {
            r.profile[i].fromMs = *r.firstMs + static_cast<std::int64_t>(i) * r.binMs;
        }
        std::optional<std::int64_t> last;
        for (const auto& [ms, depth] : m_depths) {
            const auto i = static_cast<std::size_t>((ms - *r.firstMs) / r.binMs);
            // firstMs is the earliest of all records, so i is never negative; the min keeps the
            // last sounding in the last column.
            ProfileBin& bin = r.profile[std::min(i, r.profile.size() - 1)];
            if (bin.soundings == 0) {
                // A column is joined when its first sounding follows the previous one, in log
                // order, within the gap limit.
                bin.joined = last && ms >= *last && ms - *last <= m_maxGapMs;
                bin.shallowest = depth;
                bin.deepest = depth;
            }
            bin.shallowest = std::min(bin.shallowest, depth);
            bin.deepest = std::max(bin.deepest, depth);
            ++bin.soundings;
            last = ms;
        }
    }
    report = std::move(r);
    return true;
}

bool ReadDayReport(const std::string& logPath, std::uint64_t logSize,
                   const DayReportOptions& options, DayReport& report, std::string& error) {
    CLogFile log;
    if (!log.OpenForReading(logPath, logSize)) {
        error = log.ErrorText();
        return false;
    }
    DayReportBuilder builder(options);
    CPelmData record;
    log.SeekToBegin();
    while (record.ReadRecord(log)) builder.Add(record.Record());
    // The smaller of the size asked for and the log's own size.
    builder.SetFileSize(std::min(logSize, log.Size()));
    DayReport made;
    if (!builder.Finish(made, error)) return false;
    // Finish succeeds on an empty log, so an empty day is refused here instead.
    if (made.records == 0) {
        error = LimitedMessage(logPath + " holds no record: there is no day to report.");
        return false;
    }
    report = std::move(made);
    return true;
}

std::string SpanText(double seconds) {
    char text[48];
    // 0.05 s gives "50 ms", 75.4 s "1 min 15 s", and 5430 s rounds to 91 minutes, "1 h 31 min".
    if (seconds < 0.1) {
        std::snprintf(text, sizeof text, "%.0f ms", seconds * 1000.0);
    } else if (seconds < 60.0) {
        std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else if (seconds < 3600.0) {
        const auto whole = static_cast<long>(std::lround(seconds));
        std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
    } else {
        const auto minutes = static_cast<long>(std::lround(seconds / 60.0));
        std::snprintf(text, sizeof text, "%ld h %02ld min", minutes / 60, minutes % 60);
    }
    return text;
}

}  // namespace pelm
