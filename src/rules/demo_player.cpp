// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The demonstration's computer player: a search over every sequence of up to three moves for the shortest
// one that makes the largest block, and the step that plays one planned (or random) move. Beside it, the
// hint's deeper look for the shortest way to any block.
#include "rules/demo_player.h"

#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// The search runs in a single frame, and again in every frame while no block is reachable, so it works on a
// packed copy of the board, kept twice: along the rows (line = row, byte = column) and along the columns
// (line = column, byte = row). Lines and bytes are 0-based; byte 7 of every line and line 7 stay 0, so a
// neighbour beyond the edge reads as empty. A move slides bytes within one line of one copy and across a few
// lines of the other, and a whole line's neighbour tests are a handful of word operations.
constexpr int PackedLineCount = 8;
using PackedLines = std::array<std::uint64_t, PackedLineCount>;

// Seeds: the cells joined to two equal neighbours, as the high bit of their byte. A group of 3 or more
// connected cells always holds such a cell, and such a cell always lies in one.
using LineSeeds = std::array<std::uint64_t, BoardCells>;

struct PackedBoard {
    PackedLines lines = {};
    LineSeeds seeds = {};
};

struct Position {
    PackedBoard rows = {};             // line = row, byte = column
    PackedBoard columns = {};          // line = column, byte = row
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
constexpr std::uint64_t HighBits = 0x8080808080808080;
constexpr std::uint64_t LowSevenBits = 0x7F7F7F7F7F7F7F7F;
constexpr int ByteBits = 8;

// High bit of every byte that is not 0; exact because no byte exceeds 15, so no carry crosses a byte.
std::uint64_t NonZeroBytes(std::uint64_t x) {
    return (x + LowSevenBits) & HighBits;
}
std::uint64_t EqualBytes(std::uint64_t a, std::uint64_t b) {
    return ~NonZeroBytes(a ^ b) & HighBits;
}

// Cells of a line whose next cell along the line holds the same token.
std::uint64_t EqualAlong(std::uint64_t line) {
    return EqualBytes(line, line >> ByteBits) & NonZeroBytes(line);
}
// Cells of a line whose cell in the next line holds the same token.
std::uint64_t EqualAcross(std::uint64_t line, std::uint64_t nextLine) {
    return EqualBytes(line, nextLine) & NonZeroBytes(line);
}

// Cells with two equal neighbours, from the equalities with the next cell along the line and with the
// cells of the previous and the next line.
std::uint64_t TwoEqualNeighbours(std::uint64_t along, std::uint64_t fromPrevious, std::uint64_t toNext) {
    const std::uint64_t back = along << ByteBits;
    return (back & along) | ((back | along) & (fromPrevious | toNext)) | (fromPrevious & toNext);
}

// Bytes first..last (inclusive) set to 0xFF.
std::uint64_t ByteSpan(int first, int last) {
    const int bytes = last - first + 1;
    return ((std::uint64_t{1} << (ByteBits * bytes)) - 1) << (ByteBits * first);
}

int ByteAt(std::uint64_t line, int index) {
    return static_cast<int>((line >> (ByteBits * index)) & 0xFF);
}

// A line's seeds depend on the lines before and after it, so only the changed lines and their neighbours
// need a new look.
void UpdateSeeds(PackedBoard& board, int firstChanged, int lastChanged) {
    const int first = std::max(0, firstChanged - 1), last = std::min(BoardCells - 1, lastChanged + 1);
    std::uint64_t fromPrevious = first > 0 ? EqualAcross(board.lines[first - 1], board.lines[first]) : 0;
    for (int i = first; i <= last; ++i) {
        const std::uint64_t toNext = EqualAcross(board.lines[i], board.lines[i + 1]);
        board.seeds[i] = TwoEqualNeighbours(EqualAlong(board.lines[i]), fromPrevious, toNext);
        fromPrevious = toNext;
    }
}

// Packs the Board; the search needs the one empty cell that the board has whenever it settles.
bool PackBoard(Position& position) {
    int emptyCells = 0;
    for (int row = 0; row < BoardCells; ++row) {
        for (int column = 0; column < BoardCells; ++column) {
            const int token = Board[column + 1][row + 1];
            if (token < 0 || token > TokenKinds) return false;
            if (token == 0) {
                ++emptyCells;
                position.emptyColumn = column;
                position.emptyRow = row;
            }
            position.rows.lines[row] |= static_cast<std::uint64_t>(token) << (ByteBits * column);
            position.columns.lines[column] |= static_cast<std::uint64_t>(token) << (ByteBits * row);
        }
    }
    UpdateSeeds(position.rows, 0, BoardCells - 1);
    UpdateSeeds(position.columns, 0, BoardCells - 1);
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

// The tokens of one line between the empty byte and the clicked byte move one step towards the empty byte.
std::uint64_t SlideAlong(std::uint64_t line, int empty, int clicked) {
    if (clicked > empty)
        return (line & ~ByteSpan(empty, clicked)) | ((line >> ByteBits) & ByteSpan(empty, clicked - 1));
    return (line & ~ByteSpan(clicked, empty)) | ((line << ByteBits) & ByteSpan(clicked + 1, empty));
}

// The same slide seen from the other copy: byte `index` of the lines from the empty one to the clicked one.
void SlideAcross(PackedLines& lines, int index, int empty, int clicked) {
    const std::uint64_t cell = ByteSpan(index, index);
    const int step = clicked > empty ? 1 : -1;
    for (int i = empty; i != clicked; i += step) lines[i] = (lines[i] & ~cell) | (lines[i + step] & cell);
    lines[clicked] &= ~cell;
}

// A move along `line` of `along`, from byte `empty` to byte `clicked`.
void Slide(PackedBoard& along, PackedBoard& across, int line, int empty, int clicked) {
    along.lines[line] = SlideAlong(along.lines[line], empty, clicked);
    UpdateSeeds(along, line, line);
    SlideAcross(across.lines, line, empty, clicked);
    UpdateSeeds(across, std::min(empty, clicked), std::max(empty, clicked));
}

Position Played(const Position& p, Move move) {
    Position next = p;
    if (move.row == p.emptyRow)
        Slide(next.rows, next.columns, move.row, p.emptyColumn, move.column);
    else
        Slide(next.columns, next.rows, move.column, p.emptyRow, move.row);
    next.emptyColumn = move.column;
    next.emptyRow = move.row;
    return next;
}

// The high bits of a line's eight bytes gathered into its lowest byte, bit i from byte i.
std::uint64_t GatherHighBits(std::uint64_t line) {
    constexpr std::uint64_t gatherMultiplier = 0x0002040810204081;
    constexpr int topByteShift = 56;
    return ((line & HighBits) * gatherMultiplier) >> topByteShift;
}

// Cells of the row copy as one 64-bit mask, bit row * 8 + column, from a high bit per byte and line.
std::uint64_t CellMask(const PackedLines& highBitsPerLine) {
    std::uint64_t mask = 0;
    for (int row = 0; row < BoardCells; ++row)
        mask |= GatherHighBits(highBitsPerLine[row]) << (ByteBits * row);
    return mask;
}

// Size of the largest block grown from the seed cells: each one's block is flooded within the mask of its
// token, eight cells a row (the eighth always empty, so nothing wraps round to the next row).
int LargestSeededBlock(const PackedBoard& rows) {
    constexpr std::uint64_t repeatEveryByte = 0x0101010101010101;
    PackedLines seeds = {};
    std::copy(rows.seeds.begin(), rows.seeds.end(), seeds.begin());
    std::uint64_t unvisitedSeeds = CellMask(seeds);
    int largest = 0;
    while (unvisitedSeeds != 0) {
        const int bit = std::countr_zero(unvisitedSeeds);
        const std::uint64_t token = ByteAt(rows.lines[bit / ByteBits], bit % ByteBits);
        PackedLines sameToken = {};
        for (int row = 0; row < BoardCells; ++row)
            sameToken[row] = EqualBytes(rows.lines[row], token * repeatEveryByte);
        const std::uint64_t allowed = CellMask(sameToken);
        std::uint64_t block = std::uint64_t{1} << bit;
        for (;;) {
            const std::uint64_t grown =
                (block | (block << 1) | (block >> 1) | (block << ByteBits) | (block >> ByteBits)) & allowed;
            if (grown == block) break;
            block = grown;
        }
        largest = std::max(largest, std::popcount(block));
        unvisitedSeeds &= ~block;
    }
    return largest;
}

// The largest block's size when it is 3 or more, else 0.
int LargestBlockOfThree(const Position& p) {
    std::uint64_t anySeed = 0;
    for (std::uint64_t lineSeeds : p.rows.seeds) anySeed |= lineSeeds;
    return anySeed == 0 ? 0 : LargestSeededBlock(p.rows);
}

// Most positions are the last move of a sequence, and most of those have no block at all. A last move changes
// one line of one copy, so whether it leaves a seed on or beside that line is settled by the line and its
// neighbours, read here once per position. Only such moves are judged: a block lying wholly away from the
// moved line stood already before the move, where the shorter sequence of at least the same value wins, so
// leaving those positions out never changes the plan.
struct LastMoveContext {
    std::uint64_t previousLine = 0, nextLine = 0;   // 0 beyond the edge
    std::uint64_t previousAlong = 0, nextAlong = 0; // their equalities along themselves
    std::uint64_t intoPrevious = 0;                 // line - 2 to line - 1
    std::uint64_t outOfNext = 0;                    // line + 1 to line + 2
};

LastMoveContext ContextOfLine(const PackedLines& lines, int line) {
    auto word = [&](int i) { return i >= 0 && i < BoardCells ? lines[i] : std::uint64_t{0}; };
    LastMoveContext context = {};
    context.previousLine = word(line - 1);
    context.nextLine = word(line + 1);
    context.previousAlong = EqualAlong(context.previousLine);
    context.nextAlong = EqualAlong(context.nextLine);
    context.intoPrevious = EqualAcross(word(line - 2), context.previousLine);
    context.outOfNext = EqualAcross(context.nextLine, word(line + 2));
    return context;
}

bool LeavesASeedNearby(const LastMoveContext& context, std::uint64_t movedLine) {
    const std::uint64_t fromPrevious = EqualAcross(context.previousLine, movedLine);
    const std::uint64_t toNext = EqualAcross(movedLine, context.nextLine);
    return (TwoEqualNeighbours(context.previousAlong, context.intoPrevious, fromPrevious) |
            TwoEqualNeighbours(EqualAlong(movedLine), fromPrevious, toNext) |
            TwoEqualNeighbours(context.nextAlong, toNext, context.outOfNext)) != 0;
}

struct DepthBest {
    int value = 0; // counts only from 3 up
    std::array<Move, SearchDepth> moves = {};
};

// Strictly larger only: the first sequence in scan order keeps its place against equal ones.
void Judge(int value, DepthBest& best, const std::array<Move, SearchDepth>& moves) {
    if (value > best.value) best = {value, moves};
}

void JudgeLastMoves(const Position& p, DepthBest& best, std::array<Move, SearchDepth>& moves) {
    const LastMoveContext alongRow = ContextOfLine(p.rows.lines, p.emptyRow);
    const LastMoveContext alongColumn = ContextOfLine(p.columns.lines, p.emptyColumn);
    const MoveList lastMoves = LegalMoves(p);
    for (int m = 0; m < lastMoves.count; ++m) {
        const Move move = lastMoves.moves[m];
        const bool seeded =
            move.row == p.emptyRow
                ? LeavesASeedNearby(alongRow, SlideAlong(p.rows.lines[move.row], p.emptyColumn, move.column))
                : LeavesASeedNearby(alongColumn,
                                    SlideAlong(p.columns.lines[move.column], p.emptyRow, move.row));
        if (!seeded) continue;
        moves[SearchDepth - 1] = move;
        Judge(LargestBlockOfThree(Played(p, move)), best, moves);
    }
}

std::string MoveText(Move move) {
    return {static_cast<char>('1' + move.column), static_cast<char>('1' + move.row)};
}

std::string PlanText(const DepthBest& best, int depth) {
    std::string plan;
    for (int i = 0; i < depth; ++i) plan += MoveText(best.moves[i]);
    return plan;
}

// The hint's deeper look, depth-first over sequences of an exact length on the lines alone (no seeds). Two
// moves along one line make one move along it (or none), so a shortest way never has them: after the first
// move, each move goes across the line of the one before. Every position fewer moves away is known to hold
// no block, so a last move is judged from the lines beside it alone.
struct WayPosition {
    PackedLines rows = {}, columns = {};
    int emptyColumn = 0, emptyRow = 0; // 0-based
};

struct Way {
    std::array<Move, LongestHintWay> moves = {};
};

WayPosition Slid(const WayPosition& p, bool alongRow, int clicked) {
    WayPosition next = p;
    if (alongRow) {
        next.rows[p.emptyRow] = SlideAlong(p.rows[p.emptyRow], p.emptyColumn, clicked);
        SlideAcross(next.columns, p.emptyRow, p.emptyColumn, clicked);
        next.emptyColumn = clicked;
    } else {
        next.columns[p.emptyColumn] = SlideAlong(p.columns[p.emptyColumn], p.emptyRow, clicked);
        SlideAcross(next.rows, p.emptyColumn, p.emptyRow, clicked);
        next.emptyRow = clicked;
    }
    return next;
}

// The line that a move along the empty cell's row (alongRow) or column slides, and the empty cell's place in it.
struct MovedLine {
    const PackedLines& lines;
    int line = 0, empty = 0;
};

MovedLine LineAlong(const WayPosition& p, bool alongRow) {
    if (alongRow) return {p.rows, p.emptyRow, p.emptyColumn};
    return {p.columns, p.emptyColumn, p.emptyRow};
}

bool LeavesASeed(const MovedLine& moved, const LastMoveContext& context, int clicked) {
    return LeavesASeedNearby(context, SlideAlong(moved.lines[moved.line], moved.empty, clicked));
}

// The first sequence of `left` more moves, the next one along the empty cell's row (alongRow) or column,
// that makes a block; written from way.moves[at].
bool FindWayAlong(const WayPosition& p, bool alongRow, int at, int left, Way& way) {
    const MovedLine moved = LineAlong(p, alongRow);
    const LastMoveContext context = left == 1 ? ContextOfLine(moved.lines, moved.line) : LastMoveContext{};
    for (int clicked = 0; clicked < BoardCells; ++clicked) {
        if (clicked == moved.empty) continue;
        way.moves[at] = alongRow ? Move{clicked, moved.line} : Move{moved.line, clicked};
        if (left == 1) {
            if (LeavesASeed(moved, context, clicked)) return true;
        } else if (FindWayAlong(Slid(p, alongRow, clicked), !alongRow, at + 1, left - 1, way)) {
            return true;
        }
    }
    return false;
}

// The first move in the search's scan order, then the rest across it.
bool FindWayOfLength(const Position& start, int length, Way& way) {
    const WayPosition p = {start.rows.lines, start.columns.lines, start.emptyColumn, start.emptyRow};
    const MoveList moves = LegalMoves(start);
    for (int m = 0; m < moves.count; ++m) {
        const Move move = moves.moves[m];
        const bool alongRow = move.row == p.emptyRow;
        const int clicked = alongRow ? move.column : move.row;
        way.moves[0] = move;
        if (length == 1) {
            const MovedLine moved = LineAlong(p, alongRow);
            if (LeavesASeed(moved, ContextOfLine(moved.lines, moved.line), clicked)) return true;
        } else if (FindWayAlong(Slid(p, alongRow, clicked), !alongRow, 1, length - 1, way)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string FindDemoPlan() {
    Position start = {};
    if (!PackBoard(start)) return {};

    std::array<DepthBest, SearchDepth + 1> best = {}; // index = number of moves
    std::array<Move, SearchDepth> moves = {};
    const MoveList firstMoves = LegalMoves(start);
    for (int i = 0; i < firstMoves.count; ++i) {
        moves = {firstMoves.moves[i]};
        const Position p1 = Played(start, moves[0]);
        Judge(LargestBlockOfThree(p1), best[1], moves);
        const MoveList secondMoves = LegalMoves(p1);
        for (int j = 0; j < secondMoves.count; ++j) {
            moves[1] = secondMoves.moves[j];
            moves[2] = {};
            const Position p2 = Played(p1, moves[1]);
            Judge(LargestBlockOfThree(p2), best[2], moves);
            JudgeLastMoves(p2, best[3], moves);
        }
    }

    // The shorter plan wins when its block is at least as large.
    if (best[1].value > 0 && best[1].value >= best[2].value && best[1].value >= best[3].value)
        return PlanText(best[1], 1);
    if (best[2].value > 0 && best[2].value >= best[3].value) return PlanText(best[2], 2);
    if (best[3].value > 0) return PlanText(best[3], 3);
    return {};
}

std::string FindShortestWay(int longestWay) {
    Position start = {};
    if (!PackBoard(start) || LargestBlockOfThree(start) > 0) return {};
    Way way = {};
    for (int length = 1; length <= std::min(longestWay, LongestHintWay); ++length) {
        if (!FindWayOfLength(start, length, way)) continue;
        std::string plan;
        for (int i = 0; i < length; ++i) plan += MoveText(way.moves[i]);
        return plan;
    }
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
