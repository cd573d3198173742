#include "parse/PositionParser.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "parse/NumberText.h"
#include "parse/PositionNumbers.h"

namespace pelm {

namespace {

constexpr int kStartIdRequired = 1;
constexpr int kEndIdRequired = 2;
// GGA carries the altitude above mean sea level here; with the geoid separation it gives the
// height above the ellipsoid.
constexpr int kGgaAltitudeSlot = 7;

// A hemisphere mark (",W," or ",S,") counts only when its first appearance is after the
// sentence's first character. Its letter is rare in a sentence and commas are everywhere, so the
// letter is what is looked for.
bool FoundAfterStart(std::string_view line, char letter) {
    for (std::size_t at = line.find(letter, 1); at != std::string_view::npos;
         at = line.find(letter, at + 1)) {
        if (at + 1 < line.size() && line[at - 1] == ',' && line[at + 1] == ',') return at > 1;
    }
    return false;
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

}  // namespace

FixResult ReadFix(const PositionSettings& layout, std::string_view line) {
    FixResult fix;
    const auto refuse = [&fix](int code) {
        fix.code = code;
        return fix;
    };
    if (static_cast<long long>(line.size()) <= layout.m_minLength) return refuse(kStringTooShort);
    if ((layout.m_idFlags & kStartIdRequired) != 0 &&
        line.find(layout.m_startId) == std::string_view::npos) {
        return refuse(kStartNotFound);
    }
    if ((layout.m_idFlags & kEndIdRequired) != 0 &&
        line.find(layout.m_endId) == std::string_view::npos) {
        return refuse(kEndNotFound);
    }

    double signX = 1.0;
    double signY = 1.0;
    if (layout.m_geographic) {
        if (FoundAfterStart(line, 'W')) signX = -1.0;
        if (FoundAfterStart(line, 'S')) signY = -1.0;
    }

    // A receiver without a fix leaves fields empty, so such a sentence may hold too few
    // numbers: its fix quality is what the surveyor needs to hear of.
    const bool gga = layout.m_startId.find("GGA") != std::string::npos;
    if (gga && GgaWithoutFix(line)) return refuse(kQaValueFail);
    const std::optional<std::string> filled = gga ? WithGeoidSeparation(line) : std::nullopt;
    const PositionNumbers numbers =
        ExtractPositionNumbers(filled ? std::string_view(*filled) : line);
    if (numbers.count == 0 || numbers.count < layout.m_minValues) {
        return refuse(kNotEnoughValues);
    }

    if (layout.m_qaField != 0) {
        fix.qa = TruncToInt(numbers.Slot(layout.m_qaField));
        if (fix.qa < layout.m_minQa) return refuse(kQaValueFail);
    }

    if (layout.m_useElevation) {
        fix.z = numbers.Slot(layout.m_zField);
        if (gga) fix.z += numbers.Slot(kGgaAltitudeSlot);
    }

    double x = numbers.Slot(layout.m_xField);
    double y = numbers.Slot(layout.m_yField);
    if (layout.m_geographic) {
        x = NmeaToDegrees(x);
        y = NmeaToDegrees(y);
        // Before the hemisphere signs: the limits bound how far from the equator and the
        // meridian a fix may lie.
        if (!InsideLimits(x, y, layout.m_limits)) return refuse(kGpsLimitError);
    }
    fix.x = signX * x;
    fix.y = signY * y;
    return fix;
}

void WritePositionText(std::string& text, std::string_view format, double x, double y, double z,
                       int qa) {
    const bool geographic = format == kGeographicPositionFormat;
    if (!geographic && format != kGridPositionFormat) {
        text.clear();
        return;
    }
    // The format's own text around its numbers, as "%.6f" or "%.2f", "%.1f" and "%d" fill it.
    const int decimals = geographic ? 6 : 2;
    char written[4 * kFixedRoom];
    char* p = written;
    const auto put = [&p](std::string_view words) {
        std::memcpy(p, words.data(), words.size());
        p += words.size();
    };
    put(geographic ? "Lo " : "Ea ");
    p = PutFixed(p, x, 0, decimals);
    put(geographic ? " La " : " No ");
    p = PutFixed(p, y, 0, decimals);
    put(" El ");
    p = PutFixed(p, z, 0, 1);
    put(" (");
    p = PutInt(p, qa, 0);
    put(")");
    text.assign(written, p);
}

const char* PositionResultText(int code) {
    static constexpr const char* kRefusals[] = {"String too short", "Start not found",
                                                "End not found",    "Not enough values",
                                                "QA value fail",    "GPS Limit Error"};
    return code >= kStringTooShort && code <= kGpsLimitError ? kRefusals[code - 1] : nullptr;
}

}  // namespace pelm
