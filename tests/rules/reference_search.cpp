// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_search.h"

#include "rules/board.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>
#include <vector>

namespace {

// Gives slow but plain answers for a faster search to be compared with. A copy of the Board goes
// through Slide, which plays one click in place, and Largest then measures the biggest block. The
// demo search keeps one Candidate per depth through Judge, while the shortest-way search keeps a
// set of positions already reached. The Board is only read, but Seen and Stack are shared scratch
// space, so two searches must not run at the same time.
constexpr int CellCount = BoardCells * BoardCells;

// Both fields change together in Judge: best stays 0 exactly as long as plan is empty.
struct Candidate {
    int best = 0;
    std::string plan;
};

bool OnGrid(int column, int row) {
    return column >= 1 && column <= BoardCells && row >= 1 && row <= BoardCells;
}

// The player's move on the grid: the first empty cell found left, right, above or below the clicked cell
// takes the tokens one step towards it.
bool Slide(CellGrid<int>& grid, int column, int row) {
    // The scan starts at the edge, so of several empty cells on the left the outermost is taken;
    // on the right it is the nearest.
    for (int i = 1; i < column; ++i) {
        if (grid[i][row] != 0) continue;
        // Copying starts at the gap, so each token is read before it is overwritten: gap 2 and
        // click 5 move columns 3, 4, 5 to 2, 3, 4.
        for (int k = i; k < column; ++k) grid[k][row] = grid[k + 1][row];
        grid[column][row] = 0;
        return true;
    }
    for (int i = column + 1; i <= BoardCells; ++i) {
        if (grid[i][row] != 0) continue;
        for (int k = i; k > column; --k) grid[k][row] = grid[k - 1][row];
        grid[column][row] = 0;
        return true;
    }
    for (int i = 1; i < row; ++i) {
        if (grid[column][i] != 0) continue;
        for (int k = i; k < row; ++k) grid[column][k] = grid[column][k + 1];
        grid[column][row] = 0;
        return true;
    }
    for (int i = row + 1; i <= BoardCells; ++i) {
        if (grid[column][i] != 0) continue;
        for (int k = i; k > row; --k) grid[column][k] = grid[column][k - 1];
        grid[column][row] = 0;
        return true;
    }
    // With a single empty cell, a click on that cell also ends here, since the loops leave out the
    // clicked cell. The grid is unchanged, so callers need not restore it.
    return false;
}

// The fill's storage is allocated once; only the marks are cleared per call.
CellGrid<bool> Seen = {};
// A cell is marked when pushed and so enters at most once; CellCount places are enough.
std::array<CellPos, CellCount> Stack = {};

int BlockSize(const CellGrid<int>& grid, int column, int row) {
    const int token = grid[column][row];
    if (token == 0) return 0;
    for (auto& marks : Seen) marks.fill(false);
    auto& seen = Seen;
    auto& stack = Stack;
    int top = 0, size = 0;
    stack[top++] = {column, row};
    seen[column][row] = true;
    while (top > 0) {
        const CellPos cell = stack[--top];
        ++size;
        for (int k = 1; k <= 4; ++k) {
            const int c = cell.column + Dx[k], r = cell.row + Dy[k];
            // The bounds test must come first, because a neighbour of an edge cell may lie outside
            // the playing cells.
            if (!OnGrid(c, r) || seen[c][r] || grid[c][r] != token) continue;
            seen[c][r] = true;
            stack[top++] = {c, r};
        }
    }
    return size;
}

int Largest(const CellGrid<int>& grid) {
    int largest = 0;
    for (int row = 1; row <= BoardCells; ++row)
        for (int column = 1; column <= BoardCells; ++column)
            largest = std::max(largest, BlockSize(grid, column, row));
    return largest;
}

// The cells as digit pairs; the text is only built when a sequence beats the depth's best.
void Judge(const CellGrid<int>& grid, Candidate& depth, std::initializer_list<int> cells) {
    const int value = Largest(grid);
    // A tie keeps the earlier sequence, which makes scan order decide between equal blocks. Groups
    // of one or two never count.
    if (value <= depth.best || value <= 2) return;
    depth = {value, {}};
    for (int digit : cells) depth.plan += static_cast<char>('0' + digit);
}

} // namespace

std::string ReferenceFindDemoPlan() {
    CellGrid<int> grid = Board;
    Candidate depth1, depth2, depth3;
    const CellGrid<int> copy1 = grid;
    for (int i = 0; i < CellCount; ++i) {
        // Cells are numbered row by row: i = 9 gives column 3, row 2.
        const int c1 = i % BoardCells + 1, r1 = i / BoardCells + 1;
        if (!Slide(grid, c1, r1)) continue;
        Judge(grid, depth1, {c1, r1});
        const CellGrid<int> copy2 = grid;
        for (int j = 0; j < CellCount; ++j) {
            const int c2 = j % BoardCells + 1, r2 = j / BoardCells + 1;
            if (!Slide(grid, c2, r2)) continue;
            Judge(grid, depth2, {c1, r1, c2, r2});
            const CellGrid<int> copy3 = grid;
            for (int m = 0; m < CellCount; ++m) {
                const int c3 = m % BoardCells + 1, r3 = m / BoardCells + 1;
                if (!Slide(grid, c3, r3)) continue;
                Judge(grid, depth3, {c1, r1, c2, r2, c3, r3});
                // Only a successful Slide changes the grid, so the skipped clicks above need no
                // restoring.
                grid = copy3;
            }
            grid = copy2;
        }
        grid = copy1;
    }
    // Equal blocks go to the shorter plan: bests of 3, 5 and 5 return the two-move plan. With no
    // block at any depth, the empty depth3 plan is returned.
    if (!depth1.plan.empty() && depth1.best >= depth2.best && depth1.best >= depth3.best) return depth1.plan;
    if (!depth2.plan.empty() && depth2.best >= depth3.best) return depth2.plan;
    return depth3.plan;
}

int ReferenceShortestWayLength(int longest) {
    if (Largest(Board) > 2) return 0;
    std::set<CellGrid<int>> seen = {Board};
    std::vector<CellGrid<int>> frontier = {Board};
    for (int length = 1; length <= longest; ++length) {
        std::vector<CellGrid<int>> next;
        for (const CellGrid<int>& position : frontier) {
            for (int i = 0; i < CellCount; ++i) {
                CellGrid<int> grid = position;
                // A position seen before was reached in as few moves or fewer, so dropping it
                // cannot hide a shorter way.
                if (!Slide(grid, i % BoardCells + 1, i / BoardCells + 1) || !seen.insert(grid).second) continue;
                // All shorter lengths have been exhausted by now, so the first block found gives
                // the minimum.
                if (Largest(grid) > 2) return length;
                next.push_back(grid);
            }
        }
        frontier = std::move(next);
    }
    return -1;
}
