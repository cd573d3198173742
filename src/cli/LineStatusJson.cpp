/*
 * Shows the active survey line as a JSON object and as a short text for the live view.
 * LineStatusFeed polls the document's snapshot and writes the JSON only when it is worth telling,
 * comparing it with the key and JSON it last wrote.
 */
#include "LineStatusJson.h"

#include <cmath>
#include <cstdio>

#include "JsonText.h"
#include "display/LegGeometry.h"
#include "document/PelmDoc.h"

namespace pelm {

namespace {

std::string Number(const char* name, double value, const char* format) {
    // Gives ,"name":value, ready to append to an object still open; a non-finite value goes out as
    // null.
    return ",\"" + std::string(name) + "\":" + JsonNumber(format, value);
}

// What, when it changes, is told at once.
std::string Key(const LineStatus& status) {
    return status.name + "|" + LineStateText(status.state) + "|" + (status.running ? "run" : "") +
           "|" + std::to_string(status.runs) + "|" + std::to_string(status.linesDone);
}

}  // namespace

std::string LineStatusJson(const LineStatus& status) {
    std::string json = "{\"type\":\"line\",\"line\":" + JsonString(status.name);
    // The active index counts from 0 and the JSON number from 1: index 2 gives "number":3.
    json += ",\"number\":" + std::to_string(status.active + 1);
    json += ",\"lines\":" + std::to_string(status.lineCount);
    json += ",\"state\":\"" + std::string(LineStateText(status.state)) + "\"";
    json += std::string(",\"logging\":") + (status.running ? "true" : "false");
    if (status.measure) {
        const LineMeasure& m = *status.measure;
        json += Number("xte", m.crossTrack, "%.2f");
        json += Number("to_end", m.toEnd, "%.1f");
        json += Number("along", m.along, "%.1f");
        json += Number("length", m.length, "%.1f");
        if (status.speedAlong) json += Number("speed_along", *status.speedAlong, "%.2f");
        if (m.headingError) json += Number("heading_error", *m.headingError, "%.1f");
    }
    json += ",\"runs\":" + std::to_string(status.runs);
    json += ",\"done\":" + std::to_string(status.linesDone) + "}";
    return json;
}

std::string LineStatusText(const LineStatus& status) {
    if (!status.planned) return {};
    std::string text = status.name + " " + LineStateText(status.state);
    // A negative distance to the end means the end is passed: its absolute value is shown with
    // "past end" instead of "to end".
    if (status.measure) {
        text += " " + CrossTrackText(status.measure->crossTrack) + ", " +
                FormatDistance(std::fabs(status.measure->toEnd)) +
                (status.measure->toEnd >= 0.0 ? " to end" : " past end");
    }
    if (status.running) text += ", run " + std::to_string(status.runs) + " logging";
    return text;
}

void LineStatusFeed::Poll(CPelmDoc& doc) {
    const DocSnapshot snapshot = doc.Snapshot();
    if (!snapshot.lines.planned) return;
    const std::string key = Key(snapshot.lines);
    const std::string json = LineStatusJson(snapshot.lines);
    const auto now = std::chrono::steady_clock::now();
    const bool changed = key != m_toldKey;
    // A changed key writes at once; otherwise the JSON goes out only when it differs and a second
    // has passed since the last write. A key always holds separators, so the first poll with a
    // plan never matches the empty m_toldKey and always writes.
    if (!changed && (json == m_toldJson || now - m_lastTold < std::chrono::seconds(1))) return;
    m_toldKey = key;
    m_toldJson = json;
    m_lastTold = now;
    m_write(json + "\n");
}

}  // namespace pelm
