// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A game at rest, frame after frame, on the software renderer (the headless runtime, virtual clock): the
// board full and still, the vial empty, the drawer away, the pointer on the sky. Most of these frames equal
// the one shown and are neither drawn nor presented; every few frames the backdrop's kept sky is composed
// anew and the frame is drawn and presented whole. The time is the mean over all frames, of both kinds, as a
// session at rest spends it. The window is 1280 x 720 unless GLIMMER_BENCH_SIZE says otherwise (921x518: an
// odd width, where the blown-up sky reaches a pixel past the frame's edges). Run it in the game's folder,
// where its pictures are:  cd build/game && ../bench/rest_frame_bench
#include "app/program.h"
#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "rules/vial.h"
#include "screen/board_draw.h"
#include "screen/game_loop.h"
#include "screen/layout.h"

#include "still_board.h"
#include "window_size.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int SettleFrames = 120;

bool StartGame(const BenchWindowSize& size) {
    RtUseHeadless(size.width, size.height);
    RtSetStepLimit(-1);
    if (!StartUp()) return false;
    RtEvent resize{};
    resize.kind = RtEvent::Kind::Resize;
    resize.x = size.width;
    resize.y = size.height;
    RtQueueEvent(resize);
    RtPumpEvents();
    return RtClientWidth() == size.width && RtClientHeight() == size.height;
}

// A board without blocks (equal tokens never side by side), the empty cell in the middle, nothing in the
// vial, the drawer away and the pointer in the sky's corner.
void SetUpScene() {
    D2GetRT();
    SetStillBoard();
    VialCount = 0;
    ParchmentDrawer.retraction = 1;
    RtEvent move{};
    move.x = 5;
    move.y = 5;
    RtQueueEvent(move);
    for (int frame = 0; frame < SettleFrames; ++frame) {
        ComputeLayout();
        GameFrame();
        RtPumpEvents();
    }
}

void BM_RestFrame(benchmark::State& state) {
    const BenchWindowSize size = BenchWindowSizeAsked();
    static const bool started = StartGame(size);
    if (!started) {
        state.SkipWithError("no window of the asked size");
        return;
    }
    SetUpScene();
    const long presentedBefore = D2PresentedFrames();
    for (auto _ : state) {
        ComputeLayout();
        GameFrame();
        RtPumpEvents();
    }
    state.SetLabel(BenchSizeLabel(size));
    state.counters["presented"] =
        benchmark::Counter(double(D2PresentedFrames() - presentedBefore) / double(state.iterations()));
}
BENCHMARK(BM_RestFrame)->Unit(benchmark::kMicrosecond)->MinTime(3);

} // namespace

BENCHMARK_MAIN();
