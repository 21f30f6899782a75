// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text in named fonts: faces resolved by fontconfig, rendered texts cached between frames. Game texts are
// UTF-8. Depends on nothing of the game's.
#pragma once

#include "platform/draw.h"

#include <string>
#include <vector>

using D2FontId = int;

// Layout flags of D2DrawText.
constexpr int TextCentre = 1;           // horizontally centred, else left
constexpr int TextMiddle = 4;           // vertically centred, else top
constexpr int TextJustify = 0x100000;   // justified; a single line is drawn left-aligned

// A text format: face ("arial", "lucida Console"), size in pixels, weight (400 regular), italic, stretch.
D2FontId D2Font(const std::string& face, double size, int weight, bool italic, int stretch);
void D2SetFont(D2FontId font);

// Size of the text in the current font: the width counts leading and trailing blanks; lines end at "\n"
// (a "\r" before it is dropped).
void D2TextSize(const std::string& text, double& width, double& height);
void D2Text(double x, double y, const std::string& text, const D2Paint& brush);
// Laid out in the box and clipped to it; flags as above, wrapped at the box width.
void D2DrawText(double left, double top, double right, double bottom, const std::string& text, int flags,
                const D2Paint& brush);

// A text not drawn for this many frames (five seconds) is rasterised anew when it is drawn again.
constexpr long TextIdleFrames = 300;

// A text drawn into the window's frame: the text as the game gave it, where its rendered lines lie (the whole
// text, before any cut to its box) and whether its box cut it.
struct D2TextBox {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool clipped = false;
};
// Headless runs only (tests): the texts that the last ended frame drew into the window's frame, in order; tests
// read what a screen says and measure its layout by them.
const std::vector<D2TextBox>& D2LastFrameTexts();

// How many texts have been rasterised so far (one per cache miss): tests and benchmarks check the cache by it.
long D2TextRenders();
// How many texts have been shaped for their size so far (one per miss of the measured sizes): tests check by
// it that a text measured in every frame is shaped once.
long D2TextMeasures();
// A text is blended only where its rendered pixels hold ink (the rest is fully transparent and would leave
// the frame as it was). On by default; tests turn it off to compare with the whole text blended.
void D2SetTextInkOnly(bool on);
