// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing layer's probe, for tests and benchmarks only (the game never includes it): what the last frame
// drew and presented, switches that turn the layer's shortcuts off to compare with, and counters that show
// the shortcuts at work.
#pragma once

#include "platform/draw.h"

#include <string>
#include <vector>

struct SDL_Renderer;

// The renderer drawing made for the window: null before D2GetRT and after the window is gone.
SDL_Renderer* DrawRenderer();

// Headless runs only (tests): where the last ended frame put each picture into the window's frame, in order;
// rotated puts are left out. Tests measure a screen's pictures by them.
struct D2PictureBox {
    D2BitmapId bitmap = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};
const std::vector<D2PictureBox>& D2LastFramePictures();

// Saves the frame last drawn as a PNG (for tests and for people to look at).
bool D2SaveFramePng(const std::string& path);

// A frame is kept as a record of its drawing calls and rasterised at D2EndFrame, and only when its record
// differs from the last presented one's (same calls, same arguments, same versions of the pictures drawn):
// otherwise the window already shows it, and it is neither rasterised nor presented. On by default; off,
// every frame is rasterised and presented.
void D2SetFrameSkipping(bool on);
// How many frames have been rasterised and presented so far.
long D2PresentedFrames();
// The part of the window that presenting the last frame filled anew: on the software renderer only where it
// may differ from the frame before (the rest of the window showed it already), else the whole frame.
struct D2PixelArea {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom excluded
};
D2PixelArea D2LastPresentedPart();
// On the software renderer, a drawn frame whose leading ops (at least half the frame's area of pictures and
// boxes) are those of the frame drawn before, but for newer pictures of the same bitmaps, keeps the frame's
// pixels after them; the next frames that begin with the very same ops start from a copy of those pixels
// instead of drawing them again. The pixels are the same either way. On by default.
void D2SetKeptStarts(bool on);
// How many frames so far started from kept pixels.
long D2KeptStartsRestored();
// On the software renderer, with the game's own pixel work and skipping on, a frame that differs from the one
// presented before only in some parts (the sky around the board) is rasterised only there, each part in turn:
// the frame texture holds the rest already; where those parts hold less than half the frame, also when a kept
// start could start it. On by default; off, every frame is drawn whole (from its kept start where it has
// one).
void D2SetDrawingInParts(bool on);
// How many frames so far were drawn in parts.
long D2FramesDrawnInParts();
// On the software renderer, large boxes blended with a solid colour and tinted texts are blended, and
// pictures stretched smoothly, by the game itself, with the same pixels as SDL's own fill, copy and stretch,
// several pixels at a time. On by default.
void D2SetOwnPixelWork(bool on);
// How many boxes, texts and stretches so far the game worked out itself.
long D2OwnPixelWork();
// How many scaled copies the software renderer has kept so far (made on a copy's second request).
long D2ScaledCopiesMade();
