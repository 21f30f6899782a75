// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One game frame (ComputeLayout + GameFrame) at 1280 x 720 with a full board, 20 tokens in the vial, the
// hover highlight and two points labels. By default on the software renderer (the headless runtime, virtual
// clock); with GLIMMER_BENCH_OPENGL=1 and SDL_VIDEODRIVER=offscreen on SDL's OpenGL renderer (llvmpipe
// without a GPU), finished by reading one pixel back, because llvmpipe defers its work until then.
#include "app/program.h"
#include "platform/internal.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"
#include "rules/vial.h"
#include "screen/game_loop.h"
#include "screen/layout.h"
#include "ui/events.h"

#include "still_board.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int Width = 1280, Height = 720;
constexpr int SettleFrames = 600; // the vial's tokens come to rest in about ten seconds
constexpr long PopupEvery = 60;   // labels live two seconds: two of them are in the air
constexpr auto FramePeriod = std::chrono::microseconds(16700);

bool OnOpenGl() {
    const char* flag = std::getenv("GLIMMER_BENCH_OPENGL");
    return flag && flag[0] == '1';
}

// Waits until the GPU (or llvmpipe) has drawn everything asked of it so far.
void FinishDrawing() {
    SDL_Renderer* renderer = SDL_GetRenderer(PlatformWindow());
    if (!renderer) return;
    Uint32 pixel = 0;
    const SDL_Rect one = {0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

// A board without blocks (equal tokens never side by side), the empty cell in the middle, the mouse on a cell
// that slides three tokens, 20 tokens of types that never merge resting in the vial.
void SetUpScene() {
    SetStillBoard();
    ComputeLayout();
    for (int i = 1; i <= VialCapacity; ++i) {
        Vial[i] = {};
        Vial[i].x = Layout.VialLeft + Layout.VialWidth * (0.3 + 0.02 * i);
        Vial[i].y = Layout.VialTop + Layout.VialHeight * 0.5;
        Vial[i].type = 1 + 2 * (i % 5); // 1, 3, 5, 7, 9: no two of them are neighbours
    }
    VialCount = VialCapacity;
    const double mouseX = Layout.CellsLeft + 6.5 * Layout.CellSize,
                 mouseY = Layout.CellsTop + 3.5 * Layout.CellSize;
    if (OnOpenGl()) {
        SDL_WarpMouseInWindow(PlatformWindow(), int(mouseX), int(mouseY));
    } else {
        RtEvent move{};
        move.x = mouseX;
        move.y = mouseY;
        RtQueueEvent(move);
    }
    for (int frame = 0; frame < SettleFrames; ++frame) {
        ComputeLayout();
        GameFrame();
        RtPumpEvents();
    }
}

bool StartGame() {
    if (OnOpenGl()) {
        if (!StartUp()) return false;
        SDL_SetWindowSize(PlatformWindow(), Width, Height);
        RtPumpEvents();
    } else {
        RtUseHeadless(Width, Height);
        RtSetStepLimit(-1);
        if (!StartUp()) return false;
        // StartUp opens the window at a size of the runtime's choosing; it is resized to the measured one.
        RtEvent resize{};
        resize.kind = RtEvent::Kind::Resize;
        resize.x = Width;
        resize.y = Height;
        RtQueueEvent(resize);
        RtPumpEvents();
    }
    return RtClientWidth() == Width && RtClientHeight() == Height;
}

void BM_GameFrame(benchmark::State& state) {
    static const bool started = StartGame();
    if (!started) {
        state.SkipWithError("no 1280 x 720 window");
        return;
    }
    SetUpScene();
    long frame = 0;
    for (auto _ : state) {
        ComputeLayout();
        GameFrame();
        FinishDrawing();

        // Between frames, outside the measurement: the event step, and a real frame's worth of waiting so
        // that the layer's 60-frames-a-second pacing never has to wait inside a measured frame.
        state.PauseTiming();
        if (frame++ % PopupEvery == 0) AddScorePopup(Layout.CellsLeft + 100, Layout.CellsTop + 100, 25);
        RtPumpEvents();
        if (OnOpenGl()) std::this_thread::sleep_for(FramePeriod);
        state.ResumeTiming();
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(SDL_GetRenderer(PlatformWindow()), &info) == 0) state.SetLabel(info.name);
    state.counters["vial"] = VialCount;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
