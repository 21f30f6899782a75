// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How far the game's own pixel work may lie from SDL's renderer doing the same work. The game's own
// formulas are checked exactly against references made from them; SDL is only the yardstick that they
// still show what SDL would, on every SDL the releases ship: SDL 2.26 divides by 255 rounding down, SDL 2.32
// and SDL 3 (under sdl2-compat) round to nearest and blend with other blitters. Those differ by a level or
// two of a channel for one blend, by three where a frame stacks blends on blends; a wrong weight, a wrong
// shift or a clip one pixel off moves pixels by far more (tens of levels).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The largest difference of a colour channel between a pixel of the game's and SDL's.
constexpr int SdlRoundingTolerance = 3;

// Where SDL blends copies with their own transparency otherwise than the game (SDL 3 rounds each blend to
// nearest, the game's copies divide by 256 and round down as SDL 2's x86 blitter does), one copy lies up to
// two levels off, and a whole frame of the game's stacks copies on copies (the vial's glass over its back
// over the sky): up to five levels seen on SDL 3.4, one more allowed.
constexpr int SdlStackedCopiesTolerance = 6;

// A faded copy of an opaque picture is worked out as SDL 2's blitter does it, in 16-bit sums that wrap and
// lose up to a few levels against the exact blend that SDL 3 works out: seven levels at most, over every
// value and every alpha.
constexpr int SdlFadedCopyTolerance = 7;

// Only the colours are compared with SDL, what a window shows: the alpha that a blend leaves in a target
// differs between SDL's releases by far more than rounding (SDL 3 keeps or fills it where SDL 2 blends it),
// and the game's is checked against its own formulas.
inline int ChannelDistance(std::uint32_t ours, std::uint32_t sdls) {
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8)
        distance = std::max(distance, std::abs(int(ours >> shift & 255) - int(sdls >> shift & 255)));
    return distance;
}

struct PixelsBeyond {
    long first = -1; // the first pixel further than the tolerance from SDL's, -1 when none is
    int largest = 0; // the largest channel distance of all the pixels
};

// Compares two pictures of the same size, pixel by pixel.
inline PixelsBeyond CompareWithSdl(const std::vector<std::uint32_t>& ours, const std::vector<std::uint32_t>& sdls,
                                   int tolerance = SdlRoundingTolerance) {
    PixelsBeyond found;
    for (std::size_t i = 0; i < std::min(ours.size(), sdls.size()); ++i) {
        const int distance = ChannelDistance(ours[i], sdls[i]);
        found.largest = std::max(found.largest, distance);
        if (distance > tolerance && found.first < 0) found.first = long(i);
    }
    return found;
}
