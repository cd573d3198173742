#include "JsonFeed.h"

#include <cmath>
#include <cstdio>

namespace pelm {

namespace {

// JSON has no NaN or infinity: such a value goes out as null.
std::string Number(const char* format, double value) {
    if (!std::isfinite(value)) return "null";
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string UtcText(const UtcTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return text;
}

}  // namespace

std::string ReadingJson(const Reading& r) {
    std::string json = "{\"type\":\"";
    json += r.kind == Reading::Kind::Sounding ? "sounding" : "fix";
    json += "\",\"utc\":\"" + UtcText(r.time) + "\"";
    if (r.kind == Reading::Kind::Sounding) {
        json += ",\"depth\":" + Number("%.2f", r.depth);
        json += ",\"heave\":" + Number("%.2f", r.heave);
        json += ",\"pitch\":" + Number("%.1f", r.pitch);
        json += ",\"roll\":" + Number("%.1f", r.roll);
    } else {
        // Ten significant digits keep a tenth of a millimetre in degrees and in metres.
        json += ",\"x\":" + Number("%.10g", r.x);
        json += ",\"y\":" + Number("%.10g", r.y);
        json += ",\"z\":" + Number("%.10g", r.z);
    }
    json += ",\"qa\":" + std::to_string(r.qa) + "}";
    return json;
}

ReadingListener JsonFeed::Listener() {
    return [this](const Reading& reading) { Queue(ReadingJson(reading) + "\n"); };
}

void JsonFeed::Queue(const std::string& lines) {
    std::lock_guard lock(m_mutex);
    m_pending += lines;
}

void JsonFeed::Flush(std::ostream& out) {
    std::string lines;
    {
        std::lock_guard lock(m_mutex);
        lines.swap(m_pending);
    }
    if (lines.empty()) return;
    out << lines;
    out.flush();
}

}  // namespace pelm
