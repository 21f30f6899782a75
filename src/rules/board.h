// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The puzzle's state: the 7 x 7 board, the empty cell, the slides in progress and the program's own random
// source, with the rules that deal a board and slide tokens. Never draws and never includes SDL.
#pragma once

#include "rules/records.h"

#include <array>

constexpr int BoardCells = 7;  // columns and rows, both addressed 1..7; index 0 is never used
constexpr int TokenKinds = 10; // token types 1..10; 0 is no token

// Direction codes of a move and of a slide, and the neighbour offsets they index (also the flood fill's
// visiting order): 1 left, 2 right, 3 up, 4 down.
constexpr int MoveLeft = 1, MoveRight = 2, MoveUp = 3, MoveDown = 4;
constexpr int Dx[5] = {0, -1, 1, 0, 0};
constexpr int Dy[5] = {0, 0, 0, -1, 1};

template <typename T> using CellGrid = std::array<std::array<T, BoardCells + 1>, BoardCells + 1>;

// Kept for the whole run; NewBoard deals the board again and clears the slides.
inline CellGrid<int> Board{}; // Board[column][row]: token type, 0 for an empty cell
inline CellPos EmptyCell{};
inline CellGrid<int> SlideDirection{}; // direction the cell's token moved in by, 0 when at rest
inline CellGrid<double> SlideStart{};  // clock value at which that slide began
inline int SlidingCount = 0;           // cells whose SlideDirection is not 0; the board drawing lowers it

// The program's own random source; every new token is drawn from it.
struct RandomSource {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0; // state, each in [0, 1)
    double m0 = 0, m1 = 0, m2 = 0, m3 = 0; // multipliers, each in [0.375, 0.625]
};

void SeedRandom(double x);
// The source as it stands, and the source put back as it stood: a kept game draws on where it left off.
RandomSource RandomSourceNow();
void RestoreRandomSource(const RandomSource& source);
double NextRandom(); // in [0, 1)
int RandomToken();   // 1..10

void NewBoard();
int MoveDirection(int column, int row); // 0 when the cell is no legal move now, else the direction code
void ApplyMove(int column, int row);

// The cell of the layout's board under a window point; column or row outside 1..7 off the cells. A point left
// of or above the cells is never taken for column or row 1.
CellPos CellAt(const GameLayout& layout, double x, double y);
