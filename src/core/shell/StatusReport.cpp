/*
 * Builds the status panel's three lines: sounder, GPS and log. Report copies what it needs from
 * one document snapshot inside a scope. InstrumentLine turns each port's state, last-seen tick and
 * tallies into text and an alarm flag. Once the snapshot is gone, Report adds the log's record
 * count, the elapsed time and the free disk space. StatusReporter remembers when it first saw
 * logging, so it must be called for each report to keep that time.
 */
#include "shell/StatusReport.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "document/PelmDoc.h"
#include "system/Clock.h"

namespace pelm {

namespace {

// Text longer than 159 characters is cut by snprintf.
std::string Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The bad checksums taken as they came; those refused stand among the reasons already.
std::string BadChecksums(const PortTally& t) {
    // With 5 bad checksums, 2 of them refused for that reason, ", 3 bad checksums" is added; none
    // left adds nothing.
    const long taken = t.badChecksums - t.RefusedFor(Refusal::BadChecksum);
    return taken > 0 ? Format(", %ld bad checksums", taken) : std::string();
}

// "1234 lines, 3 bad checksums"
std::string Lines(const PortTally& t) {
    return Format("%ld lines", t.lines) + BadChecksums(t);
}

// "1234 lines, 2 refused — does not parse, 3 bad checksums"
std::string Tally(const PortTally& t) {
    // Shows "0 refused" when nothing was, so the tally keeps the same shape.
    return Format("%ld lines, ", t.lines) + (t.Refused() > 0 ? RefusalSummary(t) : "0 refused") +
           BadChecksums(t);
}

// GGA's fix quality names; other layouts number theirs differently.
std::string QualityText(const FixDetails& fix, bool gga) {
    static const char* const kGgaNames[] = {"no fix",    "GPS",       "DGPS",
                                            "PPS",       "RTK fixed", "RTK float",
                                            "estimated", "manual",    "simulated"};
    if (fix.quality < 0) return {};
    // Qualities 0 to 8 are named by GGA's table; a higher one, or any quality from another layout,
    // gives "quality 9"; a negative one gives empty text.
    if (gga && fix.quality < 9) return kGgaNames[fix.quality];
    return Format("quality %d", fix.quality);
}

struct Instrument {
    const char* name;
    const PortView& port;
    bool seen;
    std::uint32_t lastTick;
    std::uint32_t staleMs;
    const char* missing;  // what the surveyor lacks when it goes stale
};

// "Sounder COM1: 0.3 s ago · 1234 lines, 2 refused", or why it needs attention.
StatusLine InstrumentLine(const Instrument& i, std::uint32_t now, const std::string& extra,
                          const PortTally& tally) {
    // The checks run in order, and the first that holds sets the line: not connected (the only
    // case with no alarm beyond fresh data), device lost, refusals with nothing accepted, waiting,
    // stale, fresh.
    const int number = i.port.number;
    if (number == 0) return {std::string(i.name) + ": not connected", false};
    std::string head = std::string(i.name) + " COM" + std::to_string(number) + ": ";
    if (i.port.lost) return {head + "device lost, reopening", true};
    // Lines that come and are all refused: why comes first.
    if (!i.seen && tally.Refused() > 0) {
        return {head + RefusalSummary(tally) + " · waiting for " + i.missing + " · " + Lines(tally),
                true};
    }
    if (!i.seen) return {head + "waiting for " + i.missing + " · " + Tally(tally), true};
    const std::uint32_t age = now - i.lastTick;
    // Stale only past the limit: the depth at exactly 2000 ms still reads fresh.
    if (age > i.staleMs) {
        return {head + "NO " + i.missing + " for " + SecondsText(age) + " · " + Tally(tally), true};
    }
    return {
        head + (extra.empty() ? "" : extra + " · ") + SecondsText(age) + " ago · " + Tally(tally),
        false};
}

std::string Elapsed(std::uint32_t ms) {
    const std::uint32_t s = ms / 1000;
    // 3725000 ms gives "01:02:05"; hours are not wrapped at 24.
    return Format("%02u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
}

std::string Megabytes(std::uintmax_t bytes) {
    // Below 10 GiB the figure stays in megabytes, so 5 GiB reads "5120 MB".
    return bytes >= 10ull * 1024 * 1024 * 1024
               ? Format("%.0f GB", static_cast<double>(bytes) / (1024.0 * 1024 * 1024))
               : Format("%.0f MB", static_cast<double>(bytes) / (1024.0 * 1024));
}

}  // namespace

std::string SecondsText(std::uint32_t ms) {
    // 300 ms gives "0.3 s"; from 10000 ms seconds are truncated, 12345 giving "12 s".
    return ms < 10000 ? Format("%.1f s", ms / 1000.0) : Format("%u s", ms / 1000);
}

std::string RefusalSummary(const PortTally& t) {
    if (t.Refused() == 0) return {};
    std::string reasons;
    int kinds = 0;
    // Counts the reasons with any refusal first, because counts are written per reason only when
    // two or more appear.
    for (int k = 0; k < kRefusalKinds; ++k) kinds += t.RefusedFor(static_cast<Refusal>(k)) > 0;
    for (int k = 0; k < kRefusalKinds; ++k) {
        const auto why = static_cast<Refusal>(k);
        if (t.RefusedFor(why) == 0) continue;
        if (!reasons.empty()) reasons += "; ";
        if (kinds > 1) reasons += Format("%ld ", t.RefusedFor(why));
        // Each reason is given by the last refusal of its kind.
        reasons += t.LastRefusal(why);
    }
    return Format("%ld refused — ", t.Refused()) + reasons;
}

StatusReport StatusReporter::Report(CPelmDoc& doc) {
    StatusReport report;
    const std::uint32_t now = doc.GetClock().TickCount();
    bool logging = false;
    std::filesystem::path log;
    long records = 0;
    {
        const DocSnapshot d = doc.Snapshot();
        const SurveyStatus& s = d.status;
        report.sounder = InstrumentLine(
            {"Sounder", d.sounder, s.depthSeen, s.lastDepthTick, kDepthStaleMs, "depth"}, now, {},
            s.echo);
        const bool gga = d.gpsStartId.find("GGA") != std::string::npos;
        std::string fix = QualityText(s.fix, gga);
        if (s.fix.satellites >= 0) fix += Format(" · %d sats", s.fix.satellites);
        if (s.fix.hdop >= 0) fix += Format(" · %s %.1f", s.fix.dopName, s.fix.hdop);
        report.gps = InstrumentLine({"GPS", d.gps, s.fixSeen, s.lastFixTick, kFixStaleMs, "fix"},
                                    now, fix, s.gps);
        logging = d.logging;
        log = d.logFile;
        records = static_cast<long>(d.depthCount) + d.positionCount;
    }

    if (!logging) {
        // Cleared so the next logging session times from its own start.
        m_loggingSince.reset();
        report.log = {"Not logging", false};
        return report;
    }
    // The elapsed time runs from the first report that saw logging.
    if (!m_loggingSince) m_loggingSince = now;
    report.log.text = "Logging " + log.filename().string() + ": " + std::to_string(records) +
                      " records · " + Elapsed(now - *m_loggingSince);
    // Asked of the file system without the document lock: a slow disk never holds a reader.
    std::error_code error;
    const auto space =
        std::filesystem::space(log.parent_path().empty() ? "." : log.parent_path(), error);
    if (!error) {
        report.log.alarm = space.available < kLowDiskBytes;
        report.log.text += " · " + Megabytes(space.available) +
                           (report.log.alarm ? " free: DISK NEARLY FULL" : " free");
    }
    return report;
}

}  // namespace pelm
