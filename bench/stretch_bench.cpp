// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own linear stretch against SDL_SoftStretchLinear, on the backdrop's sky: the kept half-size sky
// blown up to a 1280 x 720 window, and a copy of the 1600 x 900 backdrop shrunk and magnified into that sky.
#include "platform/stretch.h"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Sizes {
    int fromWidth, fromHeight, width, height;
};
constexpr Sizes Cases[] = {{640, 360, 1280, 720}, {1600, 900, 640, 360}, {118, 66, 640, 360}};

std::vector<std::uint32_t> Pixels(int width, int height) {
    std::mt19937 random(1);
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (std::uint32_t& pixel : pixels) pixel = std::uint32_t(random()) | 0xFF000000u;
    return pixels;
}

void BM_SdlStretch(benchmark::State& state) {
    const Sizes s = Cases[state.range(0)];
    std::vector<std::uint32_t> from = Pixels(s.fromWidth, s.fromHeight), to(std::size_t(s.width) * s.height);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(from.data(), s.fromWidth, s.fromHeight, 32,
                                                             s.fromWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(to.data(), s.width, s.height, 32, s.width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        SDL_SoftStretchLinear(source, nullptr, target, nullptr);
        benchmark::DoNotOptimize(to.data());
    }
    SDL_FreeSurface(target);
    SDL_FreeSurface(source);
}
BENCHMARK(BM_SdlStretch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_OwnStretch(benchmark::State& state) {
    const Sizes s = Cases[state.range(0)];
    std::vector<std::uint32_t> from = Pixels(s.fromWidth, s.fromHeight), to(std::size_t(s.width) * s.height);
    LinearStretch plan;
    PlanStretch(plan, s.fromWidth, s.fromHeight, s.width, s.height);
    for (auto _ : state) {
        StretchRows(plan, from.data(), s.fromWidth, 0, 0, s.height, to.data(), s.width);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_OwnStretch)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
