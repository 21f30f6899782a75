// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demonstration player's search and the hint's deeper look written the straightforward way,
// self-contained: every sequence of moves played on a copy of the Board, every position judged by a flood fill
// from each of its 49 cells. The reference that the fast searches must agree with, in the tests and in the
// benchmark.
#pragma once

#include <string>

std::string ReferenceFindDemoPlan(); // reads the Board, changes nothing

// The number of moves of the shortest way from the Board to a block of 3 or more: 0 when one stands already,
// -1 when none is within `longest` moves. Breadth first over every distinct position, every cell tried as a
// click. Reads the Board, changes nothing.
int ReferenceShortestWayLength(int longest);
