// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The immediate-mode drawing layer: one render target for the window's client area, off-screen target
// bitmaps, PNG bitmaps, solid, bitmap and gradient brushes, rectangles, polygons and a rotation. Units are
// client pixels, angles degrees. Colours are ARGB values; a colour whose alpha byte is 0 is drawn opaque.
// Depends on nothing of the game's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using D2BitmapId = int; // 0: no bitmap (a missing file); drawing it draws nothing
constexpr int D2WindowTarget = 1;

struct D2GradientStop {
    double position = 0; // 0..1 along the gradient's line
    std::uint32_t colour = 0;
    bool operator==(const D2GradientStop&) const = default;
};

// A brush is a small value: solid colour, a bitmap shifted by (dx, dy) and tiled, or a linear gradient.
struct D2Paint {
    enum class Kind { Solid, Bitmap, Gradient };
    Kind kind = Kind::Solid;
    std::uint32_t colour = 0; // solid: black by default
    D2BitmapId bitmap = 0;
    double dx = 0, dy = 0;
    double tileWidth = 0, tileHeight = 0; // a bitmap's tile; 0: the bitmap's own pixel size
    double opacity = 1;
    std::array<D2GradientStop, 4> stops{};
    int stopCount = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const D2Paint&) const = default;
};

// A closed figure built by D2Polygon, filled with D2FillGeometry (alternate fill).
struct D2Geometry {
    std::vector<double> xs, ys;
};

int D2GetRT(); // the window's target, made current
void D2ResizeRT(int target, int width, int height);
void D2SetRT(int target);                                 // back to the window's frame
void D2BeginFrame(int target, std::uint32_t clearColour); // outline width 1, outline colour black
// Presents (at most 60 frames a second) unless the frame draws just what the window shows already; the
// transform back to identity.
void D2EndFrame();
// Hands what has been drawn so far to the renderer, so that a GPU or a threaded software rasteriser works on
// it while the rest of the frame is set up. Drawing goes on as before.
void D2Flush();

// Loads a PNG by bare file name. A missing file shows the "D2Bitmap" message box and gives 0; so does a file
// that is not a PNG or declares a picture far larger than the game's (at most 4096 pixels a side and 8
// million in all), which is never decoded. The picture is decoded in the background; one higher than
// largestHeight pixels (when above 0) is shrunk there to that height, its proportions kept, by averaging the
// pixels each one covers: the bitmap's size is the shrunk one. A picture is never enlarged.
D2BitmapId D2Bitmap(const std::string& file, int largestHeight = 0);
// Waits until every picture loaded so far is decoded, and shows the "D2Bitmap" message box for each one that
// could not be (a damaged file draws nothing).
void D2FinishDecoding();
// A bitmap holding what the client area shows now (the last frame drawn).
D2BitmapId D2SnapshotBitmap();
// An off-screen target: a bitmap of width x height pixels (at least 1 x 1) that D2DrawInto sends drawing into
// and that is then put like any other. Transparent black when made, and again after the window was gone; 0
// when it cannot be made (no renderer yet).
D2BitmapId D2TargetBitmap(int width, int height);
// Clears the target bitmap to the colour and sends drawing into it until D2SetRT or D2EndFrame sends it back
// to the window's frame. False, drawing nothing anywhere, when the bitmap is no target or drawing is skipped
// (no renderer, the window hidden).
bool D2DrawInto(D2BitmapId target, std::uint32_t clearColour);
void D2FreeBitmap(D2BitmapId bitmap);
// Keeps drawing into the current target inside the pixels (left, top) to (right, bottom), right and bottom
// excluded, until the target changes or the next frame begins.
void D2ClipTo(int left, int top, int right, int bottom);
// The bitmap's size in pixels; 0 x 0 for no bitmap. Either value of pixels gives that size: a bitmap's
// natural size is its pixel size, as the game's pictures carry no resolution of their own.
void D2BitmapSize(D2BitmapId bitmap, bool pixels, double& width, double& height);

// Draws source rectangle (sx, sy, sw, sh) of the bitmap (the whole bitmap when sw or sh is 0) into
// (x, y, x + w, y + h), at natural size when w or h is 0. interpolation -1: the default (linear).
void D2Put(double x, double y, D2BitmapId bitmap, double w, double h, double opacity = 1, double sx = 0,
           double sy = 0, double sw = 0, double sh = 0, int interpolation = -1);

// kind 0: identity; kind 1: rotate by a degrees about (b, c). Applies to geometry fills and D2Put.
void D2SetTransform(int kind, double a = 0, double b = 0, double c = 0);

constexpr std::uint32_t D2Argb(int a, int r, int g, int b) {
    return (std::uint32_t(a & 255) << 24) | (std::uint32_t(r & 255) << 16) | (std::uint32_t(g & 255) << 8) |
           std::uint32_t(b & 255);
}

D2Paint D2Brush(std::uint32_t colour);
// Tiles of the bitmap from (dx, dy), each tileWidth x tileHeight (its own pixel size when 0): at its own size
// sampled nearest-neighbour, stretched smoothed as D2Put smooths (where the renderer filters geometry).
D2Paint D2Brush(D2BitmapId bitmap, double dx, double dy, double opacity, double tileWidth = 0,
                double tileHeight = 0);
D2Paint D2GradientBrush(const D2GradientStop* stops, int count, double x1, double y1, double x2, double y2,
                        double opacity);

void D2DefLine(double width); // outline width of D2PBox, 0 = none
void D2PBox(double left, double top, double right, double bottom, const D2Paint& brush);

D2Geometry D2Polygon(int n, const double* xs, const double* ys, double dx, double dy);
void D2FillGeometry(const D2Geometry& geometry, const D2Paint& brush);

// The switches and counters that tests and benchmarks use (frame skipping, kept starts, the game's own pixel
// work, the frames presented, the last frame's pictures and pixels) are in platform/draw_probe.h.
