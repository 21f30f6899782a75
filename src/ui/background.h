// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The moving night-sky backdrop behind the menu, the game and the help screen.
#pragma once

// A part of the window that the screen paints over with opaque pictures after the backdrop, except for an
// opening through which the backdrop still shows. In window pixels; an empty rectangle covers nothing.
struct BackdropCover {
    double left = 0, top = 0, right = 0, bottom = 0;
    double openingLeft = 0, openingTop = 0, openingRight = 0, openingBottom = 0;
};

// Three copies of "orion.png", a third of a 100-second cycle apart, each centred and covering the window,
// slowly growing while they fade in and out. Under the cover, outside its opening, nothing is drawn. While
// the window is not watched (unfocused, covered by other windows) or the game is paused, the sky stands still.
void DrawBackground(const BackdropCover& cover = {});

// How tall the backdrop's pixels need to be for a window filling a display of this size, the picture drawn
// at pictureWidth x pictureHeight: the kept sky, half the window's size, never shows a copy smaller than the
// window's cover, so a picture of that height holds all the detail it samples.
int BackdropHeightFor(int displayWidth, int displayHeight, double pictureWidth, double pictureHeight);
