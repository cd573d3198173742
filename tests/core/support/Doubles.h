#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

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
    void MessageBox(const std::string& text) override { messages.push_back(text); }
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
        return chosenFile;
    }
    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override {
        fileChoices.push_back(choice);
        return chosenFile;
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
    std::function<bool(CComms&)> serialDialog;
    int serialDialogs = 0;
};

}  // namespace pelm::test
