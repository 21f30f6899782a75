// The demonstration's computer player: a search over every sequence of up to three moves for the shortest
// one that makes the largest block, and the step that plays one planned (or random) move.
#include "rules/demo_player.h"

#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The search runs in a single frame and again in every frame while no block is reachable, so it works on a
// packed copy of the board: row r (0-based) is one 64-bit word whose byte c (0-based) holds the token of
// column c. Byte 7 of every row and the whole of row 7 stay 0, so neighbours beyond the edge read as empty.
// A move then changes bytes of one row or one column, and the neighbour tests of a whole row are a handful of
// word operations.
constexpr int PackedRowCount = 8;
using PackedRows = std::array<std::uint64_t, PackedRowCount>;

// Seed cells of a row: cells joined to two equal neighbours (high bit of their byte). A group of 3 or more
// connected cells always has such a cell, and such a cell always lies in one.
using RowSeeds = std::array<std::uint64_t, BoardCells>;

struct Position {
    PackedRows rows = {};
    RowSeeds seeds = {};
    int emptyColumn = 0, emptyRow = 0; // 0-based
};

struct Move {
    int column = 0, row = 0; // 0-based
};

constexpr int MovesPerPosition = 2 * (BoardCells - 1);
struct MoveList {
    std::array<Move, MovesPerPosition> moves = {};
    int count = 0;
};

constexpr int SearchDepth = 3;
constexpr int SmallestBlock = 3;
constexpr std::uint64_t HighBits = 0x8080808080808080;
constexpr std::uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7F;
constexpr int ByteBits = 8;

// High bit of every byte that is not 0; exact because no byte exceeds 15, so no carry crosses a byte.
std::uint64_t NonZeroBytes(std::uint64_t x) { return (x + LowSevenBits) & HighBits; }
std::uint64_t EqualBytes(std::uint64_t a, std::uint64_t b) { return ~NonZeroBytes(a ^ b) & HighBits; }

// Bytes first..last (inclusive, 0-based) set to 0xFF.
std::uint64_t ByteSpan(int first, int last) {
    const int bytes = last - first + 1;
    return ((std::uint64_t{1} << (ByteBits * bytes)) - 1) << (ByteBits * first);
}

int ByteAt(const PackedRows& rows, int column, int row) {
    return static_cast<int>((rows[row] >> (ByteBits * column)) & 0xFF);
}

// Packs the Board; the search needs the one empty cell that the board has whenever it settles.
bool PackBoard(Position& position) {
    int emptyCells = 0;
    for (int row = 1; row <= BoardCells; ++row) {
        for (int column = 1; column <= BoardCells; ++column) {
            const int token = Board[column][row];
            if (token < 0 || token > TokenKinds) return false;
            if (token == 0) {
                ++emptyCells;
                position.emptyColumn = column - 1;
                position.emptyRow = row - 1;
            }
            position.rows[row - 1] |= static_cast<std::uint64_t>(token) << (ByteBits * (column - 1));
        }
    }
    return emptyCells == 1;
}

// The cells of the empty cell's row and column, in the search's scan order: row by row, left to right.
MoveList LegalMoves(const Position& p) {
    MoveList list = {};
    for (int row = 0; row < p.emptyRow; ++row) list.moves[list.count++] = {p.emptyColumn, row};
    for (int column = 0; column < BoardCells; ++column)
        if (column != p.emptyColumn) list.moves[list.count++] = {column, p.emptyRow};
    for (int row = p.emptyRow + 1; row < BoardCells; ++row) list.moves[list.count++] = {p.emptyColumn, row};
    return list;
}

// The high bits of the cells in row r whose right, and whose lower, neighbour holds the same token.
std::uint64_t EqualRight(const PackedRows& rows, int r) {
    return EqualBytes(rows[r], rows[r] >> ByteBits) & NonZeroBytes(rows[r]);
}
std::uint64_t EqualBelow(const PackedRows& rows, int r) {
    return EqualBytes(rows[r], rows[r + 1]) & NonZeroBytes(rows[r]);
}

// A row's seeds depend on the rows above and below it, so a move's changed rows and their neighbours are
// all that need a new look.
void UpdateSeeds(Position& p, int firstChangedRow, int lastChangedRow) {
    const int first = std::max(0, firstChangedRow - 1), last = std::min(BoardCells - 1, lastChangedRow + 1);
    std::uint64_t up = first > 0 ? EqualBelow(p.rows, first - 1) : 0;
    for (int r = first; r <= last; ++r) {
        const std::uint64_t right = EqualRight(p.rows, r), down = EqualBelow(p.rows, r);
        const std::uint64_t left = right << ByteBits;
        p.seeds[r] = (left & right) | ((left | right) & (up | down)) | (up & down);
        up = down;
    }
}

// The tokens between the empty cell and the clicked cell move one step towards the empty cell.
Position Played(const Position& p, Move move) {
    Position next = p;
    const int ec = p.emptyColumn, er = p.emptyRow;
    if (move.row == er) {
        std::uint64_t& row = next.rows[er];
        if (move.column > ec)
            row = (row & ~ByteSpan(ec, move.column)) | ((row >> ByteBits) & ByteSpan(ec, move.column - 1));
        else
            row = (row & ~ByteSpan(move.column, ec)) | ((row << ByteBits) & ByteSpan(move.column + 1, ec));
    } else {
        const std::uint64_t cell = ByteSpan(ec, ec);
        const int step = move.row > er ? 1 : -1;
        for (int row = er; row != move.row; row += step)
            next.rows[row] = (next.rows[row] & ~cell) | (next.rows[row + step] & cell);
        next.rows[move.row] &= ~cell;
    }
    UpdateSeeds(next, std::min(er, move.row), std::max(er, move.row));
    next.emptyColumn = move.column;
    next.emptyRow = move.row;
    return next;
}

// Size of the largest block grown from the marked seed cells (high bits per byte, one word per row).
int LargestSeededBlock(const PackedRows& rows, const RowSeeds& seeds) {
    constexpr int cellCount = BoardCells * BoardCells;
    std::uint64_t visited = 0; // bit row * 7 + column
    std::array<int, cellCount> stack = {};
    int largest = 0;
    for (int seedRow = 0; seedRow < BoardCells; ++seedRow) {
        for (int seedColumn = 0; seedColumn < BoardCells; ++seedColumn) {
            const int seedBit = seedRow * BoardCells + seedColumn;
            if (!(seeds[seedRow] >> (ByteBits * seedColumn + 7) & 1) || (visited >> seedBit & 1)) continue;
            const int token = ByteAt(rows, seedColumn, seedRow);
            int top = 0, size = 0;
            stack[top++] = seedBit;
            visited |= std::uint64_t{1} << seedBit;
            while (top > 0) {
                const int bit = stack[--top];
                ++size;
                const int column = bit % BoardCells, row = bit / BoardCells;
                for (int k = 1; k <= 4; ++k) {
                    const int nc = column + Dx[k], nr = row + Dy[k];
                    if (nc < 0 || nc >= BoardCells || nr < 0 || nr >= BoardCells) continue;
                    const int neighbourBit = nr * BoardCells + nc;
                    if ((visited >> neighbourBit & 1) || ByteAt(rows, nc, nr) != token) continue;
                    visited |= std::uint64_t{1} << neighbourBit;
                    stack[top++] = neighbourBit;
                }
            }
            largest = std::max(largest, size);
        }
    }
    return largest;
}

// The largest block's size when it is 3 or more, else 0.
int LargestBlockOfThree(const Position& p) {
    std::uint64_t anySeed = 0;
    for (std::uint64_t rowSeeds : p.seeds) anySeed |= rowSeeds;
    return anySeed == 0 ? 0 : LargestSeededBlock(p.rows, p.seeds);
}

struct DepthBest {
    int value = 0; // counts only from 3 up
    std::array<Move, SearchDepth> moves = {};
};

void Judge(const Position& p, DepthBest& best, const std::array<Move, SearchDepth>& moves) {
    // Strictly larger only: the first sequence in scan order keeps its place against equal ones.
    const int value = LargestBlockOfThree(p);
    if (value > best.value) best = {value, moves};
}

std::string PlanText(const DepthBest& best, int depth) {
    std::string plan;
    for (int i = 0; i < depth; ++i) {
        plan += static_cast<char>('1' + best.moves[i].column);
        plan += static_cast<char>('1' + best.moves[i].row);
    }
    return plan;
}

} // namespace

std::string FindDemoPlan() {
    Position start = {};
    if (!PackBoard(start)) return {};
    UpdateSeeds(start, 0, BoardCells - 1);

    std::array<DepthBest, SearchDepth + 1> best = {}; // index = number of moves
    std::array<Move, SearchDepth> moves = {};
    const MoveList firstMoves = LegalMoves(start);
    for (int i = 0; i < firstMoves.count; ++i) {
        moves = {firstMoves.moves[i]};
        const Position p1 = Played(start, moves[0]);
        Judge(p1, best[1], moves);
        const MoveList secondMoves = LegalMoves(p1);
        for (int j = 0; j < secondMoves.count; ++j) {
            moves[1] = secondMoves.moves[j];
            moves[2] = {};
            const Position p2 = Played(p1, moves[1]);
            Judge(p2, best[2], moves);
            const MoveList thirdMoves = LegalMoves(p2);
            for (int m = 0; m < thirdMoves.count; ++m) {
                moves[2] = thirdMoves.moves[m];
                Judge(Played(p2, moves[2]), best[3], moves);
            }
        }
    }

    // The shorter plan wins when its block is at least as large.
    if (best[1].value > 0 && best[1].value >= best[2].value && best[1].value >= best[3].value)
        return PlanText(best[1], 1);
    if (best[2].value > 0 && best[2].value >= best[3].value) return PlanText(best[2], 2);
    if (best[3].value > 0) return PlanText(best[3], 3);
    return {};
}

int SimulateMove(int column, int row) {
    if (column < 1 || column > BoardCells || row < 1 || row > BoardCells) return 0;
    for (int i = 1; i < column; ++i) {
        if (Board[i][row] != 0) continue;
        for (int k = i; k <= column - 1; ++k) Board[k][row] = Board[k + 1][row];
        Board[column][row] = 0;
        return MoveLeft;
    }
    for (int i = column + 1; i <= BoardCells; ++i) {
        if (Board[i][row] != 0) continue;
        for (int k = i; k >= column + 1; --k) Board[k][row] = Board[k - 1][row];
        Board[column][row] = 0;
        return MoveRight;
    }
    for (int i = 1; i < row; ++i) {
        if (Board[column][i] != 0) continue;
        for (int k = i; k <= row - 1; ++k) Board[column][k] = Board[column][k + 1];
        Board[column][row] = 0;
        return MoveUp;
    }
    for (int i = row + 1; i <= BoardCells; ++i) {
        if (Board[column][i] != 0) continue;
        for (int k = i; k >= row + 1; --k) Board[column][k] = Board[column][k - 1];
        Board[column][row] = 0;
        return MoveDown;
    }
    return 0;
}

int LargestBlock() {
    int largest = 0;
    for (int row = 1; row <= BoardCells; ++row)
        for (int column = 1; column <= BoardCells; ++column)
            largest = std::max(largest, MeasureBlock(column, row, false));
    return largest;
}

void DemoStep() {
    // Play only once the previous move's slides, blocks and refills have settled.
    if (SlidingCount != 0 || !RemovalQueue.empty() || !RefillFlights.empty()) return;
    if (DemoPlan.empty()) DemoPlan = FindDemoPlan();

    int column = 0, row = 0;
    if (DemoPlan.size() >= 2) {
        column = DemoPlan[0] - '0';
        row = DemoPlan[1] - '0';
        DemoPlan.erase(0, 2);
    } else {
        DemoPlan.clear();
        constexpr double cellSpread = 6.99999; // just under 7, so a draw of almost 1 still gives cell 7
        column = static_cast<int>(std::floor(NextRandom() * cellSpread + 1));
        row = static_cast<int>(std::floor(NextRandom() * cellSpread + 1));
    }

    HoverCell = {column, row};
    const bool onBoard = column >= 1 && column <= BoardCells && row >= 1 && row <= BoardCells;
    if (onBoard && MoveDirection(column, row) > 0) ApplyMove(column, row);
}
