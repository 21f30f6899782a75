// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks, groups of three or more equal tokens joined side by side: measuring them, removing them and scoring
// them. Never draws and never includes SDL.
#pragma once

#include "rules/records.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int LargestPossibleBlock = 49;

// Points per block size: nothing below 3, then 1, 4, 25, 200, 1000, and 10000 more for every further token.
constexpr std::array<std::int32_t, LargestPossibleBlock + 1> PointsTable = [] {
    std::array<std::int32_t, LargestPossibleBlock + 1> table = {0, 0, 0, 1, 4, 25, 200, 1000};
    constexpr std::int32_t pointsPerExtraToken = 10000;
    for (int size = 8; size <= LargestPossibleBlock; ++size)
        table[size] = table[size - 1] + pointsPerExtraToken;
    return table;
}();

// The running game's score and the emptied cells waiting for a refill (taken from the back); NewBoard resets
// both.
inline std::int32_t GameScore = 0;
inline std::vector<CellPos> RemovalQueue;

// Size of the block holding the cell, 0 for an empty cell or a cell off the board. With remove, the block's
// tokens also leave the board for the vial and a block of 3 or more is scored.
int MeasureBlock(int column, int row, bool remove);
void AddScorePopup(double x, double y, int points);

// The direction of the move that the player's choice of the cell makes now; 0 when the choice is refused: no
// legal slide there (off the board, or tokens still sliding) or a removed cell still waiting for its refill.
int PlayerMoveDirection(int column, int row);
