// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's clock: the runtime's clock less every second the game stood paused. Everything that moves with a
// game or the demonstration reads it (slides, flights, refills, merges, the hint, the game-over wait), so a
// pause stops them all at once. Depends on the runtime's clock only.
#pragma once

// Kept for the whole run: the pause in progress and the seconds the clock has stood still before it.
struct GameClockState {
    bool stopped = false;
    double stoppedAt = 0;    // the runtime's clock when the pause began
    double stoppedTotal = 0; // seconds of every pause that has ended
};
inline GameClockState GameClockStops{};

// Seconds, as the runtime's clock counts them, less the pauses; it stands still while stopped.
double GameClock();
// True while a game or the demonstration is paused: whatever moves with the game should stand still.
bool GamePaused();
void StopGameClock();  // the pause begins; does nothing while already stopped
void StartGameClock(); // the pause ends and the clock goes on from where it stood
