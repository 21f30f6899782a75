// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Small builders for the rules' tests: boards written as seven lines of seven characters ('.' empty, '1'-'9'
// and 'A' for tokens 1..10), a settable clock and a record of the sounds asked for.
#pragma once

#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/game_tally.h"
#include "rules/records.h"
#include "rules/services.h"
#include "rules/vial.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using BoardText = std::array<std::string, BoardCells>;

inline double FakeNow = 0;
inline double FakeRandomReal = 0.5;
inline std::vector<RuleSound> SoundsPlayed;

inline int TokenFromChar(char ch) {
    if (ch == 'A') return 10;
    if (ch >= '1' && ch <= '9') return ch - '0';
    return 0;
}

inline char CharFromToken(int token) {
    if (token == 10) return 'A';
    if (token >= 1 && token <= 9) return static_cast<char>('0' + token);
    return token == 0 ? '.' : '?';
}

// Fills the Board from text; EmptyCell becomes the first '.' found row by row.
inline void SetBoard(const BoardText& text) {
    Board = {};
    bool emptyFound = false;
    for (int row = 1; row <= BoardCells; ++row) {
        for (int column = 1; column <= BoardCells; ++column) {
            Board[column][row] = TokenFromChar(text[row - 1][column - 1]);
            if (Board[column][row] == 0 && !emptyFound) {
                EmptyCell = {column, row};
                emptyFound = true;
            }
        }
    }
}

inline BoardText BoardAsText() {
    BoardText text = {};
    for (int row = 1; row <= BoardCells; ++row)
        for (int column = 1; column <= BoardCells; ++column)
            text[row - 1] += CharFromToken(Board[column][row]);
    return text;
}

// Resets every rule global a test may touch and points the services at the fakes.
class RulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeNow = 100;
        FakeRandomReal = 0.5;
        SoundsPlayed.clear();
        RulesClock = [] { return FakeNow; };
        RulesRandomReal = [] { return FakeRandomReal; };
        RulesPlaySound = [](RuleSound sound) { SoundsPlayed.push_back(sound); };
        Board = {};
        EmptyCell = {};
        SlideDirection = {};
        SlideStart = {};
        SlidingCount = 0;
        GameScore = 0;
        GameTally = {};
        RemovalQueue.clear();
        VialFlights.clear();
        RefillFlights.clear();
        ScorePopupList.clear();
        Vial = {};
        VialCount = 0;
        PairScan = {};
        Layout = {};
        Layout.CellsLeft = 100;
        Layout.CellsTop = 50;
        Layout.CellSize = 40;
    }
};
