// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures as convex pieces for SDL_RenderGeometry: a polygon cut into triangles by ear clipping, pieces cut
// wherever a gradient's colour or a tiled texture's mapping changes and cut to what drawing goes into, and
// the colour each corner gets. Drawing's own (src/platform/draw/).
#pragma once

#include "platform/draw.h"

#include <SDL_pixels.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct SDL_Texture;

namespace draw {

constexpr double OpaqueAlpha = 255;

inline Uint8 ToByte(double value) {
    return Uint8(std::clamp(std::lround(value), 0L, 255L));
}

// An ARGB colour at an opacity; a colour whose alpha byte is 0 is opaque.
inline SDL_Color ColourOf(std::uint32_t argb, double opacity) {
    const std::uint32_t alphaByte = argb >> 24;
    const double alpha = alphaByte == 0 ? OpaqueAlpha : double(alphaByte);
    return {Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), ToByte(alpha * std::clamp(opacity, 0.0, 1.0))};
}

struct Point {
    double x = 0, y = 0;
};

// Convex pieces of a figure, stored flat: piece k is points[ends[k - 1] .. ends[k]).
struct PieceList {
    std::vector<Point> points;
    std::vector<int> ends;
    void clear() { points.clear(), ends.clear(); }
    int start(int k) const { return k == 0 ? 0 : ends[k - 1]; }
};

// How a fill colours and textures its triangles. Texture coordinates are affine in the untransformed
// position: u = u0 + (x - x0) * uPerX, v = v0 + (y - y0) * vPerY.
struct FillStyle {
    const D2Paint* paint = nullptr; // colour source; a bitmap paint colours white at its opacity
    SDL_Color tint = {255, 255, 255, 255};
    bool useTint = false; // the tint replaces the paint's colour
    SDL_Texture* texture = nullptr;
    double u0 = 0, v0 = 0, x0 = 0, y0 = 0, uPerX = 0, vPerY = 0;
    bool tiled = false; // repeat the texture outside [0, 1]
};

// The rotation a drawing call is made under.
struct Transform {
    bool rotated = false;
    double cos = 1, sin = 0, x = 0, y = 0;
    bool operator==(const Transform&) const = default;
};

// A figure's convex pieces, with the room that cutting them and ear clipping work in: kept by the caller, so
// that steady frames allocate nothing.
struct Tessellation {
    PieceList pieces, spare;
    std::vector<int> cornersLeft; // ear clipping: the corners not yet cut off
};

struct GradientLine {
    double x1 = 0, y1 = 0, dx = 0, dy = 0, lengthSquared = 0;
};

void AddPiece(PieceList& list, const Point* points, int count);
// The figure's pieces become the one piece of these points (none for fewer than three).
void StartPieces(Tessellation& figure, const Point* points, int count);
// Ear clipping of a simple polygon into triangle pieces; a polygon that crosses itself falls back to a fan.
void TriangulateInto(Tessellation& figure, const std::vector<Point>& polygon);
// Within each piece a linear gradient must be linear: cut the pieces at every stop.
void SplitAtGradientStops(Tessellation& figure, const D2Paint& paint);
// A tiled texture repeats: cut the pieces at every tile edge they cross.
void SplitAtTileEdges(Tessellation& figure, const FillStyle& style);
// Keeps only what falls inside a target of width x height pixels, the figure drawn under the rotation.
void ClipPiecesToTarget(Tessellation& figure, int width, int height, const Transform& rotation);
// The point's place in the target under the rotation.
Point Transformed(const Transform& rotation, Point p);
GradientLine LineOf(const D2Paint& paint);
SDL_Color FillColour(const FillStyle& style, const GradientLine& line, Point p);

} // namespace draw
