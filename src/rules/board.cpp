// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board, the random source and slide moves.
#include "rules/board.h"

#include "rules/blocks.h"
#include "rules/game_tally.h"
#include "rules/services.h"
#include "rules/vial.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TokenSpread = 9.99999; // just under 10, so a draw of almost 1 still gives token 10
constexpr CellPos NewBoardEmptyCell = {4, 4};

// Every value it is applied to is 0 or positive.
double Frac(double v) {
    return v - std::trunc(v);
}

double Multiplier(double v) {
    return (v - 0.5) / 4 + 0.5;
}

RandomSource SeededSource(double x) {
    RandomSource r = {};
    r.s0 = Frac(std::fabs(std::sin(x)));
    r.s1 = Frac(x * x + Pi);
    r.s2 = Frac(2 * x + std::sqrt(std::fabs(x)));
    r.s3 = Frac(std::fabs((x - 0.1) * (std::cos(x) + x)));
    r.m0 = Multiplier(r.s0);
    r.m1 = Multiplier(r.s1);
    r.m2 = Multiplier(r.s2);
    r.m3 = Multiplier(r.s3);
    return r;
}

// An all-zero state would return 0 for ever, and NewBoard would never find a second token type, so the
// source starts seeded even if nobody calls SeedRandom. Kept for the whole run.
constexpr double DefaultSeed = 1.0;
RandomSource Random = SeededSource(DefaultSeed);

int NeighbourOrZero(int column, int row) {
    if (column < 1 || column > BoardCells || row < 1 || row > BoardCells) return 0;
    return Board[column][row];
}

bool OnBoard(int column, int row) {
    return column >= 1 && column <= BoardCells && row >= 1 && row <= BoardCells;
}

// The whole-number part towards minus infinity, kept within int range whatever the mouse reports.
int WholeCell(double v) {
    return int(std::floor(std::clamp(v, -1000.0, 1000.0)));
}

// Moves the token that lands in cell (column, row) from its neighbour against direction.
void SlideInto(int column, int row, int direction, double now) {
    ++SlidingCount;
    SlideDirection[column][row] = direction;
    SlideStart[column][row] = now;
    Board[column][row] = Board[column - Dx[direction]][row - Dy[direction]];
}

} // namespace

void SeedRandom(double x) {
    Random = SeededSource(x);
}

RandomSource RandomSourceNow() {
    return Random;
}

void RestoreRandomSource(const RandomSource& source) {
    Random = source;
}

double NextRandom() {
    RandomSource& r = Random;
    r.s0 = Frac(r.s0 * r.m0 + r.s1);
    r.s1 = Frac(r.s1 * r.m1 + r.s2);
    r.s2 = Frac(r.s2 * r.m2 + r.s3);
    r.s3 = Frac(r.s3 * r.m3 + r.s0);
    return r.s0;
}

int RandomToken() {
    return static_cast<int>(std::floor(NextRandom() * TokenSpread)) + 1;
}

void NewBoard() {
    // Right and down still hold the previous board here: that only adds exclusions.
    for (int row = 1; row <= BoardCells; ++row) {
        for (int column = 1; column <= BoardCells; ++column) {
            const int left = NeighbourOrZero(column - 1, row), right = NeighbourOrZero(column + 1, row);
            const int up = NeighbourOrZero(column, row - 1), down = NeighbourOrZero(column, row + 1);
            int token = RandomToken();
            while (token == left || token == right || token == up || token == down) token = RandomToken();
            Board[column][row] = token;
        }
    }
    EmptyCell = NewBoardEmptyCell;
    Board[EmptyCell.column][EmptyCell.row] = 0;

    SlidingCount = 0;
    for (auto& column : SlideDirection) column.fill(0);
    RemovalQueue.clear();
    VialFlights.clear();
    RefillFlights.clear();
    VialCount = 0;
    GameScore = 0;
    GameTally = {};
}

int MoveDirection(int column, int row) {
    if (!OnBoard(column, row)) return 0;
    if (SlidingCount > 0 || SlideDirection[column][row] > 0 || Board[column][row] == 0) return 0;
    if (column > EmptyCell.column && row == EmptyCell.row) return MoveLeft;
    if (column < EmptyCell.column && row == EmptyCell.row) return MoveRight;
    if (row > EmptyCell.row && column == EmptyCell.column) return MoveUp;
    if (row < EmptyCell.row && column == EmptyCell.column) return MoveDown;
    return 0;
}

void ApplyMove(int column, int row) {
    // Only a legal move changes anything: a slide counted twice would hold SlidingCount above 0 for ever.
    const int direction = MoveDirection(column, row);
    if (direction == 0) return;
    const double now = RulesClock();
    const int before = SlidingCount;

    // Copy from the empty cell towards the clicked cell, so every token is copied before its cell is
    // overwritten.
    const CellPos empty = EmptyCell;
    if (direction == MoveLeft)
        for (int i = empty.column; i <= column - 1; ++i) SlideInto(i, row, direction, now);
    if (direction == MoveRight)
        for (int i = empty.column; i >= column + 1; --i) SlideInto(i, row, direction, now);
    if (direction == MoveUp)
        for (int j = empty.row; j <= row - 1; ++j) SlideInto(column, j, direction, now);
    if (direction == MoveDown)
        for (int j = empty.row; j >= row + 1; --j) SlideInto(column, j, direction, now);
    Board[column][row] = 0;
    SlideDirection[column][row] = 0;
    EmptyCell = {column, row};

    RulesPlaySound(RuleSound::Slide);
    constexpr RuleSound moveSounds[] = {RuleSound::Move3, RuleSound::Move4, RuleSound::Move5,
                                        RuleSound::Move6};
    const int moved = SlidingCount - before;
    if (moved >= 3 && moved <= 6) RulesPlaySound(moveSounds[moved - 3]);
}

CellPos CellAt(const GameLayout& layout, double x, double y) {
    if (!(layout.CellSize > 0)) return {}; // no layout computed yet: no cells anywhere
    return {WholeCell((x - layout.CellsLeft) / layout.CellSize) + 1,
            WholeCell((y - layout.CellsTop) / layout.CellSize) + 1};
}
