// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the software renderer's own paths (software.cpp) lend the rest of drawing. Each call that draws
// declines on a GPU renderer, and where the game's own pixel work is switched off: it returns false (or
// draws none of the parts) and the caller goes SDL's way. Drawing's own (src/platform/draw/).
#pragma once

#include "platform/draw/draw_local.h"

#include <SDL_blendmode.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct SDL_Surface;

namespace draw {

// On the software renderer, a box of many pixels blended with a solid colour: its pixels are read back from
// what drawing goes into, blended here with SDL's own arithmetic (blend.cpp), and written back, over the
// pixels SDL's fill would cover (its rectangle cut to whole pixels as SDL cuts it, inside the clip). False
// when SDL is to fill it instead (with the draw colour and blend mode the caller set).
bool BlendBoxHere(const SDL_FRect& box, SDL_Color colour);
// Blends the parts of a texture's pixels, tinted, at (left, top), inside SDL's clip: read back from what
// drawing goes into, blended here with SDL's own arithmetic, written back. Returns how many of the parts it
// drew, from the first: none when SDL is to copy them, fewer than all when reading or writing back failed.
std::size_t BlendTintedHere(const std::uint32_t* pixels, int width, int left, int top, SDL_Color tint,
                            std::span<const TexturePart> parts);
// An opaque target bitmap stretched smoothly at full opacity into what drawing goes into (the backdrop's sky
// blown up to the window): a few rows at a time, the source rows they need are read back, stretched here as
// SDL stretches them and written. Only where SDL's software renderer stretches the whole source into the
// whole target rectangle, as this does: a rectangle inside the clip, or one reaching past the target's edges,
// which SDL stretches whole and then cuts to the clip. False when SDL is to copy it.
bool StretchCopyHere(BitmapEntry& entry, const SDL_Rect& source, const SDL_FRect& to);
// SDL's software renderer blends a scaled or faded copy through slow paths: a temporary surface of the
// whole destination made for every call (as large as the zoomed picture when it reaches past the frame),
// and a general per-pixel blitter for any opacity below 1. Scaling only the visible part into a kept
// scratch texture leaves SDL a plain 1:1 blend, one of its fast paths: for a picture with transparency the
// opacity is folded into the scratch's alpha; an opaque picture goes to an RGB scratch that SDL blends with
// one alpha for the whole copy. A copy put into the frame again is kept instead of the scratch
// (KeptScaledCopy). Copies drawn into a target bitmap are not kept: a target is drawn anew when what goes
// into it changed (the backdrop's sky, whose copies grow a little every time), so they seldom come back,
// and kept they drove the copies that every drawn frame puts out of the budget, to be scaled and made again.
// False when the copy cannot go this way.
bool PutThroughScratch(BitmapEntry& entry, const SDL_Rect& source, double x, double y, double w, double h,
                       Uint8 alpha);
// SDL's software renderer scales a copy whose target rectangle reaches past the target's edges into a
// temporary surface of the copy's whole size, zeroed, and blends that in: for the backdrop blown up to a
// window of odd size, a full-window allocation, fresh pages and a free in every drawn frame. The same two
// steps through a kept render target: the source scaled there with nothing blended, then copied 1:1 with
// the picture's opacity and blend mode, as SDL would blend its temporary surface. False when SDL itself
// would not take that way (the copy lies within the target or is not scaled) or the kept target cannot.
bool ScaleThroughEdgeScratch(BitmapEntry& entry, const SDL_Rect& source, const SDL_FRect& to,
                             SDL_BlendMode blend, Uint8 alpha);
// On the software renderer the window's pixels are the game's to fill: the frame is drawn in them, or the
// part of the frame that changed is read straight into them, and only that part is handed to the display.
// SDL's own present converts and puts the whole frame, a pixel at a time (masking the frame's alpha off for
// the window's XRGB pixels), which cost as much as drawing a frame of a screen at rest. False when the
// window's pixels cannot be had or are not the frame's size, and on a GPU renderer: SDL then presents.
bool PresentIntoWindow(const std::vector<SDL_Rect>& parts);
// Rasterises the frame's record: where it changed, when that is known and the frame texture holds the rest;
// else whole, ops whose pixels the kept start holds copied from it in one piece, and a start worth keeping
// kept once drawn.
void RasteriseFrame();

// Whether a decoded picture holds no pixel that is not fully opaque.
bool HasNoTransparency(const SDL_Surface* surface);
// The scaled copies of a picture that has left its slot are dropped.
void DropScaledCopiesOf(std::uint64_t version);
void DropKeptStart();
// The frame texture was drawn into otherwise than from the kept start: it holds the kept start nowhere now.
void KeptStartLeftFrame();
// Lets the kept start and the scratch textures go when no frame used them for a while.
void LetIdleTexturesGo();
// Every texture the software paths keep (the kept start, the scratches, the scaled copies): the renderer
// is going away.
void DropPixelWorkTextures();

} // namespace draw
