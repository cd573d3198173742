// Time from an instrument's last byte to the line in the reader's hands, over a real
// pseudo-terminal: what a sounding waits before its handling starts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "BenchDocument.h"
#include "comms/Comms.h"
#include "comms/PortMap.h"
#include "platform/SerialPorts.h"
#include "platform/SystemClock.h"

namespace pelm {
namespace {

void LineThroughPseudoTerminal(benchmark::State& state) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    SetPortDevicePath(3, ::ptsname(master));
    bench::QuietUserInterface ui;
    SystemClock clock;
    CComms port(ui, clock, MakeSerialDevice());
    port.m_port = 3;
    if (!port.Open()) {
        state.SkipWithError("port did not open");
        ::close(master);
        return;
    }
    const std::string line = "1 12.34 0.0 0.0 0.0 12.5 100 24\r\n";
    for (auto _ : state) {
        if (::write(master, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            state.SkipWithError("write failed");
            break;
        }
        port.WaitForLine();
        benchmark::DoNotOptimize(port.ReadLine());
    }
    state.SetItemsProcessed(state.iterations());
    port.Close();
    ::close(master);
    ClearPortDevicePaths();
}
BENCHMARK(LineThroughPseudoTerminal)->UseRealTime();

}  // namespace
}  // namespace pelm
