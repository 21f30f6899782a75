// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures cut from sheets of square tiles laid side by side (the tokens, the audio icons). A tile's side is
// the sheet's height in pixels, so a sheet may be rendered at whatever resolution the largest window needs.
#pragma once

#include "platform/draw.h"

// The side of one tile of the sheet, in pixels; 0 for a missing sheet.
double TileSide(D2BitmapId sheet);

// Draws tile `index` of the sheet (0 for the leftmost) into (x, y, w, h) at the opacity.
void PutTile(D2BitmapId sheet, int index, double x, double y, double w, double h, double opacity = 1);
