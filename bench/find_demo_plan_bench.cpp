// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demonstration player's search on its worst case, boards where no block of three can be made in three
// moves (the search then runs in every frame until a random cell is a legal move), and on freshly dealt
// boards; the straightforward search runs beside it for the ratio. The hint's deeper look on the boards where
// the player's search finds nothing, and on its worst case, boards with no block within its reach at all.
#include "reference_search.h"

#include "rules/board.h"
#include "rules/demo_player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int BoardSetSize = 16;
constexpr double BoardSetSeed = 1.0;

// Dealt boards with the empty cell moved about, kept when the straightforward search finds no plan; the
// same set on every run.
const std::vector<CellGrid<int>>& BoardsWithoutPlan() {
    static const std::vector<CellGrid<int>> boards = [] {
        std::vector<CellGrid<int>> found;
        SeedRandom(BoardSetSeed);
        while (static_cast<int>(found.size()) < BoardSetSize) {
            NewBoard();
            Board[4][4] = RandomToken();
            const int column = RandomToken() % BoardCells + 1, row = RandomToken() % BoardCells + 1;
            Board[column][row] = 0;
            if (ReferenceFindDemoPlan().empty()) found.push_back(Board);
        }
        return found;
    }();
    return boards;
}

// Freshly dealt boards with the empty cell moved about, most of which have a plan: the common case.
const std::vector<CellGrid<int>>& DealtBoards() {
    static const std::vector<CellGrid<int>> boards = [] {
        std::vector<CellGrid<int>> dealt;
        SeedRandom(BoardSetSeed);
        for (int i = 0; i < BoardSetSize; ++i) {
            NewBoard();
            Board[4][4] = RandomToken();
            const int column = RandomToken() % BoardCells + 1, row = RandomToken() % BoardCells + 1;
            Board[column][row] = 0;
            dealt.push_back(Board);
        }
        return dealt;
    }();
    return boards;
}

// Boards whose tokens repeat only far apart, token (column + 3 row + shift) mod 10 + 1, the empty cell in each
// place, kept when no block is within the hint's reach: the deeper look then tries every way to its end.
const std::vector<CellGrid<int>>& BoardsOutOfReach() {
    static const std::vector<CellGrid<int>> boards = [] {
        std::vector<CellGrid<int>> found;
        for (int shift = 0; shift < TokenKinds && static_cast<int>(found.size()) < BoardSetSize; ++shift) {
            for (int empty = 0; empty < BoardCells * BoardCells; ++empty) {
                for (int column = 1; column <= BoardCells; ++column)
                    for (int row = 1; row <= BoardCells; ++row)
                        Board[column][row] = (column + 3 * row + shift) % TokenKinds + 1;
                Board[empty % BoardCells + 1][empty / BoardCells + 1] = 0;
                if (FindShortestWay(LongestHintWay).empty()) found.push_back(Board);
            }
        }
        found.resize(std::min<std::size_t>(found.size(), BoardSetSize));
        return found;
    }();
    return boards;
}

std::string HintsDeeperLook() {
    return FindShortestWay(LongestHintWay);
}

template <std::string (*Search)(), const std::vector<CellGrid<int>>& (*Boards)()>
void SearchBoards(benchmark::State& state) {
    const auto& boards = Boards();
    if (boards.empty()) {
        state.SkipWithError("no board in the set");
        return;
    }
    state.SetLabel(std::to_string(boards.size()) + " boards");
    std::size_t next = 0;
    for (auto _ : state) {
        Board = boards[next];
        next = (next + 1) % boards.size();
        benchmark::DoNotOptimize(Search());
    }
}

void BM_FindDemoPlan(benchmark::State& state) {
    SearchBoards<FindDemoPlan, BoardsWithoutPlan>(state);
}
void BM_FindDemoPlanStraightforward(benchmark::State& state) {
    SearchBoards<ReferenceFindDemoPlan, BoardsWithoutPlan>(state);
}
void BM_FindDemoPlanDealtBoards(benchmark::State& state) {
    SearchBoards<FindDemoPlan, DealtBoards>(state);
}
void BM_FindDemoPlanStraightforwardDealtBoards(benchmark::State& state) {
    SearchBoards<ReferenceFindDemoPlan, DealtBoards>(state);
}

void BM_FindShortestWayWithoutPlan(benchmark::State& state) {
    SearchBoards<HintsDeeperLook, BoardsWithoutPlan>(state);
}
void BM_FindShortestWayOutOfReach(benchmark::State& state) {
    SearchBoards<HintsDeeperLook, BoardsOutOfReach>(state);
}

} // namespace

BENCHMARK(BM_FindDemoPlan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindDemoPlanStraightforward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindDemoPlanDealtBoards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindDemoPlanStraightforwardDealtBoards)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindShortestWayWithoutPlan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindShortestWayOutOfReach)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
