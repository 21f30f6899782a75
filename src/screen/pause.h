// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pause of a game or the demonstration: the game clock stands still, the effects wait, and the board, the
// coming row and the vial lie hidden under a panel that says how to go on.
#pragma once

#include "rules/records.h"

// Where the panel lies: over the board (and the coming row in it) and the vial beside it.
struct PausePanelBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};
PausePanelBox PausePanelFor(const GameLayout& layout);

// Runs the paused screen until a key, a button or a click (which plays nothing else), the close box (left to
// the game to ask about) or the end of the program.
void PauseGame();
// Draws one frame of the paused screen.
void DrawPausedFrame();
