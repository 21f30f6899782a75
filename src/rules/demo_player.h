// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The computer player of the demonstration: a search over every sequence of up to three moves and the step
// that plays one move once the board has settled; and the hint's deeper look for the shortest way to a block.
// Never draws and never includes SDL.
#pragma once

#include <string>

// Digit pairs, column then row, one per planned move in playing order. Kept for the whole run: neither the
// start nor the end of a demonstration clears it.
inline std::string DemoPlan;

std::string FindDemoPlan(); // the shortest sequence making the largest block of 3 or more; Board untouched
// The hint looks this many moves ahead at most: the whole search on a board with no way that short takes a few
// milliseconds (bench/find_demo_plan_bench).
constexpr int LongestHintWay = 7;
// The first shortest sequence in scan order, at most longestWay moves, after which a block of 3 or more
// stands; empty when there is none or the board is not settled (one empty cell, no block). Board untouched.
std::string FindShortestWay(int longestWay);
int SimulateMove(int column, int row); // moves tokens of the Board only; 0 when the cell is no move
int LargestBlock();
void DemoStep(); // called only while the demonstration runs; writes the chosen cell to HoverCell
