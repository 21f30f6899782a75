// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text and panel helpers shared by every screen: text that never reaches the drawing layer empty, and
// nine-slice panels that stretch a framed 96 x 96 bitmap over any rectangle without distorting its corners.
#pragma once

#include "platform/draw.h"

#include <cstdint>
#include <string>
#include <vector>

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

// Corners (x1, y1) and (x2, y2) are both inclusive. s is the on-screen size of each corner and edge; the
// cells are a third of the bitmap's width.
void DrawNineSlice(double x1, double y1, double x2, double y2, double s, double opacity, D2BitmapId bitmap);

// The screens round the game share one look: panels of night-blue lacquer in a gold rim ("panneau.png"),
// plaques of blue enamel for the items and buttons ("bouton.png", lit "boutonlit.png"), pale parchment
// lettering on the lacquer and headings in the title's gold serif.
constexpr std::uint32_t ParchmentText = 0xF2E4C0;
constexpr std::uint32_t GoldText = 0xE8C46A;
constexpr std::uint32_t LitButtonText = 0x1A1F3A; // dark lettering on a lit plaque
constexpr std::uint32_t StripeBand = D2Argb(40, 120, 150, 220); // every other row of a table on the lacquer
// The rim's thickness on the screen: it grows with the window like the texts.
double PanelRim();
// A panel over (x1, y1)-(x2, y2), corners inclusive; opaque inside its rim.
void DrawPanel(double x1, double y1, double x2, double y2);
// A plaque over the box, lit or plain; its rim and halo take the outer part of a corner of corner pixels.
void DrawPlaque(double left, double top, double right, double bottom, bool lit, double opacity = 1);
// The corner of a plaque height pixels high: its rim stays clear of the lettering.
double PlaqueCorner(double height);
// The OK button, "ok.png", side x side from (x, y); under the mouse it stands out a little over its shadow.
void DrawOkButton(double x, double y, double side, bool hover);
// The paragraph broken into lines at spaces, each as wide as the current font allows within width (a word
// wider than that stands alone on its line), and no last line left with one word while the line before can
// give it one of its own. Empty paragraph: one empty line.
std::vector<std::string> WrapWords(const std::string& paragraph, double width);
// The lines joined by "\n".
std::string JoinLines(const std::vector<std::string>& lines);

// The headings' font: the title's serif, bold and italic, size in pixels.
void UseHeadingFont(double size);

// One piece of a nine-slice drawing: destination and source cell. Exposed for the tests.
struct NineSlicePiece {
    double x = 0, y = 0, w = 0, h = 0;
    double sx = 0, sy = 0, sw = 0, sh = 0;  // sw == 0: the whole bitmap
};
// A nine-slice bitmap is a 3 x 3 grid of square cells, a third of its width: 32 pixels for the frames,
// 64 for the panels and buttons, whose corners are drawn large on large windows.
constexpr double NineSliceCell = 32;
int NineSlicePieces(double x1, double y1, double x2, double y2, double s, NineSlicePiece out[9],
                    double cell = NineSliceCell);
