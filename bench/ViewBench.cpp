// Cost of one echogram column and of one full rebuild of a depth pane, at a small and a
// full-screen size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <iostream>

#include "PelmView.h"
#include "cli/ConsoleUserInterface.h"
#include "document/Hints.h"
#include "document/PelmDoc.h"
#include "platform/SerialPorts.h"
#include "platform/SystemClock.h"
#include "platform/UdpNetwork.h"
#include "support/DocTestPeer.h"

namespace {

using namespace pelm;

struct Pane {
    Pane(int cx, int cy)
        : ui(std::cerr),
          doc({ui, clock, network, MakeSerialDevice, [](int) {}}),
          view(doc, ui, QSize(cx, cy)) {
        doc.OnNewDocument();
        view.resize(cx, cy);
        view.Rebuild();
    }
    ConsoleUserInterface ui;
    SystemClock clock;
    UdpNetwork network;
    CPelmDoc doc;
    CPelmView view;
};

void BM_DrawSample(benchmark::State& state) {
    Pane pane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int i = 0;
    for (auto _ : state) {
        StateOf(pane.doc).m_depth = 0.5 + (i++ % 400) / 100.0;
        pane.view.DrawSample();
    }
}
BENCHMARK(BM_DrawSample)->Args({600, 300})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

void BM_Rebuild(benchmark::State& state) {
    Pane pane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) pane.view.Rebuild();
}
BENCHMARK(BM_Rebuild)->Args({600, 300})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
