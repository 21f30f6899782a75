// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Blending done by the game itself on ARGB8888 pixels, with the very arithmetic of SDL's software renderer,
// several pixels at a time: SDL's own blended fills and tinted copies go one pixel at a time, and were most
// of the work of screens that change everywhere in every frame. Platform-private: never included by the game.
#pragma once

#include <cstdint>

// What SDL's software renderer makes of a box filled with (r, g, b) at alpha a, blend mode "blend", over
// width x height ARGB8888 pixels, rows `pitch` pixels apart.
void BlendSolid(std::uint32_t* pixels, int pitch, int width, int height, std::uint8_t r, std::uint8_t g,
                std::uint8_t b, std::uint8_t a);

// What SDL's software renderer makes of a copy of width x height ARGB8888 pixels of `from` (rows `fromPitch`
// pixels apart), tinted by (r, g, b) and alpha a, blend mode "blend", over as many pixels (rows `pitch`
// pixels apart). SDL copies an untinted, opaque picture another way, with other rounding: that one is left
// to SDL.
void BlendTinted(std::uint32_t* pixels, int pitch, const std::uint32_t* from, int fromPitch, int width,
                 int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// What SDL's software renderer makes of a copy of width x height ARGB8888 pixels of `from` (rows `fromPitch`
// pixels apart) with their own transparency, neither tinted nor faded, blend mode "blend", over as many
// pixels (rows `pitch` pixels apart). True where this is SDL's arithmetic: SDL blends such copies with an MMX
// blitter of its own on x86 processors, whose sums these are, and with other ones elsewhere.
bool BlendCopiedMatchesSdl();
void BlendCopied(std::uint32_t* pixels, int pitch, const std::uint32_t* from, int fromPitch, int width,
                 int height);
// The same for a copy of opaque pixels (their alpha bytes not read) faded to alpha a, by SDL's MMX blitter
// for pixels without transparency; the pixels under it take alpha 255.
void BlendFaded(std::uint32_t* pixels, int pitch, const std::uint32_t* from, int fromPitch, int width,
                int height, std::uint8_t a);
