// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing layer's hot paths on the software renderer at 1280 x 720, headless: the backdrop's three
// scaled, faded full-window copies of a large picture, a score table's worth of cached text lines, and the
// 128 turned bitmap-brush triangles of a shattered vial.
#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "platform/text.h"

#include <SDL.h>
#include <SDL_image.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int Width = 1280, Height = 720;
constexpr int PictureWidth = 1920, PictureHeight = 1080;  // the size of the night-sky backdrop

// Each benchmark calls this first, and the static flag lets them share one window. The flag takes
// the result of opening, so a failed attempt is tried again on the next call.
void OpenWindow() {
    static bool open = false;
    if (open) return;
    RtUseHeadless(Width, Height);
    open = RtOpenWindow("draw bench");
    D2GetRT();
}

// A picture with detail everywhere, so that no copy can take a shortcut over flat areas.
D2BitmapId Picture(int width, int height, const char* name) {
    // The picture goes through a PNG in the temporary directory because D2Bitmap loads from a
    // path. Callers do this before their timed loop, so encoding and loading stay out of the
    // measurement.
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, in bytes, since a surface row may be longer than width * 4.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        // Opaque ARGB: at x = 100, y = 50 red is 700 % 256 = 188, green 150 and blue 100 ^ 50 =
        // 86, giving 0xFFBC9656.
        for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | Uint32(x * 7 % 256) << 16 | Uint32(y * 3 % 256) << 8 | Uint32((x ^ y) & 255);
    }
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return D2Bitmap(path);
}

void BM_Backdrop(benchmark::State& state) {
    OpenWindow();
    const D2BitmapId sky = Picture(PictureWidth, PictureHeight, "glimmer_bench_sky.png");
    double a = 0;
    for (auto _ : state) {
        D2BeginFrame(D2WindowTarget, 0);
        for (int copy = 0; copy < 3; ++copy) {
            // The smallest scale at which the centred picture still fills the window: here both
            // ratios are 2/3.
            const double cover = std::max(double(Width) / PictureWidth, double(Height) / PictureHeight);
            // At a = 0.5 the scale is about 5.67, so the picture is 10880 x 6120 and is put at
            // (-4800, -2700) with the fade at its peak of 0.5. The fade is 0 at both ends of the
            // phase, which hides the jump back from the largest scale to the smallest.
            const double m = cover + 10 * a;
            D2Put(Width / 2.0 - PictureWidth * m / 2, Height / 2.0 - PictureHeight * m / 2, sky, PictureWidth * m,
                  PictureHeight * m, std::sin(M_PI * a) / 2);
            // The copies lie a third of a cycle apart; after three steps the phase is back where
            // the frame began, and the step after D2EndFrame moves it on.
            a = std::fmod(a + 1.0 / 3, 1.0);
        }
        D2EndFrame();
        a = std::fmod(a + 0.001, 1.0);
    }
}
BENCHMARK(BM_Backdrop)->Unit(benchmark::kMillisecond);

void BM_ScoreTableText(benchmark::State& state) {
    OpenWindow();
    for (auto _ : state) {
        D2BeginFrame(D2WindowTarget, 0);
        // Set anew in every frame, because the rows from place 4 on leave the smaller font
        // selected.
        D2SetFont(D2Font("lucida Console", 20, 400, false, 5));
        double y = 10;
        for (int place = 1; place <= 20; ++place) {
            if (place == 4) D2SetFont(D2Font("lucida Console", 16, 400, false, 5));
            char line[80];
            // The fields add up to 67 characters, which fit in the buffer with the terminator. The
            // text of a place is the same in every frame.
            std::snprintf(line, sizeof line, "%2d - %-20s %20d %-20s", place, "Player", 1000 * (21 - place),
                          "2026-12-15 17:08:59");
            double w = 0, h = 0;
            D2TextSize(line, w, h);
            D2DefLine(place <= 3 ? 1 : 0);
            D2PBox(0, y, Width, y + h, D2Brush(D2Argb(100, 50, 100, 100)));
            D2DrawText(Width / 2.0 - w / 2, y, Width / 2.0 + w / 2, y + h, line, TextJustify, D2Brush(0xFFFF00));
            y += h + 1;
        }
        D2EndFrame();
    }
}
BENCHMARK(BM_ScoreTableText)->Unit(benchmark::kMillisecond);

void BM_ShatteredVial(benchmark::State& state) {
    OpenWindow();
    constexpr int GlassWidth = 300, GlassHeight = 400, Columns = 4, Rows = 8;  // 4 x 8 cells, two pieces each
    const D2BitmapId glass = Picture(GlassWidth, GlassHeight, "glimmer_bench_glass.png");
    constexpr double CellWidth = double(GlassWidth) / Columns, CellHeight = double(GlassHeight) / Rows;
    for (auto _ : state) {
        D2BeginFrame(D2WindowTarget, 0);
        for (int layer = 0; layer < 2; ++layer) {
            for (int i = 0; i < Columns * Rows * 2; ++i) {
                const int cell = i / 2, column = cell % Columns, row = cell / Columns;
                const double left = column * CellWidth, top = row * CellHeight;
                const double xs[3] = {left, left + CellWidth, i % 2 ? left + CellWidth : left};
                const double ys[3] = {top, i % 2 ? top + CellHeight : top, top + CellHeight};
                // Each piece flies out from the picture's centre and turns about its own centroid.
                const double qx = 400 + 0.5 * (left - GlassWidth / 2.0), qy = 150 + 0.5 * (top - GlassHeight / 2.0);
                // For i = 12 the cell is column 2, row 1, so left = 150, top = 50, the offset is
                // (400, 75) and the angle is -30. The centre is the mean of the corners plus that
                // offset.
                D2SetTransform(1, 10.0 * ((i % 10) - 5), qx + (xs[0] + xs[1] + xs[2]) / 3,
                               qy + (ys[0] + ys[1] + ys[2]) / 3);
                // Polygon and brush take the same offset, so the picture travels with its piece.
                D2FillGeometry(D2Polygon(3, xs, ys, qx, qy), D2Brush(glass, qx, qy, 1));
            }
        }
        // Ends the last piece's turn, so that it does not carry over into later drawing.
        D2SetTransform(0);
        D2EndFrame();
    }
}
BENCHMARK(BM_ShatteredVial)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
