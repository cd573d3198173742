#include "platform/StopSignals.h"

#include <windows.h>

namespace pelm {

// Ctrl+C, Ctrl+Break, the console window closing and the session ending all set the stop
// event. The system runs the handler on a thread of its own; for a closing window it ends the
// process as soon as the handler returns, so the handler waits there until the logger has
// closed its log (or the system's few seconds run out). The events live as long as the
// process, so a late handler never meets a released one.
namespace {

struct ConsoleEvents {
    HANDLE stop;
    HANDLE done;
};

const ConsoleEvents& Events() {
    static const ConsoleEvents events{CreateEventA(nullptr, TRUE, FALSE, nullptr),
                                      CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    return events;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    SetEvent(Events().stop);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        WaitForSingleObject(Events().done, 4500);
    }
    return TRUE;
}

}  // namespace

struct StopSignals::Held : ConsoleEvents {};

StopSignals::StopSignals() : m_held(std::make_unique<Held>(Held{Events()})) {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignals::~StopSignals() {
    SetEvent(m_held->done);
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool StopSignals::WaitUntil(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    if (m_stopped) return true;
    const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
    const DWORD wait = left > 0 ? static_cast<DWORD>(left) : 0;
    m_stopped = WaitForSingleObject(m_held->stop, wait) == WAIT_OBJECT_0;
    return m_stopped;
}

}  // namespace pelm
