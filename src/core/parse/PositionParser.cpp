#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "parse/PositionNumbers.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm {

namespace {

enum PositionResult : int {
    kFixAccepted = 0,
    kStringTooShort = 1,
    kStartNotFound = 2,
    kEndNotFound = 3,
    kNotEnoughValues = 4,
    kQaValueFail = 5,
    kGpsLimitError = 6,
};

constexpr int kStartIdRequired = 1;
constexpr int kEndIdRequired = 2;
// GGA carries the altitude above mean sea level here; with the geoid separation it gives the
// height above the ellipsoid.
constexpr int kGgaAltitudeSlot = 7;
// Ticks of silence before the position counts as timed out.
constexpr int kPositionTimeoutTicks = 500;

// A hemisphere mark counts only after the sentence's first character.
bool FoundAfterStart(std::string_view line, std::string_view mark) {
    const std::size_t at = line.find(mark);
    return at != std::string_view::npos && at > 0;
}

// Toward zero, with values beyond the int range held at its ends.
int TruncToInt(double value) {
    const double t = std::trunc(value);
    if (std::isnan(t)) return 0;
    if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

// The limits hold whole degrees and exclude their right and bottom edges. The comparison is
// made on the truncated values themselves, so a wild number fails instead of wrapping into
// range, and a value that is no number fails too.
bool InsideLimits(double x, double y, const LimitRect& limits) {
    const double tx = std::trunc(x);
    const double ty = std::trunc(y);
    return tx >= limits.left && tx < limits.right && ty >= limits.top && ty < limits.bottom;
}

// Until it has a fix a receiver sends GGA sentences with an empty or zero fix quality (the
// field after the sixth comma) and empty position fields, which would read as 0 N 0 E. A
// sentence without that field at all is left to the other tests.
bool GgaWithoutFix(std::string_view line) {
    std::size_t at = 0;
    for (int comma = 0; comma < 6; ++comma) {
        at = line.find(',', at);
        if (at == std::string_view::npos) return false;
        ++at;
    }
    const std::string_view quality = line.substr(at, line.find_first_of(",*", at) - at);
    return quality.find_first_not_of('0') == std::string_view::npos;
}

// A receiver without a geoid model leaves GGA's geoid separation (the field after the
// eleventh comma) empty; read as 0 there, it keeps the numbers behind it (the correction's age,
// the station) from moving up into its place.
// Nothing when the field holds a value or the sentence has no such field.
std::optional<std::string> WithGeoidSeparation(std::string_view line) {
    std::size_t at = 0;
    for (int comma = 0; comma < 11; ++comma) {
        at = line.find(',', at);
        if (at == std::string_view::npos) return std::nullopt;
        ++at;
    }
    if (at < line.size() && line[at] != ',' && line[at] != '*') return std::nullopt;
    std::string filled(line);
    filled.insert(at, 1, '0');
    return filled;
}

bool IsRealConversion(char c) {
    return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G';
}

// The position text's format receives X, Y and Z as reals and the QA value as an integer, in
// that order. A format asking for anything else would read arguments that are not there; such
// a format is not used.
bool TakesPositionArguments(std::string_view format) {
    int taken = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (++i < format.size() && format[i] == '%') continue;
        while (i < format.size() &&
               std::string_view("-+ #0").find(format[i]) != std::string_view::npos) {
            ++i;
        }
        // Two digits of width and of precision are plenty for a status line.
        for (int digits = 0; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
            if (++digits > 2) return false;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            for (int digits = 0; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
                if (++digits > 2) return false;
            }
        }
        if (i >= format.size() || taken >= 4) return false;
        const char c = format[i];
        const bool fits = taken < 3 ? IsRealConversion(c) : (c == 'd' || c == 'i');
        if (!fits) return false;
        ++taken;
    }
    return true;
}

std::string PositionText(const std::string& format, const LOGRECORD& r, int qa) {
    if (!TakesPositionArguments(format)) return {};
    const double z = r.fZ;
    const int size = std::snprintf(nullptr, 0, format.c_str(), r.dX, r.dY, z, qa);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), r.dX, r.dY, z, qa);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

}  // namespace

int CPelmDoc::ParsePosition(const std::string& line) {
    auto lock = Lock();
    if (static_cast<long long>(line.size()) <= m_parser.m_minLength) return kStringTooShort;
    if ((m_parser.m_idFlags & kStartIdRequired) != 0 &&
        line.find(m_parser.m_startId) == std::string::npos) {
        return kStartNotFound;
    }
    // The GPS reader itself keeps the position current: it drops what queued up while it was
    // held up, and never a sentence it has read in time.
    if ((m_parser.m_idFlags & kEndIdRequired) != 0 &&
        line.find(m_parser.m_endId) == std::string::npos) {
        return kEndNotFound;
    }

    double signX = 1.0;
    double signY = 1.0;
    if (m_parser.m_geographic) {
        if (FoundAfterStart(line, ",W,")) signX = -1.0;
        if (FoundAfterStart(line, ",S,")) signY = -1.0;
    }

    // A receiver without a fix leaves fields empty, so such a sentence may hold too few
    // numbers: its fix quality is what the surveyor needs to hear of.
    const bool gga = m_parser.m_startId.find("GGA") != std::string::npos;
    if (gga && GgaWithoutFix(line)) {
        m_refusedQuality = 0;
        return kQaValueFail;
    }
    const std::optional<std::string> filled = gga ? WithGeoidSeparation(line) : std::nullopt;
    const PositionNumbers numbers = ExtractPositionNumbers(filled ? *filled : line);
    if (numbers.count == 0 || numbers.count < m_parser.m_minValues) return kNotEnoughValues;

    int qa = 0;
    if (m_parser.m_qaField != 0) {
        qa = TruncToInt(numbers.Slot(m_parser.m_qaField));
        if (qa < m_parser.m_minQa) {
            m_refusedQuality = qa;
            return kQaValueFail;
        }
    }

    double z = 0.0;
    if (m_parser.m_useElevation) {
        z = numbers.Slot(m_parser.m_zField);
        if (gga) z += numbers.Slot(kGgaAltitudeSlot);
    }

    double x = numbers.Slot(m_parser.m_xField);
    double y = numbers.Slot(m_parser.m_yField);
    if (m_parser.m_geographic) {
        x = NmeaToDegrees(x);
        y = NmeaToDegrees(y);
        // Before the hemisphere signs: the limits bound how far from the equator and the
        // meridian a fix may lie.
        if (!InsideLimits(x, y, m_parser.m_limits)) return kGpsLimitError;
    }

    const UtcTime now = m_clock.UtcNow();
    m_pRecord->SetPosition(signX * x, signY * y, z, m_parser.m_geographic, now);
    Reading fix{Reading::Kind::Fix, now};
    fix.x = signX * x;
    fix.y = signY * y;
    fix.z = z;
    fix.qa = qa;
    ReadingAccepted(fix);
    m_pRecord->SetPositionDepth(m_depth);
    if (!m_debug) {
        m_positionText = PositionText(m_parser.m_positionFormat, m_pRecord->Record(), qa);
        m_ui.Beep(BeepKind::Exclamation);
    }
    m_points.AddTrackPoint(*m_pRecord, m_parser.m_geographic);
    if (m_bLogging && AppendRecordToLog()) ++m_nPosCount;
    m_positionTimeout = kPositionTimeoutTicks;
    UpdateAllViews(kHintPosition);
    return kFixAccepted;
}

void CPelmDoc::TallyPositionResult(PortTally& tally, int code) const {
    switch (code) {
        case kFixAccepted:
            ++tally.accepted;
            return;
        case kQaValueFail: {
            const std::string quality = "fix quality " + std::to_string(m_refusedQuality);
            tally.Refuse(Refusal::BelowMinQa,
                         m_refusedQuality < m_parser.m_minQa
                             ? quality + " below Min QA " + std::to_string(m_parser.m_minQa)
                             : "no fix (" + quality + ")");
            return;
        }
        case kGpsLimitError:
            tally.Refuse(Refusal::OutsideLimits, "outside the GPS limits");
            return;
        default:
            tally.Refuse(Refusal::DoesNotParse, "does not parse");
    }
}

void CPelmDoc::ShowParseResult(int code, const std::string& line) {
    static constexpr const char* kRefusals[] = {"String too short", "Start not found",
                                                "End not found",    "Not enough values",
                                                "QA value fail",    "GPS Limit Error"};
    auto lock = Lock();
    if (code == kFixAccepted) {
        m_positionText = line;
    } else if (code >= kStringTooShort && code <= kGpsLimitError) {
        m_positionText = kRefusals[code - 1];
    }
}

}  // namespace pelm
