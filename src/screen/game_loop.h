// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen: the per-frame step, the play loop and the demonstration loop. The only file of the
// screen that runs loops with event-pump steps; the drawing files below it never pump events.
#pragma once

// Set by GameFrame when a token reaches the full vial, read by the vial, the shards and the end of the game.
// Kept for the whole run.
inline double BreakTime = 0; // clock value of the vial's latest break

constexpr double GameOverWaitSeconds = 30; // a broken game ends by itself this long after the break
constexpr double DemoOverWaitSeconds = 15; // the same for the demonstration

// Draws one frame of the game screen and advances the game; reads ScreenMode (game, broken, demonstration).
void GameFrame();
void PlayGame();
void RunDemonstration();
// For the end of the program with a game in play, also one that bypasses the loops (Xlib ends the process
// when the display is lost): the game is kept for the next run, or, where this copy keeps no game or it could
// not be written, its score goes into the table as if the game had ended there, under the name last entered.
void KeepGameAtExit();
