// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The vial's breaking effect: 64 triangular shards cut once at start-up from the glass picture, drawn flying
// out, turning and dropping to the window's bottom edge. Depends on the drawing layer only.
#pragma once

#include "platform/draw.h"

#include <vector>

// One shard, in pixel coordinates of the glass bitmap (origin at its top-left corner).
struct ShatterPiece {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    double cx = 0, cy = 0; // centroid
    double ox = 0, oy = 0; // centroid minus the bitmap's centre: the direction the shard flies
};

// The cut, kept for the whole run: every break shatters along the same lines.
inline std::vector<ShatterPiece> ShatterPieces{};
inline float ShatterWidth = 0, ShatterHeight = 0; // the glass bitmap's pixel size

constexpr int ShatterPieceCount = 64;

// Cuts a wb x hb picture into 64 triangles from the point (px, py), or from a random point of the picture's
// middle half when both are -1. random gives reals in [0, 1); it is called 62 times (60 with a given point).
std::vector<ShatterPiece> CutShatter(double wb, double hb, double px, double py, double (*random)());

// The turn of piece i (1..64) at progress t, in degrees, about its centroid.
double ShatterAngle(int i, double t);
// The piece as it lies on its bitmap drawn stretched by sx across and sy down.
ShatterPiece ScaledPiece(const ShatterPiece& piece, double sx, double sy);
// The top-left corner (qx, qy) of a piece's frame at progress t, for a picture of the given height whose
// corner was (x, y) before the break, in a window of the given height; the piece's corners are drawn offset
// by it. The piece and the heights are in the same pixels.
void ShatterPlace(const ShatterPiece& piece, double x, double y, double t, double pictureHeight,
                  double windowHeight, double& qx, double& qy);

// (px, py) is where the cracks start, (-1, -1) for a random point.
void BuildShatter(D2BitmapId bitmap, double px, double py);
// Draws the bitmap as shards for progress t (0..1), w x h being the size and (x, y) the top-left corner at
// which the whole picture was drawn before the break, so that at t = 0 the shards lie exactly on it.
void DrawShatter(D2BitmapId bitmap, double x, double y, double w, double h, double t);
