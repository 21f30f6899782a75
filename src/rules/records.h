// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Records that the game rules fill and the game screen draws: the layout the rules read positions from, the
// flights of tokens, the score labels and the queue of coming tokens. Plain data only: no drawing, no
// library.
#pragma once

#include <array>
#include <vector>

// Window positions of the game screen, recomputed before every frame by the screen's ComputeLayout.
struct GameLayout {
    double Scale = 0, CellSize = 0, BoardSize = 0, BoardLeft = 0, BoardTop = 0, CellsLeft = 0, CellsTop = 0;
    double VialWidth = 0, VialLeft = 0, VialHeight = 0, VialTop = 0, VialTokenSize = 0;
    double VialEntryX = 0, VialEntryY = 0;
    double DrawerWidth = 0, DrawerHeight = 0, DrawerLeft = 0, DrawerTop = 0, ComingLeft = 0, ComingTop = 0;
};

// A board cell, column and row 1..7 when it lies on the board.
struct CellPos {
    int column = 0, row = 0;
};

// A removed token on its way from its cell to the vial.
struct VialFlight {
    int column = 0, row = 0, token = 0;
    double start = 0;
};

// A new token on its way from the coming row into an emptied cell; positions are top-left corners.
struct RefillFlight {
    int column = 0, row = 0, token = 0;
    double startX = 0, startY = 0, endX = 0, endY = 0, start = 0;
};

// A block's points rising from the block's centre.
struct ScorePopup {
    int points = 0;
    double x = 0, y = 0, time = 0;
};

// One place of the coming-token row and the clock value at which its token started sliding into it.
struct ComingSlot {
    int token = 0;
    double time = 0;
};

// Kept for the whole run; recomputed by ComputeLayout every frame.
inline GameLayout Layout{};
inline CellPos HoverCell{};

// The lists are 0-based: entry k of the game's 1-based lists is element k - 1. An entry is removed by moving
// the last element into its place, so their order is not kept. NewBoard empties the flights; the score labels
// expire on their own in the screen's DrawScorePopups.
inline std::vector<VialFlight> VialFlights;
inline std::vector<RefillFlight> RefillFlights;
inline std::vector<ScorePopup> ScorePopupList;

// Slots 1..4 are used (slot 0 stays empty); filled by the screen's DrawComingTokens, carried over between
// games.
inline std::array<ComingSlot, 5> ComingTokens{};
