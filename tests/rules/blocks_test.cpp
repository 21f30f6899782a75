// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules_fixture.h"

#include <limits>

namespace {

using BlocksTest = RulesTest;

// The table is indexed by block size, up to 49 for a full board of 7 by 7. Sizes below 3 are worth
// nothing. From 7 on the listed values grow by 10000 a token, so 49 gives 1000 + 42 * 10000 =
// 421000.
TEST(PointsTable, GrowsByBlockSize) {
    const std::vector<std::pair<int, std::int32_t>> sizeToPoints = {
        {0, 0}, {2, 0}, {3, 1}, {4, 4}, {5, 25}, {6, 200}, {7, 1000}, {8, 11000}, {9, 21000}, {49, 421000}};
    for (auto [size, points] : sizeToPoints) EXPECT_EQ(PointsTable[size], points) << "size " << size;
}

// The game's frame scan: every block of 3 or more, row by row, is removed.
void RemoveAllBlocks() {
    // The first call measures without touching the board, the second removes. Removed cells are 0
    // at once, so the scan does not meet the same block again at its other cells.
    for (int row = 1; row <= BoardCells; ++row)
        for (int column = 1; column <= BoardCells; ++column)
            if (MeasureBlock(column, row, false) >= 3) MeasureBlock(column, row, true);
}

// A board with one block to measure and the outcome expected. The board is text, one string a row
// with '.' for an empty cell; the cell is where measuring starts, column first and counted from 1.
struct BlockCase {
    const char* name;
    BoardText board;
    CellPos cell;
    int size;
    std::int32_t points;
    double centreColumn, centreRow; // mean cell of the block
};

TEST_F(BlocksTest, BlocksAreMeasuredRemovedAndScored) {
    const std::vector<BlockCase> cases = {
        {"line of three", {".......", ".......", "..333..", ".......", ".......", ".......", "......."},
         {4, 3}, 3, 1, 4, 3},
        {"L of four", {".......", ".4.....", ".4.....", ".44....", ".......", ".......", "......."},
         {2, 2}, 4, 4, 2.25, 3.25},
        {"T of five", {".......", ".......", "...5...", "..555..", "...5...", ".......", "......."},
         {4, 5}, 5, 25, 4, 4},
        {"block of six along the edge", {"666....", "666....", ".......", ".......", ".......", ".......",
         "......."}, {1, 1}, 6, 200, 2, 1.5},
        {"snake of seven", {".......", ".......", ".......", ".......", "A......", "AA.....", ".AAAA.."},
         {1, 5}, 7, 1000, 18.0 / 7, 45.0 / 7},
        {"ring of eight", {".......", ".......", ".......", ".......", "....999", "....9.9", "....999"},
         {7, 7}, 8, 11000, 6, 6},
        {"corner contact does not join", {".......", ".7.....", "..7....", "..77...", ".......", ".......",
         "......."}, {3, 3}, 3, 1, 10.0 / 3, 11.0 / 3},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoard(c.board);
        // Not 0, to show that the points are added to the score and do not replace it.
        GameScore = 10;
        // These lists outlast a case, so leftovers of the one before would spoil the counts below.
        RemovalQueue.clear();
        VialFlights.clear();
        ScorePopupList.clear();
        SoundsPlayed.clear();
        FakeNow = 12.5;
        // Read now, since the removal sets this cell to 0.
        const int token = Board[c.cell.column][c.cell.row];

        EXPECT_EQ(MeasureBlock(c.cell.column, c.cell.row, false), c.size);
        EXPECT_EQ(BoardAsText(), c.board);
        EXPECT_EQ(MeasureBlock(c.cell.column, c.cell.row, true), c.size);

        EXPECT_EQ(GameScore, 10 + c.points);
        // ASSERT, because the loop below indexes both lists up to the block's size.
        ASSERT_EQ(RemovalQueue.size(), static_cast<std::size_t>(c.size));
        ASSERT_EQ(VialFlights.size(), static_cast<std::size_t>(c.size));
        for (int k = 0; k < c.size; ++k) {
            const CellPos cell = RemovalQueue[k];
            EXPECT_EQ(Board[cell.column][cell.row], 0);
            // The text is indexed row first from 0, the grid column first from 1.
            EXPECT_EQ(c.board[cell.row - 1][cell.column - 1], CharFromToken(token));
            EXPECT_EQ(VialFlights[k].column, cell.column);
            EXPECT_EQ(VialFlights[k].row, cell.row);
            EXPECT_EQ(VialFlights[k].token, token);
            EXPECT_EQ(VialFlights[k].start, 12.5);
        }
        // The whole board is counted, so that a cell cleared outside the block is noticed even if
        // the queue does not list it.
        int tokensLeft = 0;
        for (int column = 1; column <= BoardCells; ++column)
            for (int row = 1; row <= BoardCells; ++row) tokensLeft += Board[column][row] != 0;
        int tokensBefore = 0;
        for (const std::string& line : c.board)
            for (char ch : line) tokensBefore += ch != '.';
        EXPECT_EQ(tokensLeft, tokensBefore - c.size);

        ASSERT_EQ(ScorePopupList.size(), 1u);
        EXPECT_EQ(ScorePopupList[0].points, c.points);
        // Column 1 has its middle at 120 and the next ones follow 40 apart. The L of four has the
        // mean column (2 + 2 + 2 + 3) / 4 = 2.25, so x is 100 + 1.25 * 40 + 20 = 170. The
        // tolerance is for thirds and sevenths, which a double cannot hold exactly.
        EXPECT_NEAR(ScorePopupList[0].x, 100 + (c.centreColumn - 1) * 40 + 20, 1e-9);
        EXPECT_NEAR(ScorePopupList[0].y, 50 + (c.centreRow - 1) * 40 + 20, 1e-9);
        EXPECT_EQ(ScorePopupList[0].time, 12.5);
        EXPECT_EQ(SoundsPlayed, std::vector<RuleSound>{RuleSound::Harp});
    }
}

// The order is that of a stack. From (3,2) the fill finds (2,2), (4,2) and then (3,3); it takes
// (3,3) first, which leads to (3,4), and only then returns to (4,2) and (2,2). The removal queue
// and the vial flights must both follow this order, so changing the order in which neighbours are
// looked at changes both.
TEST_F(BlocksTest, FillVisitsTheLastFoundNeighbourFirst) {
    SetBoard({".......", ".555...", "..5....", "..5....", ".......", ".......", "......."});
    MeasureBlock(3, 2, true);
    const std::vector<std::pair<int, int>> expected = {{3, 2}, {3, 3}, {3, 4}, {4, 2}, {2, 2}};
    std::vector<std::pair<int, int>> removed, flown;
    for (const CellPos& cell : RemovalQueue) removed.emplace_back(cell.column, cell.row);
    for (const VialFlight& flight : VialFlights) flown.emplace_back(flight.column, flight.row);
    EXPECT_EQ(removed, expected);
    EXPECT_EQ(flown, expected);
}

TEST_F(BlocksTest, SmallGroupsAndEmptyCellsAreNoBlock) {
    const BoardText board = {"11.....", ".......", ".2.....", "..2....", ".......", ".......", "......3"};
    SetBoard(board);
    // Tokens that touch at a corner, as the 2s at (2,3) and (3,4), are separate groups of 1. An
    // empty cell gives 0, even (3,1) right beside a pair.
    const std::vector<std::pair<CellPos, int>> cellToSize = {
        {{1, 1}, 2}, {{2, 1}, 2}, {{2, 3}, 1}, {{3, 4}, 1}, {{7, 7}, 1}, {{4, 4}, 0}, {{3, 1}, 0}};
    for (auto [cell, size] : cellToSize) EXPECT_EQ(MeasureBlock(cell.column, cell.row, false), size);
    RemoveAllBlocks();
    EXPECT_EQ(BoardAsText(), board);
    EXPECT_EQ(GameScore, 0);
    EXPECT_TRUE(RemovalQueue.empty());
    EXPECT_TRUE(ScorePopupList.empty());
    EXPECT_TRUE(SoundsPlayed.empty());
}

TEST_F(BlocksTest, TwoBlocksInOneScanEachScore) {
    SetBoard({"111....", ".......", ".......", ".......", ".....2.", ".....2.", "....22."});
    RemoveAllBlocks();
    EXPECT_EQ(GameScore, 1 + 4);
    EXPECT_EQ(RemovalQueue.size(), 7u);
    ASSERT_EQ(ScorePopupList.size(), 2u);
    // The scan goes row by row, so the three 1s in the top row score before the four 2s, whose
    // first cell is in row 5.
    EXPECT_EQ(ScorePopupList[0].points, 1);
    EXPECT_EQ(ScorePopupList[1].points, 4);
    EXPECT_EQ(SoundsPlayed, (std::vector<RuleSound>{RuleSound::Harp, RuleSound::Harp}));
    for (const std::string& line : BoardAsText()) EXPECT_EQ(line, ".......");
}

// Only removed blocks count; the largest is kept, and a new board starts the tally afresh.
TEST_F(BlocksTest, RemovedBlocksCountIntoTheGamesTally) {
    SetBoard({"111....", ".......", ".......", ".......", ".....2.", ".....2.", "....22."});
    EXPECT_EQ(MeasureBlock(6, 7, false), 4);
    EXPECT_EQ(GameTally.blocks, 0) << "measuring alone counts nothing";
    RemoveAllBlocks();
    EXPECT_EQ(GameTally.blocks, 2);
    EXPECT_EQ(GameTally.largestBlock, 4);
    SetBoard({"333....", ".......", ".......", ".......", ".......", ".......", "......."});
    RemoveAllBlocks();
    // SetBoard leaves the tally alone, so the 2 blocks of the first board become 3.
    EXPECT_EQ(GameTally.blocks, 3);
    EXPECT_EQ(GameTally.largestBlock, 4) << "a smaller block leaves the largest as it was";
    // These two get values by hand so that their return to 0 in NewBoard can be seen.
    GameTally.seconds = 12;
    GameTally.merges = 2;
    NewBoard();
    EXPECT_EQ(GameTally.blocks, 0);
    EXPECT_EQ(GameTally.largestBlock, 0);
    EXPECT_EQ(GameTally.merges, 0);
    EXPECT_EQ(GameTally.seconds, 0);
}

TEST_F(BlocksTest, ScoreStopsAtItsLargestValue) {
    SetBoard({"888....", ".......", ".......", ".......", ".......", ".......", "......."});
    GameScore = std::numeric_limits<std::int32_t>::max() - 1;
    MeasureBlock(1, 1, true);
    EXPECT_EQ(GameScore, std::numeric_limits<std::int32_t>::max());
}

} // namespace
