// Cost of one echogram column and of one full rebuild of a depth pane, at a small and a
// full-screen size; and of the plan's paint early and late in a day's survey. The plan's paints
// are compared between 10,000 and 1,000,000 fixes held by their CPU time's median over runs
// taken in turn, so load from elsewhere weighs on both alike:
//   view_bench --benchmark_filter=BM_Plan --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <utility>

#include "PelmView.h"
#include "PlanView.h"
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
        // The depths set here are soundings, as test data gives them with no port open.
        StateOf(doc).m_testData = true;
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

// A day's survey in grid metres over one block, 1 km east-west by 500 m: lines 1 km long run
// east and west 10 m apart, a fix every 0.1 s at 2 m/s (5,000 fixes a line, 255,000 the
// block), and when the block is done it is run again, the lines 5 m over, then as before: a
// 12-hour day (432,000 fixes) runs it nearly twice, 1,000,000 fixes about four times; 10,000
// fixes are its first two lines. The seabed deepens from 2 m to 30 m northward, with sand
// waves. Fix n.
TrackFix SurveyFix(std::int64_t n) {
    constexpr double kMetresAFix = 0.2;
    constexpr double kLine = 1000.0;
    constexpr std::int64_t kLines = 51;
    const double along = static_cast<double>(n) * kMetresAFix;
    const auto line = static_cast<std::int64_t>(along / kLine);
    const double into = along - static_cast<double>(line) * kLine;
    const double x = line % 2 == 0 ? into : kLine - into;
    const std::int64_t pass = line / kLines;
    const double y = static_cast<double>(line % kLines) * 10.0 + (pass % 2 == 1 ? 5.0 : 0.0);
    const double depth = 2.0 + 28.0 * y / 505.0 + 0.5 * std::sin(x / 40.0);
    return {500000.0 + x, 5500000.0 + y, static_cast<std::int16_t>(depth * 100.0),
            1'700'000'000'000 + n * 100};
}

// The plan in its dock with a survey of some fixes behind it, each handed over as the logger
// hands them: into the store and the feed, then the position hint.
struct Plan {
    Plan(std::int64_t fixes, int cx, int cy)
        : ui(std::cerr),
          doc({ui, clock, network, MakeSerialDevice, [](int) {}}),
          view(doc),
          image(cx, cy, QImage::Format_ARGB32_Premultiplied) {
        doc.OnNewDocument();
        view.resize(cx, cy);
        view.OnUpdate(kHintRedrawAll);
        while (next < fixes) Feed(std::min<std::int64_t>(1000, fixes - next));
        // The first paint starts drawing the tiles in view from the fixes; the paints after it
        // draw the rest.
        first = PaintUntilDrawn();
    }
    // The paints from a new view until the chart is drawn whole, as the view asks for them.
    struct Paints {
        int count = 0;
        double firstMs = 0.0;
        double largestMs = 0.0;
    };
    Paints PaintUntilDrawn() {
        Paints paints;
        do {
            const std::clock_t start = std::clock();
            view.render(&image);
            const double ms = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
            if (paints.count++ == 0) paints.firstMs = ms;
            paints.largestMs = std::max(paints.largestMs, ms);
        } while (view.TilesToDraw() > 0);
        return paints;
    }
    void Feed(std::int64_t count) {
        {
            auto lock = DocTestPeer::Lock(doc);
            for (std::int64_t i = 0; i < count; ++i) {
                DocTestPeer::AddTrackPoint(doc, SurveyFix(next++), false);
            }
        }
        view.OnUpdate(kHintPosition);
    }
    ConsoleUserInterface ui;
    SystemClock clock;
    UdpNetwork network;
    CPelmDoc doc;
    CPlanView view;
    QImage image;
    std::int64_t next = 0;
    Paints first;
};

void Wheel(CPlanView& view, QPointF at, int angle) {
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
}

// The plan paints are compared at 10,000 and 1,000,000 fixes held, on a tablet's pane and on a
// full HD screen.
void DaysOnTwoScreens(benchmark::internal::Benchmark* bench) {
    for (const auto& [cx, cy] : {std::pair{320, 400}, std::pair{1920, 1080}}) {
        bench->Args({10'000, cx, cy})->Args({1'000'000, cx, cy});
    }
    bench->Unit(benchmark::kMicrosecond);
}

// A fix comes and the plan is painted: what the logger does ten times a second.
void BM_PlanFixAndPaint(benchmark::State& state) {
    Plan plan(state.range(0), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    for (auto _ : state) {
        plan.Feed(1);
        plan.view.render(&plan.image);
    }
    state.counters["fixes"] = static_cast<double>(plan.view.TrackFixes());
}
BENCHMARK(BM_PlanFixAndPaint)->Apply(DaysOnTwoScreens);

// A paint while the surveyor drags the chart a pixel to and fro: the track follows as a picture.
void BM_PlanPaintAfterPan(benchmark::State& state) {
    Plan plan(state.range(0), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    const QPointF at(100, 100);
    int step = 1;
    for (auto _ : state) {
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, at + QPointF(step, 0), at + QPointF(step, 0),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at + QPointF(step, 0),
                            at + QPointF(step, 0), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&plan.view, &press);
        QCoreApplication::sendEvent(&plan.view, &move);
        QCoreApplication::sendEvent(&plan.view, &release);
        step = -step;
        plan.view.render(&plan.image);
    }
}
BENCHMARK(BM_PlanPaintAfterPan)->Apply(DaysOnTwoScreens);

// A paint at a new view, the dock a pixel wider or narrower: the tiles in view put together
// again.
void BM_PlanRedraw(benchmark::State& state) {
    const int cx = static_cast<int>(state.range(1));
    const int cy = static_cast<int>(state.range(2));
    Plan plan(state.range(0), cx, cy);
    // The tiles of both views held, as after the first resizes.
    plan.view.resize(cx + 1, cy);
    plan.PaintUntilDrawn();
    int wider = 0;
    for (auto _ : state) {
        plan.view.resize(cx + wider, cy);
        wider = 1 - wider;
        plan.view.render(&plan.image);
    }
}
BENCHMARK(BM_PlanRedraw)->Apply(DaysOnTwoScreens);

// A full paint after a zoom: one notch of the wheel in about the middle, or out again, and
// the chart at rest drawn afresh, as the surveyor zooms to look at the day's coverage, from
// the tiles held at both scales. Beside it, a zoom to the closer scale the first time: the
// paints until the chart is drawn whole and the largest of them, in CPU milliseconds; and the
// very first paint, of a view with no picture yet.
void BM_PlanZoomPaint(benchmark::State& state) {
    const int cx = static_cast<int>(state.range(1));
    const int cy = static_cast<int>(state.range(2));
    Plan plan(state.range(0), cx, cy);
    const QPointF middle(cx / 2.0, cy / 2.0);
    // Out a notch first, so the view holds the pictures it moves between, as after its first
    // zoom; then in to a scale not shown before.
    Wheel(plan.view, middle, -120);
    plan.view.Rest();
    plan.PaintUntilDrawn();
    Wheel(plan.view, middle, 240);
    plan.view.Rest();
    const Plan::Paints zoomed = plan.PaintUntilDrawn();
    int notch = -120;
    for (auto _ : state) {
        Wheel(plan.view, middle, notch);
        notch = -notch;
        plan.view.Rest();
        plan.view.render(&plan.image);
    }
    state.counters["first_paint_ms"] = plan.first.firstMs;
    state.counters["largest_paint_ms"] = zoomed.largestMs;
    state.counters["paints_to_complete"] = zoomed.count;
    state.counters["tiles"] = static_cast<double>(plan.view.TilesHeld());
}
BENCHMARK(BM_PlanZoomPaint)->Apply(DaysOnTwoScreens);

// The first paint at a scale not drawn before, as each notch of a surveyor's zoom brings: a
// notch in and one a little short of it out, so every scale is new and the view stays about
// the same.
void BM_PlanNewScalePaint(benchmark::State& state) {
    const int cx = static_cast<int>(state.range(1));
    const int cy = static_cast<int>(state.range(2));
    Plan plan(state.range(0), cx, cy);
    const QPointF middle(cx / 2.0, cy / 2.0);
    int notch = 120;
    for (auto _ : state) {
        Wheel(plan.view, middle, notch);
        notch = notch > 0 ? -119 : 120;
        plan.view.Rest();
        plan.view.render(&plan.image);
    }
}
BENCHMARK(BM_PlanNewScalePaint)->Apply(DaysOnTwoScreens);

// A full paint after a drag of a fifth of the chart to one side, and back, at rest.
void BM_PlanDragPaint(benchmark::State& state) {
    const int cx = static_cast<int>(state.range(1));
    const int cy = static_cast<int>(state.range(2));
    Plan plan(state.range(0), cx, cy);
    const QPointF at(cx / 2.0, cy / 2.0);
    auto drag = [&](double step) {
        const QPointF to = at + QPointF(step, 0);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&plan.view, &press);
        QCoreApplication::sendEvent(&plan.view, &move);
        QCoreApplication::sendEvent(&plan.view, &release);
        plan.view.Rest();
    };
    // The tiles of the ground dragged into view held, as after the first drag.
    double step = cx / 5.0;
    drag(step);
    plan.PaintUntilDrawn();
    for (auto _ : state) {
        step = -step;
        drag(step);
        plan.view.render(&plan.image);
    }
}
BENCHMARK(BM_PlanDragPaint)->Apply(DaysOnTwoScreens);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
