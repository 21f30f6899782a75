// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Linear stretching done by the game itself on 32-bit pixels, with the very sampling and arithmetic of SDL's
// linear stretch (its SSE2 path): SDL works out every pixel's sources and weights anew and blends two pixels
// at a time, which was most of the work of the backdrop's sky. Platform-private: never included by the game.
#pragma once

#include <cstdint>
#include <vector>

// True where this stretch gives SDL's pixels, so that the drawing layer may use it instead of SDL's own: the
// builds with SSE2, where SDL takes its SSE2 path, whose sums these are.
bool StretchMatchesSdl();

// How one row of the stretched picture mixes two source rows (the same one twice at the edges).
struct RowMix {
    int upper = 0, lower = 0, upperWeight = 0, lowerWeight = 0;
};

// How a picture of fromWidth x fromHeight pixels is stretched to width x height: for every row of the
// stretched picture the source rows it mixes, and for every column the source column its left sample lies in
// and the two samples' weights.
struct LinearStretch {
    int fromWidth = 0, fromHeight = 0, width = 0, height = 0;
    bool doubled = false;  // exactly twice as wide and high: weights in quarters (see stretch.cpp)
    bool gathered = false; // narrower than its source: each pixel reads its samples itself
    std::vector<RowMix> rows;
    std::vector<int> columns;
    // Four times over for each column: its left sample's weight in the low 16 bits, the right one's above.
    std::vector<std::uint32_t> weights;
    // Scratch: the two source rows a row is stretched from, mixed, and the mixed row with every column's
    // channels beside the next column's.
    std::vector<std::int16_t> mixed, paired;
};

// Lays the stretch out; false when SDL would not stretch these sizes (an empty side, or one past 65535).
bool PlanStretch(LinearStretch& plan, int fromWidth, int fromHeight, int width, int height);

// The source rows [first, last) that rows [firstRow, lastRow) of the stretched picture are mixed from.
void RowsStretchedFrom(const LinearStretch& plan, int firstRow, int lastRow, int& first, int& last);

// Writes rows [firstRow, lastRow) of the stretched picture, as SDL_SoftStretchLinear would write them, from
// `to` on (its first row there, rows toPitch pixels apart), stretched from `from`, which holds the source's
// rows from fromFirstRow on, fromPitch pixels apart.
void StretchRows(LinearStretch& plan, const std::uint32_t* from, int fromPitch, int fromFirstRow,
                 int firstRow, int lastRow, std::uint32_t* to, int toPitch);
