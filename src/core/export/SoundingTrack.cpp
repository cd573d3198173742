/*
 * Gives each sounding and event of a log a position. FixReader passes only position records of one
 * kind with usable coordinates. SoundingTrack reads every record itself while a FixReader on a
 * second handle stays one fix ahead: when the main reader meets that fix, it becomes the fix
 * before and the ahead reader fetches the next. Locate then takes an exact fix or interpolates.
 */
#include "export/SoundingTrack.h"

#include <cmath>

#include "document/LogFile.h"
#include "system/Calendar.h"

namespace pelm {

FixReader::FixReader(CLogFile& log, std::optional<PositionKind> kind) : m_log(log), m_kind(kind) {}

bool FixReader::Take(const CPelmData& record, Fix& fix) {
    const LOGRECORD& r = record.Record();
    if (r.bType != REC_POSITION && r.bType != REC_LATLONG) return false;
    const PositionKind kind =
        r.bType == REC_LATLONG ? PositionKind::Geographic : PositionKind::Grid;
    if (m_kind && *m_kind != kind) return false;
    if (!std::isfinite(r.dX) || !std::isfinite(r.dY)) return false;
    if (kind == PositionKind::Geographic && (std::fabs(r.dX) > 180.0 || std::fabs(r.dY) > 90.0)) {
        return false;
    }
    // The first accepted fix settles the kind when none was given, so fixes of the other kind are
    // refused from then on.
    m_kind = kind;
    // Depth is nValue in hundredths: 1234 becomes 12.34.
    fix = {RecordMilliseconds(r.stTime), r.dX, r.dY, static_cast<double>(r.fZ), r.nValue / 100.0};
    return true;
}

bool FixReader::Next(Fix& fix) {
    while (m_record.ReadRecord(m_log)) {
        ++m_records;
        if (Take(m_record, fix)) return true;
    }
    return false;
}

double InterpolateLongitude(double from, double to, double fraction) {
    double step = to - from;
    // Takes the shorter way round: from 170 to -170 the step is +20, not -340, so fraction 0.5
    // gives 180, wrapped to -180.
    if (step > 180.0) step -= 360.0;
    if (step < -180.0) step += 360.0;
    double x = from + fraction * step;
    if (x >= 180.0) x -= 360.0;
    if (x < -180.0) x += 360.0;
    return x;
}

SoundingTrack::SoundingTrack(CLogFile& log, CLogFile& ahead, std::int64_t maxGapMs)
    : m_log(log), m_ahead(ahead, std::nullopt), m_maxGapMs(maxGapMs) {
    m_log.SeekToBegin();
    ahead.SeekToBegin();
    Fix first;
    // A log without fixes leaves the first fix, before and after all empty, so no item gets a
    // position.
    if (m_ahead.Next(first)) m_firstFix = m_after = first;
}

bool SoundingTrack::Next(SurveyItem& item) {
    while (m_record.ReadRecord(m_log)) {
        ++m_records;
        const LOGRECORD& r = m_record.Record();
        Fix fix;
        // The fix the second reader found next is this one: it goes on to the one after.
        if (m_ahead.Take(m_record, fix)) {
            m_before = fix;
            Fix after;
            m_after.reset();
            if (m_ahead.Next(after)) m_after = after;
            continue;
        }
        // Records of other types are counted but yield nothing.
        if (r.bType != REC_DEPTH && r.bType != REC_EVENT) continue;
        item = SurveyItem{};
        item.ms = RecordMilliseconds(r.stTime);
        item.positioned = Locate(item.ms, item.x, item.y);
        if (r.bType == REC_EVENT) {
            item.kind = SurveyItem::Kind::Event;
            item.eventNo = r.nValue;
        } else {
            item.kind = SurveyItem::Kind::Sounding;
            m_record.GetDepth(item.depth, item.pitch, item.roll, item.heave, item.qa);
        }
        return true;
    }
    return false;
}

bool SoundingTrack::Locate(std::int64_t ms, double& x, double& y) const {
    // An exact time match wins even with only one neighbour, or across a gap longer than maxGapMs.
    for (const std::optional<Fix>& fix : {m_before, m_after}) {
        if (fix && fix->ms == ms) {
            x = fix->x;
            y = fix->y;
            return true;
        }
    }
    if (!m_before || !m_after) return false;
    const std::int64_t span = m_after->ms - m_before->ms;
    if (ms < m_before->ms || ms > m_after->ms || span > m_maxGapMs) return false;
    // A zero span never reaches the division: an equal time matched above, and any other time
    // falls outside the range. Example: fixes at 1000 and 3000 ms and an item at 1500 give a
    // fraction of 0.25.
    const double fraction = static_cast<double>(ms - m_before->ms) / static_cast<double>(span);
    y = m_before->y + fraction * (m_after->y - m_before->y);
    x = Kind() == PositionKind::Geographic ? InterpolateLongitude(m_before->x, m_after->x, fraction)
                                           : m_before->x + fraction * (m_after->x - m_before->x);
    return true;
}

}  // namespace pelm
