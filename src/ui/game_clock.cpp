// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/game_clock.h"

#include "platform/runtime.h"

// A first pause from 10 s to 15 s holds the reading at 10; at 18 s it is 18 - 5 = 13, without a
// jump.
double GameClock() {
    const double reading = GameClockStops.stopped ? GameClockStops.stoppedAt : RtClock();
    return reading - GameClockStops.stoppedTotal;
}

bool GamePaused() {
    return GameClockStops.stopped;
}

void StopGameClock() {
    if (GameClockStops.stopped) return;
    GameClockStops.stopped = true;
    GameClockStops.stoppedAt = RtClock();
}

void StartGameClock() {
    // Without this return, a second call would add the ended pause again.
    if (!GameClockStops.stopped) return;
    GameClockStops.stoppedTotal += RtClock() - GameClockStops.stoppedAt;
    GameClockStops.stopped = false;
}
