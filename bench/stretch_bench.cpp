// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own linear stretch against SDL_SoftStretchLinear, on the backdrop's sky: the kept half-size sky
// blown up to a 1280 x 720 window (exactly doubled) and to an odd one, and a copy of the 1600 x 900 backdrop
// shrunk and magnified into that sky; and pixman's bilinear filter at the same sizes, scaled by SDL's step
// and padded at the edges, which gives the same pixels (checked after each run) but was slower than the game's
// own at each of them (docs/DECISIONS.md).
#include "platform/stretch.h"

#include <SDL.h>
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace {

struct Sizes {
    int fromWidth, fromHeight, width, height;
};
constexpr Sizes Cases[] = {
    {640, 360, 1280, 720}, {1600, 900, 640, 360}, {118, 66, 640, 360}, {461, 259, 921, 518}};
constexpr int LastCase = int(std::size(Cases)) - 1;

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
BENCHMARK(BM_SdlStretch)->DenseRange(0, LastCase)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_OwnStretch)->DenseRange(0, LastCase)->Unit(benchmark::kMicrosecond);

// The whole picture in one call; the run is an error if pixman's pixels are not the game's.
void BM_PixmanStretch(benchmark::State& state) {
    const Sizes s = Cases[state.range(0)];
    std::vector<std::uint32_t> from = Pixels(s.fromWidth, s.fromHeight), to(std::size_t(s.width) * s.height);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, s.fromWidth, s.fromHeight, from.data(), s.fromWidth * 4);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, to.data(), s.width * 4);
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = int((std::uint32_t(s.fromWidth) << 16) / std::uint32_t(s.width));
    transform.matrix[1][1] = int((std::uint32_t(s.fromHeight) << 16) / std::uint32_t(s.height));
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, s.width, s.height);
        benchmark::DoNotOptimize(to.data());
    }
    pixman_image_unref(target);
    pixman_image_unref(source);
    std::vector<std::uint32_t> own(to.size());
    LinearStretch plan;
    PlanStretch(plan, s.fromWidth, s.fromHeight, s.width, s.height);
    StretchRows(plan, from.data(), s.fromWidth, 0, 0, s.height, own.data(), s.width);
    if (own != to) state.SkipWithError("pixman's pixels differ from the game's stretch");
}
BENCHMARK(BM_PixmanStretch)->DenseRange(0, LastCase)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
