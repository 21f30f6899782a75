// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The score table and the help screen left alone, frame after frame, on the software renderer (the headless
// runtime, virtual clock): both animate in every frame (the cups turn and the bands ripple; the tokens light
// up and swell under the moving sky), so every frame is drawn and presented. One iteration is one frame; the
// screen is entered once and left running. The window is 1280 x 720 unless GLIMMER_BENCH_SIZE says otherwise.
// Run it in the game's folder, where its pictures are:  cd build/game && ../bench/screen_frame_bench
#include "app/program.h"
#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "scores/help.h"
#include "scores/high_scores.h"

#include "window_size.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr long SettleFrames = 120; // the table's list has eased into place, the help has faded in

bool Start(const BenchWindowSize& size) {
    RtUseHeadless(size.width, size.height);
    RtSetStepLimit(-1);
    if (!StartUp()) return false;
    D2GetRT();
    return RtClientWidth() == size.width && RtClientHeight() == size.height;
}

// Runs the screen inside the benchmark's loop: every pump step after the settling ones is one iteration (the
// frame drawn since the step before), and the step that ends the loop sends Escape, which leaves the screen.
void RunScreen(benchmark::State& state, const std::function<void()>& show) {
    const BenchWindowSize size = BenchWindowSizeAsked();
    static const bool started = Start(size);
    if (!started) {
        state.SkipWithError("no window of the asked size");
        return;
    }
    RtEvent escape{};
    escape.kind = RtEvent::Kind::KeyDown;
    escape.code = KeyEscape;
    long settled = 0, presentedBefore = 0;
    bool measured = false;
    RtSetStepHook([&] {
        if (settled < SettleFrames) {
            if (++settled == SettleFrames) presentedBefore = D2PresentedFrames();
        } else if (!measured && !state.KeepRunning()) {
            measured = true;
            RtQueueEvent(escape);
        }
    });
    show();
    RtSetStepHook(nullptr);
    state.SetLabel(BenchSizeLabel(size));
    state.counters["presented"] =
        benchmark::Counter(double(D2PresentedFrames() - presentedBefore) / double(state.iterations()));
}

void BM_ScoreTableFrame(benchmark::State& state) {
    RunScreen(state, [] { ShowScoreTable(0); });
}
BENCHMARK(BM_ScoreTableFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

void BM_HelpFrame(benchmark::State& state) {
    RunScreen(state, ShowHelp);
}
BENCHMARK(BM_HelpFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

} // namespace

BENCHMARK_MAIN();
