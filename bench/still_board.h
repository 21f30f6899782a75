// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board the game benchmarks play on.
#pragma once

#include "rules/board.h"
#include "ui/events.h"

// The game screen with a new game on a board without blocks (equal tokens never side by side) and the empty
// cell in the middle.
inline void SetStillBoard() {
    ScreenMode = ModeGame;
    NewBoard();
    for (int row = 1; row <= 7; ++row)
        for (int column = 1; column <= 7; ++column) Board[column][row] = (column + 3 * row) % 9 + 2;
    Board[4][4] = 0;
    EmptyCell = {4, 4};
}
