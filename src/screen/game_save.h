// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A game in progress as plain data, and its file "game.sav": the bytes written and the careful reading of
// them (docs/SAVEGAME.md describes the format). Needs no window, no clock and no file access.
#pragma once

#include "rules/board.h"
#include "rules/game_tally.h"
#include "rules/records.h"
#include "rules/vial.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr std::uint32_t GameSaveVersion = 1;
// Lists a game in play never comes near; a file that holds more is not one the game wrote.
constexpr int MostKeptFlights = 256;
constexpr int MostKeptRefills = BoardCells * BoardCells;

// Times are values of the game's clock of the run that saved, none later than clock; the run that reads them
// moves them all by the difference between its own clock and that one.
struct KeptSlide {
    int direction = 0; // 0 at rest, else the direction the cell's token slides in by
    double start = 0;
};
struct KeptComing {
    int token = 0;
    double time = 0;
};
struct KeptFlight { // a removed token on its way to the vial, or a new one on its way to its cell
    int column = 0, row = 0, token = 0;
    double start = 0;
};
struct KeptVialToken {
    double x = 0, y = 0, vx = 0, vy = 0; // window pixels and pixels per frame, as the vial below stood
    int type = 0, merging = 0, partner = 0;
    double time = 0; // its arrival or its latest merge's start
};

// Everything a game needs to go on as it was. Cells are [column][row], 1..7; the lists are 0-based.
struct GameInProgress {
    double clock = 0;     // the game's clock at the save
    double gameStart = 0; // and at the game's start: the time played is the difference
    std::int32_t score = 0;
    CellGrid<int> board{};
    CellPos emptyCell{};
    CellGrid<KeptSlide> slides{};
    std::array<KeptComing, 5> coming{}; // slots 1..4
    std::vector<CellPos> removalQueue;
    std::vector<KeptFlight> vialFlights;
    std::vector<KeptFlight> refills;
    double vialLeft = 0, vialTop = 0, vialWidth = 0; // where the vial stood at the save
    std::vector<KeptVialToken> vial;                  // index i of the game's vial is element i - 1
    PairCursor pairScan{};
    RandomSource random{};
    GameTallies tally{}; // what the game has done so far, for the player's statistics
};

enum class GameSaveRead {
    Read,          // the game is in the record
    Foreign,       // not a file of this game
    FutureVersion, // written by a later version of the game, in a form this one does not know
    Truncated,     // cut short
    Damaged,       // its bytes or its checksum do not hold together, or it holds no game this game could play
};

std::vector<std::uint8_t> EncodeGameInProgress(const GameInProgress& game);
// Fills game only when the answer is Read.
GameSaveRead DecodeGameInProgress(const std::vector<std::uint8_t>& bytes, GameInProgress& game);
// True when the record is a game that the rules can go on with (the reader's last check).
bool IsPlayableGame(const GameInProgress& game);
