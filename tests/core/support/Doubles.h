#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/SurveyExport.h"
#include "lines/LineGeneration.h"
#include "lines/LineSteering.h"
#include "system/Clock.h"
#include "system/UserInterface.h"

namespace pelm::test {

// A clock the test sets by hand.
class FakeClock : public Clock {
  public:
    std::uint32_t TickCount() override { return tick; }
    UtcTime UtcNow() override { return utc; }
    std::uint32_t tick = 1000;
    UtcTime utc;
};

// Plays the surveyor: records every message, question and beep, and answers from a script.
class ScriptedUserInterface : public UserInterface {
  public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Beep(BeepKind kind) override { beeps.push_back(kind); }
    std::optional<std::string> ChooseSaveFile(const FileChoice& choice) override {
        fileChoices.push_back(choice);
        return NextFile();
    }
    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override {
        fileChoices.push_back(choice);
        return NextFile();
    }
    // The next of chosenFiles while there are any, then chosenFile.
    std::optional<std::string> NextFile() {
        if (chosenFiles.empty()) return chosenFile;
        std::string file = chosenFiles.front();
        chosenFiles.pop_front();
        return file;
    }
    bool RunParserDialog(PositionSettings& settings) override {
        ++parserDialogs;
        return parserDialog ? parserDialog(settings) : false;
    }
    bool RunSounderDialog(SounderSettings& settings, int& socketPort) override {
        ++sounderDialogs;
        return sounderDialog ? sounderDialog(settings, socketPort) : false;
    }
    bool RunEnterWaypointDialog(WaypointEntry& entry) override {
        ++waypointDialogs;
        return enterWaypoint ? enterWaypoint(entry) : false;
    }
    bool RunSelectWaypointDialog(const std::vector<std::string>& names, int& from,
                                 int& to) override {
        ++waypointDialogs;
        return selectWaypoint ? selectWaypoint(names, from, to) : false;
    }
    bool RunSurveyExportDialog(SurveyFormat format, SurveyExportOptions& options) override {
        surveyExportFormats.push_back(format);
        return surveyExportDialog ? surveyExportDialog(options) : true;
    }
    bool RunBaselineLinesDialog(
        BaselineLines& request, bool geographic,
        const std::optional<std::pair<LinePoint, LinePoint>>& leg) override {
        ++lineDialogs;
        return baselineLines ? baselineLines(request, geographic, leg) : false;
    }
    bool RunAreaLinesDialog(AreaLines& request, bool geographic) override {
        ++lineDialogs;
        return areaLines ? areaLines(request, geographic) : false;
    }
    bool RunChooseLineDialog(const std::vector<std::string>& names, const std::vector<bool>& done,
                             int& index) override {
        ++lineDialogs;
        return chooseLine ? chooseLine(names, done, index) : false;
    }
    bool RunLineLimitsDialog(LineLimits& limits) override {
        ++lineDialogs;
        return lineLimits ? lineLimits(limits) : false;
    }
    void RaiseNotice(NoticeTopic topic, const std::string& text) override {
        // Shown as a message too, as a user interface without a banner shows it.
        notices.push_back({topic, text});
        ShowMessage(text);
    }
    void EndNotice(NoticeTopic topic, const std::string& text) override {
        endedNotices.push_back({topic, text});
    }
    bool RunSerialDialog(CComms& port) override {
        ++serialDialogs;
        return serialDialog ? serialDialog(port) : false;
    }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<BeepKind> beeps;
    std::vector<FileChoice> fileChoices;
    std::deque<bool> answers;
    std::optional<std::string> chosenFile;
    // Answers to the file dialogs in turn, before chosenFile.
    std::deque<std::string> chosenFiles;
    std::function<bool(CComms&)> serialDialog;
    int serialDialogs = 0;
    // What the surveyor does in each settings dialog; unset: Cancel.
    std::function<bool(PositionSettings&)> parserDialog;
    int parserDialogs = 0;
    std::function<bool(SounderSettings&, int&)> sounderDialog;
    int sounderDialogs = 0;
    std::function<bool(WaypointEntry&)> enterWaypoint;
    std::function<bool(const std::vector<std::string>&, int&, int&)> selectWaypoint;
    int waypointDialogs = 0;
    // The export's placing of soundings; unset: OK with the defaults.
    std::function<bool(SurveyExportOptions&)> surveyExportDialog;
    std::vector<SurveyFormat> surveyExportFormats;
    // The Lines menu's dialogs; unset: Cancel.
    std::function<bool(BaselineLines&, bool, const std::optional<std::pair<LinePoint, LinePoint>>&)>
        baselineLines;
    std::function<bool(AreaLines&, bool)> areaLines;
    std::function<bool(const std::vector<std::string>&, const std::vector<bool>&, int&)> chooseLine;
    std::function<bool(LineLimits&)> lineLimits;
    int lineDialogs = 0;
    // The notices raised and ended, in order.
    std::vector<std::pair<NoticeTopic, std::string>> notices;
    std::vector<std::pair<NoticeTopic, std::string>> endedNotices;

    // A progress window whose Cancel the test presses after a given number of steps.
    class ScriptedProgress : public ProgressWindow {
      public:
        explicit ScriptedProgress(ScriptedUserInterface& ui) : m_ui(ui) {}
        bool Step(std::uint64_t done) override {
            m_ui.progressSteps.push_back(done);
            if (m_ui.onProgressStep) m_ui.onProgressStep();
            return static_cast<int>(m_ui.progressSteps.size()) < m_ui.cancelAfterSteps;
        }

      private:
        ScriptedUserInterface& m_ui;
    };
    std::unique_ptr<ProgressWindow> BeginProgress(const std::string& text,
                                                  std::uint64_t total) override {
        progressTexts.push_back(text);
        progressTotals.push_back(total);
        return std::make_unique<ScriptedProgress>(*this);
    }
    std::vector<std::string> progressTexts;
    std::vector<std::uint64_t> progressTotals;
    std::vector<std::uint64_t> progressSteps;
    int cancelAfterSteps = 1 << 30;
    // What the surveyor's machine does while the window shows a step (it takes its time).
    std::function<void()> onProgressStep;
};

}  // namespace pelm::test
