// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tile sides the token and audio-icon sheets are loaded at: as large as the largest window on this
// machine's displays shows their tiles, so that they are sharp there, and no larger, so that a small display
// holds small sheets. The files are rendered larger; loading shrinks them to these sides.
#pragma once

#include "platform/runtime.h"

#include <vector>

// Sides are rounded up to a multiple of this many pixels: a tile is then never drawn more than a step
// smaller than its sheet holds it.
constexpr int TileSideStep = 32;
// When the displays cannot be asked (SDL's dummy driver), the sheets are loaded for a display of this size.
constexpr RtDisplaySize UnknownDisplay = {1920, 1080};

struct SheetSides {
    int tokens = 0; // the token and lit-token sheets
    int icons = 0;  // the music and sound icons
};

// For a full-screen window of this client size: the largest side a token and an icon are drawn at, at rest
// (the board's cells, the help's row of tokens, the icons), rounded up to the step.
SheetSides SheetSidesForWindow(int width, int height);
// The largest sides any of the displays needs; UnknownDisplay's when the list is empty.
SheetSides SheetSidesForDisplays(const std::vector<RtDisplaySize>& displays);
