// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules_fixture.h"

#include "reference_search.h"
#include "way_boards.h"
#include "rules/demo_player.h"

#include <algorithm>
#include <random>

namespace {

using DemoPlayerTest = RulesTest;


TEST_F(DemoPlayerTest, SimulatedMovesMatchThePlayersMoves) {
    const std::vector<CellPos> clicks = {{4, 1}, {4, 3}, {1, 4}, {3, 4}, {5, 4}, {7, 4}, {4, 5}, {4, 7}};
    for (CellPos click : clicks) {
        SCOPED_TRACE(testing::Message() << "click " << click.column << "," << click.row);
        SetBoard(NoBlockBoard);
        SlidingCount = 0;
        SlideDirection = {};
        const int expectedDirection = MoveDirection(click.column, click.row);
        ApplyMove(click.column, click.row);
        const BoardText played = BoardAsText();

        SetBoard(NoBlockBoard);
        EXPECT_EQ(SimulateMove(click.column, click.row), expectedDirection);
        EXPECT_EQ(BoardAsText(), played);
    }
    for (CellPos noMove : std::vector<CellPos>{{4, 4}, {3, 3}, {7, 7}}) {
        SetBoard(NoBlockBoard);
        EXPECT_EQ(SimulateMove(noMove.column, noMove.row), 0);
        EXPECT_EQ(BoardAsText(), NoBlockBoard);
    }
}

TEST_F(DemoPlayerTest, LargestBlockIsTheBiggestGroupAnywhere) {
    SetBoard({"11....2", "......2", "333....", "..3....", ".......", "..4....", ".444..."});
    EXPECT_EQ(LargestBlock(), 4);
    SetBoard(NoBlockBoard);
    EXPECT_EQ(LargestBlock(), 1);
}

struct PlanCase {
    const char* name;
    BoardText board;
    std::string plan;
    int block; // largest block once the plan is played
};

TEST_F(DemoPlayerTest, PlanIsTheShortestSequenceToTheLargestBlock) {
    const std::vector<PlanCase> cases = {
        {"no block within three moves", NoBlockBoard, "", 0},
        // (1,4) and (7,4) each make a column of three; the first cell row by row wins, and no deeper
        // sequence does better.
        {"equal single moves: the first in scan order",
         {"56789A1", "89A1234", "1434967", "456.89A", "749A923", "A123456", "3456789"}, "14", 3},
        {"five in three moves beats three in one and four in two",
         {"873A858", "265647A", "9848567", "673.8A4", "7398486", "598192A", "8148146"}, "545616", 5},
        {"five in two moves beats five in three",
         {"9515649", "A9A7187", "3181396", "629.171", "8631618", "729A17A", "A956463"}, "5456", 5},
        {"two empty cells are not a settled board",
         {"56789A1", "89A1234", "1234567", "456.89A", "789A123", "A12.456", "3456789"}, "", 0},
    };
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoard(c.board);
        const std::string plan = FindDemoPlan();
        EXPECT_EQ(plan, c.plan);
        EXPECT_EQ(BoardAsText(), c.board);
        for (std::size_t i = 0; i + 1 < plan.size(); i += 2)
            ASSERT_NE(SimulateMove(plan[i] - '0', plan[i + 1] - '0'), 0);
        if (!plan.empty()) {
            EXPECT_EQ(LargestBlock(), c.block);
        }
    }
}

// The packed search against the straightforward one on many boards: dealt ones (no block yet, as in play)
// and wholly random ones (blocks anywhere), the empty cell anywhere.
TEST_F(DemoPlayerTest, FastSearchAgreesWithTheStraightforwardOne) {
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> cell(1, BoardCells), token(1, TokenKinds);
    SeedRandom(0.3);
    int plansFound = 0, longestPlan = 0;
    constexpr int boards = 2000;
    for (int b = 0; b < boards; ++b) {
        if (b % 2 == 0) {
            NewBoard();
            Board[4][4] = token(rng);
        } else {
            for (int column = 1; column <= BoardCells; ++column)
                for (int row = 1; row <= BoardCells; ++row) Board[column][row] = token(rng);
        }
        Board[cell(rng)][cell(rng)] = 0;
        const CellGrid<int> before = Board;
        const std::string fast = FindDemoPlan();
        ASSERT_EQ(Board, before);
        ASSERT_EQ(fast, ReferenceFindDemoPlan()) << "board " << b;
        plansFound += !fast.empty();
        longestPlan = std::max(longestPlan, static_cast<int>(fast.size()));
    }
    // Both kinds of outcome and every plan length came up, so the comparison covered them.
    EXPECT_GT(plansFound, boards / 2);
    EXPECT_LT(plansFound, boards);
    EXPECT_EQ(longestPlan, 6);
}

// Plays a plan's moves on the Board; false when one of them is no move.
bool PlayPlan(const std::string& plan) {
    for (std::size_t i = 0; i + 1 < plan.size(); i += 2)
        if (SimulateMove(plan[i] - '0', plan[i + 1] - '0') == 0) return false;
    return true;
}

TEST_F(DemoPlayerTest, ShortestWayIsTheFewestMovesToABlock) {
    // Inputs: a board and the longest way looked for. Expected: the way's length in moves (0: none), checked
    // against the straightforward breadth-first search; the way played makes a block only at its last move.
    const struct {
        const char* name;
        BoardText board;
        int longest, length;
    } cases[] = {
        {"one move", OneMoveBoard, LongestHintWay, 1},
        {"three moves", ThreeMoveBoard, LongestHintWay, 3},
        {"four moves", FourMoveBoard, LongestHintWay, 4},
        {"five moves", FiveMoveBoard, LongestHintWay, 5},
        {"five moves, looked for four", FiveMoveBoard, 4, 0},
        {"none within reach", NoBlockBoard, LongestHintWay, 0},
        {"a block stands already: nothing to look for",
         {"11189A1", "89A1234", "1234567", "456.89A", "789A123", "A123456", "3456789"}, LongestHintWay, 0},
        {"two empty cells are not a settled board",
         {"56789A1", "89A1234", "1234567", "456.89A", "789A123", "A12.456", "3456789"}, LongestHintWay, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoard(c.board);
        const std::string way = FindShortestWay(c.longest);
        EXPECT_EQ(BoardAsText(), c.board);
        ASSERT_EQ(way.size(), std::size_t(2 * c.length));
        if (c.length == 0) continue;
        EXPECT_EQ(ReferenceShortestWayLength(c.length), c.length);
        ASSERT_TRUE(PlayPlan(way.substr(0, way.size() - 2)));
        EXPECT_LT(LargestBlock(), 3);
        ASSERT_TRUE(PlayPlan(way.substr(way.size() - 2)));
        EXPECT_GE(LargestBlock(), 3);
    }
    // Out of the hint's reach, the straightforward search finds nothing either as far as it affords to look.
    SetBoard(NoBlockBoard);
    EXPECT_EQ(ReferenceShortestWayLength(6), -1);
}

// The deeper look against the straightforward one on dealt boards with the empty cell anywhere, and on
// random boards without a block.
TEST_F(DemoPlayerTest, ShortestWayAgreesWithTheStraightforwardOne) {
    std::mt19937 rng(20270101);
    std::uniform_int_distribution<int> cell(1, BoardCells), token(1, TokenKinds);
    SeedRandom(0.7);
    constexpr int longest = 5;
    std::array<int, longest + 1> lengthsSeen = {};
    for (int b = 0; b < 400; ++b) {
        const int emptyColumn = cell(rng), emptyRow = cell(rng);
        if (b % 2 == 0) {
            NewBoard();
            std::swap(Board[EmptyCell.column][EmptyCell.row], Board[emptyColumn][emptyRow]);
        } else {
            for (int column = 1; column <= BoardCells; ++column)
                for (int row = 1; row <= BoardCells; ++row) Board[column][row] = token(rng);
            Board[emptyColumn][emptyRow] = 0;
        }
        if (LargestBlock() >= 3) continue;
        const std::string way = FindShortestWay(longest);
        const int expected = ReferenceShortestWayLength(longest);
        ASSERT_EQ(static_cast<int>(way.size()) / 2, std::max(0, expected)) << "board " << b;
        ++lengthsSeen[std::max(0, expected)];
    }
    // Short and longer ways both came up, so the comparison covered them.
    EXPECT_GT(lengthsSeen[1], 0);
    EXPECT_GT(lengthsSeen[2], 0);
    EXPECT_GT(lengthsSeen[3] + lengthsSeen[4] + lengthsSeen[5], 0);
}

TEST_F(DemoPlayerTest, StepWaitsUntilTheBoardHasSettled) {
    struct Unsettled {
        const char* name;
        int sliding;
        bool removalPending, refillFlying;
    };
    const std::vector<Unsettled> cases = {
        {"a token slides", 1, false, false},
        {"a block awaits refill", 0, true, false},
        {"a refill flies", 0, false, true},
    };
    for (const Unsettled& u : cases) {
        SCOPED_TRACE(u.name);
        SetBoard(NoBlockBoard);
        SlidingCount = u.sliding;
        RemovalQueue.clear();
        if (u.removalPending) RemovalQueue.push_back({1, 1});
        RefillFlights.clear();
        if (u.refillFlying) RefillFlights.push_back({});
        DemoPlan = "47";
        HoverCell = {};
        DemoStep();
        EXPECT_EQ(DemoPlan, "47");
        EXPECT_EQ(BoardAsText(), NoBlockBoard);
        EXPECT_EQ(HoverCell.column, 0);
    }
}

TEST_F(DemoPlayerTest, StepPlaysThePlanInOrderAndUsesUpIllegalMoves) {
    SetBoard(NoBlockBoard);
    DemoPlan = "114745";

    DemoStep(); // (1,1) is no move now: used up all the same
    EXPECT_EQ(HoverCell.column, 1);
    EXPECT_EQ(HoverCell.row, 1);
    EXPECT_EQ(BoardAsText(), NoBlockBoard);
    EXPECT_EQ(DemoPlan, "4745");

    DemoStep();
    EXPECT_EQ(EmptyCell.column, 4);
    EXPECT_EQ(EmptyCell.row, 7);
    EXPECT_EQ(SlidingCount, 3);
    EXPECT_EQ(SoundsPlayed, (std::vector<RuleSound>{RuleSound::Slide, RuleSound::Move3}));
    EXPECT_EQ(DemoPlan, "45");

    DemoStep(); // still sliding
    EXPECT_EQ(DemoPlan, "45");
    SlidingCount = 0;
    SlideDirection = {};
    DemoStep();
    EXPECT_EQ(EmptyCell.row, 5);
    EXPECT_TRUE(DemoPlan.empty());
}

TEST_F(DemoPlayerTest, StepSearchesWhenThePlanIsUsedUp) {
    const BoardText board = {"873A858", "265647A", "9848567", "673.8A4", "7398486", "598192A", "8148146"};
    SetBoard(board);
    DemoPlan.clear();
    DemoStep();
    EXPECT_EQ(EmptyCell.column, 5);
    EXPECT_EQ(EmptyCell.row, 4);
    EXPECT_EQ(DemoPlan, "5616");
}

TEST_F(DemoPlayerTest, StepTriesRandomCellsWhenNoBlockIsReachable) {
    SeedRandom(1.7);
    int legal = 0, illegal = 0;
    for (int step = 0; step < 200; ++step) {
        SetBoard(NoBlockBoard);
        SlidingCount = 0;
        SlideDirection = {};
        DemoPlan.clear();
        DemoStep();
        const CellPos cell = HoverCell;
        const BoardText afterStep = BoardAsText();
        ASSERT_GE(cell.column, 1);
        ASSERT_LE(cell.column, BoardCells);
        ASSERT_GE(cell.row, 1);
        ASSERT_LE(cell.row, BoardCells);

        // The step must have done exactly what a click on that cell does.
        SetBoard(NoBlockBoard);
        SlidingCount = 0;
        SlideDirection = {};
        if (MoveDirection(cell.column, cell.row) > 0) {
            ++legal;
            ApplyMove(cell.column, cell.row);
        } else {
            ++illegal;
        }
        EXPECT_EQ(afterStep, BoardAsText());
        EXPECT_TRUE(DemoPlan.empty());
    }
    EXPECT_GT(legal, 0);
    EXPECT_GT(illegal, 0);
}

} // namespace
