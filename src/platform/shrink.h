// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shrinking a picture by area averaging, for pictures loaded at a smaller size than their file's. Plain pixel
// arrays: depends on nothing, not even SDL. Platform-private: never included by the game.
#pragma once

#include <cstdint>

// The size a width x height picture is shrunk to so that it is at most largestHeight pixels high, its
// proportions kept (the width rounded to the nearest pixel, at least 1): its own size when it is no higher
// than that, or when largestHeight is 0 or less. A picture is never enlarged.
void ShrunkSize(int width, int height, int largestHeight, int& shrunkWidth, int& shrunkHeight);

// Shrinks ARGB8888 pixels with straight alpha (pitches in pixels) into the smaller to-picture: each pixel
// made is the average of the part of the from-picture it covers, its colour weighted by alpha
// (premultiplied), so transparent pixels beside an opaque edge make the edge more transparent, never darker.
void ShrinkArgb(const std::uint32_t* from, int width, int height, int fromPitch, std::uint32_t* to,
                int toWidth, int toHeight, int toPitch);
