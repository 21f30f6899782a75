// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text and panel helpers shared by every screen: text that never reaches the drawing layer empty, and
// nine-slice panels that stretch a framed 96 x 96 bitmap over any rectangle without distorting its corners.
#pragma once

#include "platform/draw.h"

#include <string>

// Texts follow the window's size as the game screen does: a size designed for a 1280 x 720 window is scaled by
// the smaller of the window's two ratios to it, and never falls below what reads comfortably.
constexpr double ReferenceWidth = 1280, ReferenceHeight = 720;
constexpr double LegibleTextPixels = 12;
// The smallest window the game lets the player make: every screen fits in it with its texts at their floor.
constexpr int MinimumWindowWidth = 600, MinimumWindowHeight = 360;

// min(width / 1280, height / 720) for the window now.
double WindowScale();
// A font size designed at 1280 x 720, for the window now: never below LegibleTextPixels (nor below the
// design size where that is smaller still).
double WindowTextSize(double referencePixels);

// An empty text counts as one space: it measures one space wide and one line high and draws nothing visible.
void MeasureText(std::string text, double& width, double& height);
void PutText(double x, double y, std::string text, const D2Paint& brush = {});
void PutTextBox(double x1, double y1, double x2, double y2, std::string text, int flags, const D2Paint& brush);

// Corners (x1, y1) and (x2, y2) are both inclusive. s is the on-screen size of each corner and edge.
void DrawNineSlice(double x1, double y1, double x2, double y2, double s, double opacity, D2BitmapId bitmap);
// DrawNineSlice with "cadre.png" at opacity 1, in whole pixels.
void DrawFrame(int x1, int y1, int x2, int y2, int s);

// One piece of a nine-slice drawing: destination and 32 x 32 source cell. Exposed for the tests.
struct NineSlicePiece {
    double x = 0, y = 0, w = 0, h = 0;
    double sx = 0, sy = 0, sw = 0, sh = 0;  // sw == 0: the whole bitmap
};
int NineSlicePieces(double x1, double y1, double x2, double y2, double s, NineSlicePiece out[9]);
