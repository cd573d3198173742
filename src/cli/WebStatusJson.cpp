/*
 * Builds the status page's JSON from one document snapshot and publishes it with any new profile
 * depths and track fixes. WebPublisher::Poll rate-limits itself, asks the reporter for the status
 * lines, snapshots the document and fetches fixes since the last serial. It then assembles the
 * depth, position, ports, log, line, alarms and web fields. Its members carry what must persist
 * between polls: when logging started, the last depth tick sent, and the fix session and serial
 * reached, so each update adds only what is new.
 */
#include "WebStatusJson.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "JsonText.h"
#include "LineStatusJson.h"
#include "PortStatusJson.h"
#include "WebFrames.h"
#include "document/PelmDoc.h"
#include "system/Clock.h"

namespace pelm {

namespace {

std::string Field(const char* name, const std::string& json) {
    return ",\"" + std::string(name) + "\":" + json;
}

std::string Flag(bool on) {
    return on ? "true" : "false";
}

// GGA's fix quality names; other layouts number theirs differently.
std::string QualityName(int quality, bool gga) {
    static const char* const kGgaNames[] = {"no fix",    "GPS",       "DGPS",
                                            "PPS",       "RTK fixed", "RTK float",
                                            "estimated", "manual",    "simulated"};
    if (quality < 0) return {};
    // Qualities 0 to 8 map to kGgaNames; anything else, or a non-GGA layout, gets its number, e.g.
    // 12 gives "quality 12".
    if (gga && quality < 9) return kGgaNames[quality];
    return "quality " + std::to_string(quality);
}

// A port's counts as --json gives them, with its status line and whether it is in alarm.
std::string PortJson(const char* port, const PortView& view, const PortTally& tally,
                     const StatusLine& line) {
    std::string json = PortStatusJson(port, view.number, tally);
    // Drops the closing brace so more fields can follow in the same object.
    json.pop_back();
    json += Field("open", Flag(view.open)) + Field("lost", Flag(view.lost));
    return json + Field("text", JsonString(line.text)) + Field("alarm", Flag(line.alarm)) + "}";
}

std::string AgeJson(bool seen, std::uint32_t now, std::uint32_t tick) {
    // Unsigned subtraction keeps the age right across a tick counter wrap; e.g. 1500 ms gives 1.5.
    return seen ? JsonNumber("%.1f", (now - tick) / 1000.0) : "null";
}

struct LogFigures {
    std::uint32_t elapsedMs = 0;
    std::optional<std::uintmax_t> freeBytes;
};

std::string LogJson(const DocSnapshot& d, const StatusLine& line, const LogFigures& f) {
    const std::string name = std::filesystem::path(d.logFile).filename().string();
    std::string json = "{\"logging\":" + Flag(d.logging);
    // The file's name alone: where the box keeps it is not the page's to tell.
    json += Field("file", JsonString(name));
    // Depths and positions summed into one count, widened before adding.
    json += Field("records", std::to_string(static_cast<long>(d.depthCount) + d.positionCount));
    // Whole seconds only, e.g. 61999 ms gives 61.
    json += Field("elapsed_s", d.logging ? std::to_string(f.elapsedMs / 1000) : "null");
    json += Field("free_bytes", f.freeBytes ? std::to_string(*f.freeBytes) : "null");
    return json + Field("text", JsonString(line.text)) + Field("alarm", Flag(line.alarm)) + "}";
}

std::string AlarmsJson(const StatusReport& report) {
    std::string json = "[";
    for (const StatusLine* line : {&report.sounder, &report.gps, &report.log}) {
        if (!line->alarm) continue;
        if (json.size() > 1) json += ',';
        json += JsonString(line->text);
    }
    return json + "]";
}

std::string UtcText(const UtcTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

}  // namespace

void WebPublisher::Poll(CPelmDoc& doc, WebFrames& frames) {
    const auto at = std::chrono::steady_clock::now();
    // With kPeriod 500 and kSlack 50, any wake 450 ms or more after the last publish counts as
    // due.
    if (at - m_last < kPeriod - kSlack) return;
    m_last = at;

    const StatusReport report = m_reporter.Report(doc);
    const DocSnapshot d = doc.Snapshot();
    FeedBatch fixes = doc.FixesSince(m_session, m_serial);
    const std::uint32_t now = doc.GetClock().TickCount();
    const SurveyStatus& s = d.status;

    LogFigures log;
    if (d.logging) {
        // Logging is timed from the first poll that sees it, and forgotten once it stops.
        if (!m_loggingSince) m_loggingSince = now;
        log.elapsedMs = now - *m_loggingSince;
        // Asked of the file system without the document lock, as the status line is.
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(d.logFile).parent_path();
        // An empty parent means a bare file name, so the current folder is asked; a failure leaves
        // free_bytes null.
        const auto space = std::filesystem::space(folder.empty() ? "." : folder, error);
        if (!error) log.freeBytes = space.available;
    } else {
        m_loggingSince.reset();
    }

    // A port whose device went away gives nothing more, whatever the age of its last line.
    const bool depthStale = !s.depthSeen || now - s.lastDepthTick > kDepthStaleMs || d.sounder.lost;
    std::string json = "{\"utc\":\"" + UtcText(doc.GetClock().UtcNow()) + "\"";
    json += Field("tick", std::to_string(now));
    json += ",\"depth\":{\"m\":" +
            (d.lastSounding ? JsonNumber("%.2f", d.lastSounding->depth) : std::string("null"));
    json += Field("text", JsonString(d.depthText));
    json += Field("age_s", AgeJson(s.depthSeen, now, s.lastDepthTick));
    json += Field("stale", Flag(depthStale)) + "}";

    const bool fixStale = !s.fixSeen || now - s.lastFixTick > kFixStaleMs || d.gps.lost;
    // The last fix's own form wins; before any fix, the document's setting decides the decimals.
    const bool geographic = d.lastFix ? d.lastFix->geographic : d.geographic;
    // Seven decimals for geographic coordinates, two for plane ones.
    const char* plane = geographic ? "%.7f" : "%.2f";
    json += ",\"position\":{\"text\":" + JsonString(d.positionText);
    json += Field("geographic", Flag(geographic));
    json += Field("x", d.lastFix ? JsonNumber(plane, d.lastFix->x) : "null");
    json += Field("y", d.lastFix ? JsonNumber(plane, d.lastFix->y) : "null");
    json += Field("quality", s.fix.quality >= 0 ? std::to_string(s.fix.quality) : "null");
    // The names apply only when the GPS start id contains GGA.
    json += Field("quality_name", JsonString(QualityName(s.fix.quality, d.gpsStartId.find("GGA") !=
                                                                            std::string::npos)));
    json += Field("satellites", s.fix.satellites >= 0 ? std::to_string(s.fix.satellites) : "null");
    json += Field("dop", s.fix.hdop >= 0 ? JsonNumber("%.1f", s.fix.hdop) : "null");
    json += Field("dop_name", JsonString(s.fix.dopName));
    json += Field("age_s", AgeJson(s.fixSeen, now, s.lastFixTick));
    json += Field("stale", Flag(fixStale)) + "}";

    json += ",\"ports\":[" + PortJson("sounder", d.sounder, s.echo, report.sounder) + "," +
            PortJson("gps", d.gps, s.gps, report.gps) + "]";
    json += Field("log", LogJson(d, report.log, log));
    if (d.lines.planned) json += Field("line", LineStatusJson(d.lines));
    json += Field("alarms", AlarmsJson(report));
    json += ",\"web\":{\"streams\":" + std::to_string(frames.Streams()) +
            Field("dropped_frames", std::to_string(frames.Dropped())) + "}}";

    WebUpdate update;
    update.status = std::move(json);
    // A depth joins the profile only when its tick differs from the last one sent, so repeated
    // polls between soundings add nothing.
    if (s.depthSeen && d.lastSounding && s.lastDepthTick != m_lastDepthTick) {
        m_lastDepthTick = s.lastDepthTick;
        update.profile.push_back("[" + std::to_string(s.lastDepthTick) + "," +
                                 JsonNumber("%.2f", d.lastSounding->depth) + "]");
    }
    // A new session or missed fixes means the page's track cannot be continued, so it restarts
    // from this batch.
    update.newTrack = fixes.session != m_session || fixes.missed;
    m_session = fixes.session;
    // The next poll asks only for fixes after this serial.
    m_serial = fixes.last;
    for (const FeedFix& fix : fixes.fixes) {
        const char* format = fix.geographic ? "%.7f" : "%.2f";
        update.track.push_back("[" + JsonNumber(format, fix.fix.x) + "," +
                               JsonNumber(format, fix.fix.y) + "]");
    }
    frames.Publish(std::move(update));
}

}  // namespace pelm
