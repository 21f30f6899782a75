// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The vial's contents: the tokens in it, which pairs merge into what, the search for a merging pair and the
// completion of a merge. Moving and drawing the tokens belongs to the game screen. Never draws, never SDL.
#pragma once

#include <array>

constexpr int VialCapacity = 20;

struct VialToken {
    double x = 0, y = 0;   // top-left corner, window pixels
    double vx = 0, vy = 0; // pixels per frame, positive y is down
    int type = 0;
    int merging = 0; // 1 while merging with partner
    double time = 0; // clock value of its arrival or of its latest merge's start
    int partner = 0;
};

// Result type of merging two token types, 0 when they do not merge: the cyclic neighbours t and t + 1 (10 and
// 1 included) give t + 2, counted round from 10 to 1.
constexpr std::array<std::array<int, 11>, 11> FusionTable = [] {
    std::array<std::array<int, 11>, 11> table{};
    auto next = [](int t) { return t % 10 + 1; };
    for (int t = 1; t <= 10; ++t) {
        table[t][next(t)] = next(next(t));
        table[t][(t + 8) % 10 + 1] = next(t);
    }
    return table;
}();

struct PairCursor {
    int first = 0, second = 0;
};

// Tokens at 1..VialCount; index 0 stays all zero. NewBoard empties the vial.
inline std::array<VialToken, VialCapacity + 1> Vial{};
inline int VialCount = 0;

// Kept for the whole run, never reset: the pair the search examines next, and the factor on merge waits.
inline PairCursor PairScan{};
inline double MergeSpeed = 1.0;

void FusionPairSearch();                         // examines one pair per call and may start its merge
void AddVialToken(double x, double y, int type); // a flight's arrival; does nothing at a full vial
bool CompleteMerge(int i);                       // true when index i now lies beyond VialCount
