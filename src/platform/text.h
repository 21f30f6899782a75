// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Text in named fonts: faces resolved by fontconfig, rendered texts cached between frames. Game texts are
// UTF-8. Depends on nothing of the game's.
#pragma once

#include "platform/draw.h"

#include <string>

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

// The counters and the switch that tests and benchmarks use, and the texts the last frame drew, are in
// platform/text_probe.h.
