// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard cursor on the board: one cell per arrow, stopping at the edges; its first arrow of a game puts
// it on the empty cell; the highlighted cell is the hint's, the cursor's or the pointer's.
#include "screen/board_cursor.h"

#include "reference_search.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/demo_player.h"
#include "way_boards.h"
#include "ui/events.h"
#include "ui/input.h"

#include <gtest/gtest.h>

namespace {

TEST(BoardCursor, OneCellPerArrowStoppingAtTheEdges) {
    // Inputs: the cursor's cell and an action. Expected: its cell afterwards.
    const struct {
        const char* name;
        CellPos from;
        Action action;
        CellPos to;
    } cases[] = {
        {"up", {4, 4}, Action::Up, {4, 3}},
        {"down", {4, 4}, Action::Down, {4, 5}},
        {"left", {4, 4}, Action::Left, {3, 4}},
        {"right", {4, 4}, Action::Right, {5, 4}},
        {"up at the top edge", {3, 1}, Action::Up, {3, 1}},
        {"down at the bottom edge", {3, 7}, Action::Down, {3, 7}},
        {"left at the left edge", {1, 6}, Action::Left, {1, 6}},
        {"right at the right edge", {7, 6}, Action::Right, {7, 6}},
        {"into a corner", {2, 1}, Action::Left, {1, 1}},
        {"out of a corner", {7, 7}, Action::Up, {7, 6}},
        {"not a move", {4, 4}, Action::Choose, {4, 4}},
    };
    for (const auto& c : cases) {
        const CellPos to = CursorStep(c.from, c.action);
        EXPECT_EQ(to.column, c.to.column) << c.name;
        EXPECT_EQ(to.row, c.to.row) << c.name;
    }
}

TEST(BoardCursor, TheFirstArrowOfAGamePutsItOnTheEmptyCellAndTheNextOnesMoveIt) {
    ScreenMode = ModeGame;
    EmptyCell = {6, 2};
    ResetBoardCursor();
    PendingActions = {{Action::Left, false}};
    TakeBoardKeys();
    ASSERT_TRUE(BoardCursor.placed);
    EXPECT_EQ(BoardCursor.cell.column, 6);
    EXPECT_EQ(BoardCursor.cell.row, 2);
    PendingActions = {{Action::Up, false}, {Action::Up, false}, {Action::Right, false}, {Action::Right, true}};
    TakeBoardKeys();
    EXPECT_EQ(BoardCursor.cell.column, 7) << "the held Right stops at the edge";
    EXPECT_EQ(BoardCursor.cell.row, 1);

    // After the break the keys are dropped.
    ScreenMode = ModeBroken;
    PendingActions = {{Action::Down, false}, {Action::Hint, false}};
    TakeBoardKeys();
    EXPECT_EQ(BoardCursor.cell.row, 1);
    EXPECT_FALSE(Hint.wanted);
    EXPECT_TRUE(PendingActions.empty());
    ScreenMode = ModeGame;
}

TEST(BoardCursor, TheHintThenTheCursorAfterAKeyThenThePointerIsHighlighted) {
    // Inputs: who has the highlight, whether the cursor is placed, the hint's end and whether a move has
    // emptied another cell since. Expected: the cell highlighted, with the pointer on (2, 5), the cursor on
    // (6, 6) and the hint on (3, 4).
    const CellPos pointer = {2, 5};
    const struct {
        const char* name;
        bool keys, placed;
        double hintUntil;
        bool movedSince;
        CellPos highlighted;
    } cases[] = {
        {"the mouse", false, true, 0, false, {2, 5}},
        {"the keys", true, true, 0, false, {6, 6}},
        {"the keys before the first arrow: nothing", true, false, 0, false, {0, 0}},
        {"the hint over the mouse", false, true, 12, false, {3, 4}},
        {"the hint over the keys", true, true, 12, false, {3, 4}},
        {"the hint has ended", false, true, 9.99, false, {2, 5}},
        {"a move ended the hint", true, true, 12, true, {6, 6}},
    };
    for (const auto& c : cases) {
        EmptyCell = {4, 4};
        KeysHaveHighlight = c.keys;
        BoardCursor = {c.placed, {6, 6}};
        Hint = {};
        Hint.found = true;
        Hint.cell = {3, 4};
        Hint.until = c.hintUntil;
        Hint.emptyCell = c.movedSince ? CellPos{4, 5} : CellPos{4, 4};
        const CellPos cell = HighlightedCell(pointer, 10);
        EXPECT_EQ(cell.column, c.highlighted.column) << c.name;
        EXPECT_EQ(cell.row, c.highlighted.row) << c.name;
    }
    KeysHaveHighlight = false;
    ResetBoardCursor();
}

TEST(BoardCursor, TheHintLightsTheFirstMoveOfAShortestWayOrSaysThereIsNone) {
    // Inputs: a settled board and the length of its shortest way to a block (0: none within reach). Expected:
    // the cell lit starts a shortest way (the straightforward search finds the rest one move shorter), the
    // cursor stands on it; with none, no cell is lit and the notice shows until a move or two seconds.
    const struct {
        const char* name;
        BoardText board;
        int length;
    } cases[] = {
        {"one move", OneMoveBoard, 1},     {"three moves", ThreeMoveBoard, 3},
        {"four moves", FourMoveBoard, 4},  {"five moves", FiveMoveBoard, 5},
        {"none in reach", NoBlockBoard, 0},
    };
    constexpr double now = 50;
    const CellPos pointer = {1, 1};
    ScreenMode = ModeGame;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoard(c.board);
        SlidingCount = 0;
        RemovalQueue.clear();
        RefillFlights.clear();
        ResetBoardCursor();
        Hint.wanted = true;
        AnswerHint(now);
        EXPECT_FALSE(Hint.wanted);
        EXPECT_EQ(BoardAsText(), c.board) << "the searches leave the board as they found it";
        const CellPos lit = HighlightedCell(pointer, now + 1);
        if (c.length == 0) {
            EXPECT_TRUE(NoHintShown(now + 1));
            EXPECT_FALSE(NoHintShown(now + HintSeconds));
            EXPECT_EQ(lit.column, pointer.column) << "no cell lit, the empty one least of all";
            EXPECT_EQ(lit.row, pointer.row);
            EmptyCell = {4, 5};
            EXPECT_FALSE(NoHintShown(now + 1)) << "a move ends the notice";
            continue;
        }
        EXPECT_FALSE(NoHintShown(now + 1));
        EXPECT_TRUE(BoardCursor.placed);
        EXPECT_EQ(BoardCursor.cell.column, lit.column);
        EXPECT_EQ(BoardCursor.cell.row, lit.row);
        ASSERT_NE(SimulateMove(lit.column, lit.row), 0);
        EXPECT_EQ(ReferenceShortestWayLength(c.length), c.length - 1);
    }
    ResetBoardCursor();
}

} // namespace
