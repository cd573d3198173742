#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace pelm {

class CPelmDoc;

// The headless logger's live view: the depth and position texts and the counts on one line.
// On a terminal the line is redrawn in place, when it changed, at each wake of the main loop;
// into a file or a service's journal it is written whole when it changed, at most once a second.
class ConsoleView {
  public:
    ConsoleView(std::ostream& out, bool terminal) : m_out(out), m_terminal(terminal) {}
    ~ConsoleView();
    ConsoleView(const ConsoleView&) = delete;
    ConsoleView& operator=(const ConsoleView&) = delete;

    void Show(CPelmDoc& doc, const std::string& counts);
    // Ends a line drawn in place, so a message that follows starts on its own line.
    void Interrupt();

  private:
    std::ostream& m_out;
    bool m_terminal;
    bool m_lineOpen = false;
    std::string m_shown;
    std::chrono::steady_clock::time_point m_shownAt{};
};

}  // namespace pelm
