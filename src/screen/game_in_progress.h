// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game in progress kept in the player's data folder ("game.sav"), so that a game the program ends without
// the player leaving it (a signal, a logout, a lost display, a kill between two saves) goes on at the next
// "Play". One copy of the game at a time keeps a game: the one that holds the file's lock.
#pragma once

#include "rules/records.h"
#include "screen/game_save.h"

#include <string>

constexpr double GameSaveIntervalSeconds = 5; // of play: a kill or a power cut loses at most this much

// The files, set by start-up from the player's data folder; "" when there is none: no game is kept then.
inline std::string GameInProgressFile = "game.sav";
inline std::string GameInProgressDamagedCopy = "game.sav.bad";

// One game's keeping, from its start to its end. Reset by StartGameInProgress.
struct GameKeeping {
    bool keeping = false;   // this copy holds the lock and the game is in play (not left, not broken)
    int lock = -1;          // the lock's handle while held
    double lastSave = 0;    // game clock of the latest save
};
inline GameKeeping Keeping{};
// The game clock's value at the start of the game being played; a kept game's start moves with it, so that
// its time played carries on. Set by StartGameInProgress.
inline double GameStartTime = 0;

// The state of the game being played, read from the rules' globals at the game clock's now; the vial's place
// is taken from layout.
GameInProgress TakeGameInProgress(const GameLayout& layout, double now);
// The rules' globals set to the kept game at the game clock's now; a vial that stands elsewhere in layout
// than it stood at the save takes its tokens along.
void PutGameInProgress(const GameInProgress& game, const GameLayout& layout, double now);

// At "Play": the kept game when this copy may keep one and there is one (true), else a new board. A file that
// cannot be read as a game is said once, kept aside and a new game dealt.
bool StartGameInProgress();
// Writes the game as it stands now; false when it could not be written.
bool SaveGameInProgress();
// The kept game read into the rules' globals; false (the globals untouched) when none could be.
bool LoadGameInProgress();
// Once every GameSaveIntervalSeconds of the game clock, while the game is kept.
void SaveGameInProgressNowAndThen();
// The game ended as games end (left, or the vial broke): nothing is kept of it any more.
void EndGameInProgress();
// The program ends with the game in play: it is kept, and the lock given up. False when it is not kept (this
// copy keeps no game, or writing failed): its score is then the caller's to offer.
bool KeepGameInProgressAtExit();
