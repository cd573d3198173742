#include <algorithm>
#include <cstdio>

#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "document/PlainFile.h"
#include "system/Clock.h"

namespace pelm {

// Logging by line gives each run a log of its own, named after the line and the run
// ("L07_run2.dlo"), rather than marking the runs with start- and end-of-line events in one
// log: an Event record holds a number and a time but no name, so the line would live only in
// a side file, while a log per run carries its line in its name into every export and replay,
// can be sent, re-run or thrown away alone, and is what processing software expects of a
// line-by-line survey. Nothing is lost between the logs: the run's log closes at the fix past
// its run-out, and the next opens at the fix that starts the next run.

namespace {

// The folder part of a path, with its separator; empty for a bare file name.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool Exists(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    return file != nullptr;
}

}  // namespace

void CPelmDoc::SetLinePlan(LinePlan plan) {
    {
        auto lock = Lock();
        if (m_lines.OpenRun()) EndRunLogLocked();
        m_lines.SetPlan(std::move(plan));
        for (LineCallout& call : m_lines.TakeCallouts()) m_lineCallouts.push_back(std::move(call));
    }
    CloseEndedRunLog();
    UpdateAllViews(kHintPoints);
}

LinePlan CPelmDoc::LinePlanCopy() const {
    auto lock = Lock();
    return m_lines.Plan();
}

bool CPelmDoc::SetActiveLine(int index) {
    {
        auto lock = Lock();
        if (index < 0 || index >= static_cast<int>(m_lines.Plan().lines.size())) return false;
        if (m_lines.OpenRun()) EndRunLogLocked();
        m_lines.SetActive(index);
        for (LineCallout& call : m_lines.TakeCallouts()) m_lineCallouts.push_back(std::move(call));
    }
    CloseEndedRunLog();
    UpdateAllViews(kHintPoints);
    return true;
}

void CPelmDoc::NextLine() {
    int next = 0;
    {
        auto lock = Lock();
        next = m_lines.Active() + 1;
    }
    SetActiveLine(next);
}

void CPelmDoc::PreviousLine() {
    int previous = 0;
    {
        auto lock = Lock();
        previous = m_lines.Active() - 1;
    }
    SetActiveLine(previous);
}

void CPelmDoc::SetLineLimits(const LineLimits& limits) {
    auto lock = Lock();
    m_lines.SetLimits(limits);
}

void CPelmDoc::SetAutoNextLine(bool on) {
    auto lock = Lock();
    m_lines.SetAutoNext(on);
}

void CPelmDoc::StartLoggingByLine(const std::string& chosenLog) {
    auto lock = Lock();
    CloseLogLocked();
    m_lineLogFolder = FolderOf(chosenLog);
    m_lines.SetLogging(true);
}

void CPelmDoc::StopLoggingByLine() {
    {
        auto lock = Lock();
        if (m_lines.OpenRun()) EndRunLogLocked();
        m_lines.SetLogging(false);
    }
    CloseEndedRunLog();
}

std::vector<LineRun> CPelmDoc::LineRuns() const {
    auto lock = Lock();
    return m_lines.Runs();
}

std::optional<std::pair<LinePoint, LinePoint>> CPelmDoc::LegEnds() const {
    auto lock = Lock();
    const int count = std::min(m_points.WaypointCount(), m_points.GetSize());
    const int from = m_points.m_nFrom;
    const int to = m_points.m_nTo;
    if (!m_points.m_bLeg || from < 0 || to < 0 || from >= count || to >= count) return std::nullopt;
    const double unit = m_points.m_bGeo ? kDegreesPerStoreUnit : 1.0;
    const CxyzData& a = m_points.GetAt(from);
    const CxyzData& b = m_points.GetAt(to);
    return std::pair{LinePoint{a.m_x * unit, a.m_y * unit}, LinePoint{b.m_x * unit, b.m_y * unit}};
}

void CPelmDoc::TakeFixForLines(const UtcTime& time, double x, double y) {
    // A plan in other coordinates than the fixes cannot be steered by.
    if (m_lines.Plan().lines.empty() || m_lines.Plan().geographic != m_parser.m_geographic) return;
    // A run whose log failed ends with it; the surveyor has been told.
    if (m_lines.OpenRun() && !m_bLogging) {
        m_lines.EndRun();
        m_lines.SetLogging(false);
    }
    switch (m_lines.OnFix(UtcMilliseconds(time), {x, y})) {
        case LineLogger::Action::StartRun:
            OpenRunLogLocked();
            break;
        case LineLogger::Action::EndRun:
            EndRunLogLocked();
            break;
        case LineLogger::Action::None:
            break;
    }
    for (LineCallout& call : m_lines.TakeCallouts()) m_lineCallouts.push_back(std::move(call));
}

void CPelmDoc::OpenRunLogLocked() {
    const LineRun* run = m_lines.OpenRun();
    if (run == nullptr) return;
    std::string path;
    // A log of the name from an earlier session is kept: the run takes the next number.
    for (int tries = 0; tries < 1000; ++tries) {
        path = m_lineLogFolder + run->line + "_run" + std::to_string(run->run) + ".dlo";
        if (!Exists(path)) break;
        m_lines.SkipRunNumber();
    }
    std::unique_ptr<CLogFile> file = m_makeLogFile ? m_makeLogFile() : std::make_unique<CLogFile>();
    if (!file->Open(path)) {
        m_lines.EndRun();
        m_lines.SetLogging(false);
        StopLoggingAfterFailure(file->ErrorText());
        return;
    }
    m_lines.SetRunLog(path);
    m_pLogFile = std::move(file);
    m_strLogFile = path;
    m_bLogging = true;
    m_logUnsynced = false;
    m_logSyncTick = m_clock.TickCount();
}

void CPelmDoc::EndRunLogLocked() {
    m_lines.EndRun();
    m_bLogging = false;
    m_strLogFile.clear();
    // A run's log still waiting to be closed is closed here, under the lock, rather than lost.
    if (m_endedRunLog) m_endedRunLog->Close();
    m_endedRunLog = std::move(m_pLogFile);
}

void CPelmDoc::CloseEndedRunLog() {
    std::unique_ptr<CLogFile> ended;
    {
        auto lock = Lock();
        ended = std::move(m_endedRunLog);
    }
    if (!ended) return;
    ended->Flush();
    ended->Close();
}

}  // namespace pelm
