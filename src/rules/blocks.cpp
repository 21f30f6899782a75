// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring, removing and scoring blocks with one depth-first flood fill.
#include "rules/blocks.h"

#include "rules/board.h"
#include "rules/game_tally.h"
#include "rules/services.h"

#include <limits>

namespace {

// The fill's working storage, allocated once and kept for the whole run: only the marks are cleared per call.
// The stack is 1-based; marks are set when a cell is found, so it never holds more than 49 cells.
CellGrid<bool> Visited{};
std::array<int, LargestPossibleBlock + 1> StackColumn{};
std::array<int, LargestPossibleBlock + 1> StackRow{};

bool OnBoard(int column, int row) {
    return column >= 1 && column <= BoardCells && row >= 1 && row <= BoardCells;
}

// A 32-bit score stops at its largest value rather than wrapping round to a negative one.
void AddToScore(std::int32_t points) {
    constexpr std::int32_t maxScore = std::numeric_limits<std::int32_t>::max();
    GameScore = points > maxScore - GameScore ? maxScore : GameScore + points;
}

} // namespace

int MeasureBlock(int column, int row, bool remove) {
    if (!OnBoard(column, row)) return 0;
    const int token = Board[column][row];
    if (token == 0) return 0;

    for (auto& marks : Visited) marks.fill(false);
    StackColumn[1] = column;
    StackRow[1] = row;
    Visited[column][row] = true;
    int top = 1, count = 1;
    double sumX = 0, sumY = 0;
    const double now = remove ? RulesClock() : 0;

    // The cell just handled is replaced by the most recently found one, so the fill goes depth-first; this
    // visiting order is the order of the removal queue and of the flights.
    while (top > 0) {
        const int c = StackColumn[1], r = StackRow[1];
        sumX += Layout.CellsLeft + (c - 1) * Layout.CellSize;
        sumY += Layout.CellsTop + (r - 1) * Layout.CellSize;
        if (remove) {
            VialFlights.push_back({c, r, token, now});
            Board[c][r] = 0;
            RemovalQueue.push_back({c, r});
        }
        for (int k = 1; k <= 4; ++k) {
            const int nc = c + Dx[k], nr = r + Dy[k];
            if (!OnBoard(nc, nr) || Board[nc][nr] != token || Visited[nc][nr]) continue;
            ++top;
            StackColumn[top] = nc;
            StackRow[top] = nr;
            Visited[nc][nr] = true;
            ++count;
        }
        StackColumn[1] = StackColumn[top];
        StackRow[1] = StackRow[top];
        --top;
    }

    constexpr int smallestBlock = 3;
    if (remove && count >= smallestBlock) {
        AddToScore(PointsTable[count]);
        ++GameTally.blocks;
        if (count > GameTally.largestBlock) GameTally.largestBlock = count;
        AddScorePopup(sumX / count + Layout.CellSize / 2, sumY / count + Layout.CellSize / 2,
                      PointsTable[count]);
        RulesPlaySound(RuleSound::Harp);
    }
    return count;
}

void AddScorePopup(double x, double y, int points) {
    ScorePopupList.push_back({points, x, y, RulesClock()});
}

int PlayerMoveDirection(int column, int row) {
    if (!RemovalQueue.empty() || !RefillFlights.empty()) return 0;
    return MoveDirection(column, row);
}
