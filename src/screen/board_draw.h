// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of the board scene: the parchment drawer, the row of coming tokens, the board picture, the board's
// tokens with their slides and the highlight of the tokens a click would move. Reads the Layout that the game
// loop computed for this frame; never pumps events.
#pragma once

#include "rules/records.h"

// The parchment drawer left of the board (or under it, left of the vial), kept for the whole run (never
// reset).
struct DrawerState {
    bool hovered = false;
    double retraction = 0; // 0: fully out, 1: slid away, a strip of it still showing
};
inline DrawerState ParchmentDrawer{};

// The last legal hover, kept for the whole run, so that "ping.wav" plays only when it changes.
struct HoverMemo {
    int direction = 0, column = 0, row = 0;
};
inline HoverMemo LastHover{};

// The cells a move would shift, as a rectangle in pixels; direction 0 when the hovered cell is no move.
struct HoverSpan {
    int direction = 0;
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0; // the shifted cells, inclusive
    double left = 0, top = 0, right = 0, bottom = 0;
};
// For a legal move direction d at (column, row) with the empty cell at (emptyColumn, emptyRow).
HoverSpan HoverSpanFor(int d, int column, int row, int emptyColumn, int emptyRow);

// Draws the tile of token (1..10) from a token sheet at (x, y), size x size; nothing for 0, an empty cell.
void DrawTokenTile(int token, double x, double y, double size, int sheet, double opacity = 1);

// Where a token sliding in direction d (1..4) is drawn, as an offset from its cell, at progress p of its
// slide: almost a cell back towards the neighbour it came from at the start, on its cell from p = 1 on.
void SlideOffset(int d, double p, double cellSize, double& ox, double& oy);

// When slot 1 of the coming row was used: the others move one slot to the left, slot 4 gets a new token and
// all four start sliding at now. The very first time all four slots are filled.
void ShiftComingTokens(double now);
// The left edge of the token of slot 1..4 at a clock value: it slides in from one cell to the right of its
// slot in 0.25 s.
double ComingTokenX(const GameLayout& layout, int slot, double now);

// The drawer's left edge at a retraction: beside the board it slides under the board; below the board (a tall
// window) it slides into the window's left edge, clear of the vial. Either way a tenth of a drawer's width
// still shows when it is fully away.
double DrawerX(const GameLayout& layout, double retraction);
void DrawParchmentDrawer(); // advances per frame: 20 frames out, 1000 frames away
void DrawComingTokens();    // refills the queue when slot 1 was used, then draws it
void DrawBoardPicture();
void DrawBoardTokens();    // also ends finished slides
void DrawHoverHighlight(); // may play "ping.wav"
