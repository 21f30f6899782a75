// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What one game has done so far, for the player's statistics: its blocks, its largest block, its merges and
// the seconds played. Plain numbers only: no drawing, no files.
#pragma once

// The running game's (or the demonstration's) tally; NewBoard clears it, the block removal and the vial's
// merges count into it, and the game screen adds the seconds played.
struct GameTallies {
    int blocks = 0;       // blocks of 3 or more removed
    int largestBlock = 0; // tokens in the largest of them, 0 before the first
    int merges = 0;       // pairs in the vial merged into one token
    double seconds = 0;   // time played, the game-over wait left out
};
inline GameTallies GameTally{};
