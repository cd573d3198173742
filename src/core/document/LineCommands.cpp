#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/Hints.h"
#include "document/LinePlanFile.h"
#include "document/PelmDoc.h"
#include "export/LineFrames.h"
#include "lines/LineGeneration.h"
#include "system/UserInterface.h"

namespace pelm {

// The Lines menu's commands: plans made from a baseline or over an area, opened and saved,
// the active line chosen, logging by line and its distances, the run list saved. The rules are
// the lines' own (src/core/lines); these ask the surveyor and hand the answers on.

namespace {

FileChoice LinePlanChoice(const char* title) {
    FileChoice choice;
    choice.title = title;
    choice.filter = "Line plans (*.csv);;All Files (*)";
    choice.defaultExtension = "csv";
    return choice;
}

// The plane new lines are laid out on: grid metres as they are, degrees through the UTM zone
// of the first point.
std::unique_ptr<PlaneFrame> FrameFor(bool geographic, LinePoint origin, std::string& error) {
    if (!geographic) return std::make_unique<GridFrame>();
    return UtmFrameAt(origin, error);
}

}  // namespace

LineChart CPelmDoc::LineChartCopy() const {
    auto lock = Lock();
    return m_lines.Chart();
}

void CPelmDoc::TakeNewPlan(std::optional<LinePlan> plan, const std::string& error) {
    if (!plan) {
        m_ui.ShowMessage(error);
        return;
    }
    SetLinePlan(std::move(*plan));
}

void CPelmDoc::OnLinesFromBaseline() {
    bool geographic = true;
    {
        auto lock = Lock();
        geographic = m_parser.m_geographic;
    }
    BaselineLines request;
    if (!m_ui.RunBaselineLinesDialog(request, geographic, LegEnds())) return;
    std::string error;
    const std::unique_ptr<PlaneFrame> frame = FrameFor(geographic, request.a, error);
    if (!frame) {
        m_ui.ShowMessage(error);
        return;
    }
    TakeNewPlan(GenerateFromBaseline(request, geographic, *frame, error), error);
}

void CPelmDoc::OnLinesOverArea() {
    bool geographic = true;
    {
        auto lock = Lock();
        geographic = m_parser.m_geographic;
    }
    AreaLines request;
    if (!m_ui.RunAreaLinesDialog(request, geographic) || request.corners.empty()) return;
    std::string error;
    const std::unique_ptr<PlaneFrame> frame = FrameFor(geographic, request.corners.front(), error);
    if (!frame) {
        m_ui.ShowMessage(error);
        return;
    }
    TakeNewPlan(GenerateFromArea(request, geographic, *frame, error), error);
}

void CPelmDoc::OnLinesOpen() {
    const std::optional<std::string> chosen = m_ui.ChooseOpenFile(LinePlanChoice("Open Lines"));
    if (!chosen) return;
    std::string error;
    std::optional<LinePlan> plan = LoadLinePlan(*chosen, error);
    if (plan) {
        bool geographic = true;
        {
            auto lock = Lock();
            geographic = m_parser.m_geographic;
        }
        // Steered by only when the fixes are of its kind; the surveyor hears why not.
        if (plan->geographic != geographic) {
            m_ui.ShowMessage(*chosen + ":\nthe plan is in " +
                             (plan->geographic ? "degrees" : "grid metres") +
                             ", the GPS parser gives " + (geographic ? "degrees" : "grid metres") +
                             ". The lines are shown, but not steered by until the two agree.");
        }
    }
    TakeNewPlan(std::move(plan), error);
}

void CPelmDoc::OnLinesSave() {
    const LinePlan plan = LinePlanCopy();
    if (plan.lines.empty()) return;
    FileChoice choice = LinePlanChoice("Save Lines As");
    choice.suggestedName = "lines.csv";
    const std::optional<std::string> chosen = m_ui.ChooseSaveFile(choice);
    if (!chosen) return;
    std::string error;
    if (!SaveLinePlan(*chosen, plan, error)) m_ui.ShowMessage(error);
}

void CPelmDoc::OnLineChoose() {
    const LineChart chart = LineChartCopy();
    if (chart.plan.lines.empty()) return;
    std::vector<std::string> names;
    for (const SurveyLine& line : chart.plan.lines) names.push_back(line.name);
    int index = chart.active;
    if (!m_ui.RunChooseLineDialog(names, chart.done, index)) return;
    SetActiveLine(index);
}

void CPelmDoc::OnAutoNextLine() {
    bool on = false;
    {
        auto lock = Lock();
        on = !m_lines.Status().autoNext;
    }
    SetAutoNextLine(on);
}

void CPelmDoc::OnLogByLine() {
    std::string folderLog;
    bool logging = false;
    {
        auto lock = Lock();
        if (m_lines.Logging()) {
            lock.unlock();
            StopLoggingByLine();
            UpdateAllViews(kHintPoints);
            return;
        }
        logging = m_bLogging;
        // The runs' logs go beside the log chosen, or where the last runs went.
        if (!m_strLogFile.empty()) {
            folderLog = m_strLogFile;
        } else if (!m_lineLogFolder.empty()) {
            folderLog = m_lineLogFolder + "runs.dlo";
        }
    }
    // Logging to one log gives way to the runs' logs only when the surveyor says so.
    if (logging && !m_ui.AskYesNo("Logging to " + folderLog +
                                  " stops; each run of a line is logged to a log of its own in "
                                  "its folder.\nGo on?")) {
        return;
    }
    if (folderLog.empty()) {
        FileChoice choice;
        choice.title = "Log by line: a log in the folder for the runs";
        choice.filter = "Depthlark Log file (*.dlo)";
        choice.defaultExtension = "dlo";
        choice.suggestedName = "runs.dlo";
        const std::optional<std::string> chosen = m_ui.ChooseSaveFile(choice);
        if (!chosen) return;
        folderLog = *chosen;
    }
    StartLoggingByLine(folderLog);
    UpdateAllViews(kHintPoints);
}

void CPelmDoc::OnLineLimits() {
    LineLimits limits;
    {
        auto lock = Lock();
        limits = m_lines.Limits();
    }
    if (!m_ui.RunLineLimitsDialog(limits)) return;
    SetLineLimits(limits);
}

void CPelmDoc::OnExportRunList() {
    const std::vector<LineRun> runs = LineRuns();
    if (runs.empty()) return;
    FileChoice choice;
    choice.title = "Export Run List";
    choice.filter = "Run lists (*.csv);;All Files (*)";
    choice.defaultExtension = "csv";
    choice.suggestedName = "runs.csv";
    const std::optional<std::string> chosen = m_ui.ChooseSaveFile(choice);
    if (!chosen) return;
    std::string error;
    if (!SaveRunList(*chosen, runs, error)) m_ui.ShowMessage(error);
}

void CPelmDoc::ShowLineCallouts() {
    std::vector<LineCallout> calls;
    {
        auto lock = Lock();
        calls.swap(m_lineCallouts);
    }
    for (const LineCallout& call : calls) {
        if (call.call == LineCall::Over) {
            m_ui.EndNotice(NoticeTopic::Line, {});
            continue;
        }
        // Seen on the banner, heard as the line call's own beep.
        m_ui.RaiseNotice(NoticeTopic::Line, LineCalloutText(call));
        m_ui.Beep(BeepKind::Asterisk);
    }
}

}  // namespace pelm
