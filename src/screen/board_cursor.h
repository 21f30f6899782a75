// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard cursor on the board and the hint: the cell that the keys and the gamepad point at, and the
// demonstration player's move shown on request. The game loop calls these between its frames.
#pragma once

#include "rules/records.h"
#include "ui/input.h"

constexpr double HintSeconds = 2;

// One game's keyboard cursor: not placed until the first arrow of a game puts it on the empty cell.
struct BoardCursorState {
    bool placed = false;
    CellPos cell{};
};
inline BoardCursorState BoardCursor{};

// A hint asked for (it waits for the board to settle) and the one on show: its cell, or the notice that no
// block is in reach (found is false), until the clock reaches until, as long as no move has changed the board
// (the empty cell is still where it was).
struct HintState {
    bool wanted = false;
    bool found = false;
    CellPos cell{};
    double until = 0;
    CellPos emptyCell{};
};
inline HintState Hint{};

// One cell up, down, left or right, stopping at the board's edges.
CellPos CursorStep(CellPos cell, Action action);
// A new game: the cursor not placed, no hint.
void ResetBoardCursor();
// The keys pressed since the last frame: arrows move the cursor, Enter plays its cell as a click would, H
// asks for a hint. Only while the game is played; after the break they are dropped.
void TakeBoardKeys();
// Once the board has settled (nothing slides, no cell waits for its refill, no block stands), a hint asked
// for is searched: the first move of the computer player's plan, or when it has none, of the shortest way to
// a block that the deeper look finds. Its cell is shown for two seconds and the cursor moves there; with no
// way at all, the notice shows for as long.
void AnswerHint(double now);
// True while the notice that no block is in reach shows.
bool NoHintShown(double now);
// The cell the game highlights: the hint while it shows, else the cursor after a key (none while it is not
// placed), else the cell under the pointer.
CellPos HighlightedCell(CellPos pointerCell, double now);
// True when the keyboard cursor is shown on the cell: it is framed even where no move lies.
bool KeyCursorAt(CellPos cell);
