// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board's moving pieces: where a sliding token is drawn, and the row of coming tokens shifting left.
#include "screen/board_draw.h"

#include "rules/board.h"
#include "rules/records.h"
#include "screen/layout.h"

#include <gtest/gtest.h>

namespace {

TEST(SlideOffset, ATokenComesFromTheNeighbourItLeft) {
    // Cells of 40 pixels. Inputs: the direction it moves in and the slide's progress. Expected: the offset.
    const struct {
        const char* name;
        int d;
        double p, ox, oy;
    } cases[] = {
        {"moving left: came from the right", MoveLeft, 0, 40, 0},
        {"moving right: came from the left", MoveRight, 0, -40, 0},
        {"moving up: came from below", MoveUp, 0, 0, 40},
        {"moving down: came from above", MoveDown, 0, 0, -40},
        {"a quarter of the way", MoveLeft, 0.25, 30, 0},
        {"half way up", MoveUp, 0.5, 0, 20},
        {"at its cell", MoveDown, 1, 0, 0},
        {"past the end stays on its cell", MoveRight, 1.3, 0, 0},
    };
    for (const auto& c : cases) {
        double ox = -1, oy = -1;
        SlideOffset(c.d, c.p, 40, ox, oy);
        EXPECT_DOUBLE_EQ(ox, c.ox) << c.name;
        EXPECT_DOUBLE_EQ(oy, c.oy) << c.name;
    }
}

TEST(ComingTokens, SlotOneUsedShiftsTheRowAndSlotFourGetsANewToken) {
    ComingTokens = {};
    ShiftComingTokens(5); // the very first frame: all four filled
    for (int i = 1; i <= 4; ++i) {
        EXPECT_GE(ComingTokens[i].token, 1) << i;
        EXPECT_LE(ComingTokens[i].token, 10) << i;
        EXPECT_DOUBLE_EQ(ComingTokens[i].time, 5) << i;
    }
    ComingTokens[1] = {0, 5};
    ComingTokens[2] = {3, 5};
    ComingTokens[3] = {7, 5};
    ComingTokens[4] = {9, 5};
    ShiftComingTokens(8);
    EXPECT_EQ(ComingTokens[1].token, 3);
    EXPECT_EQ(ComingTokens[2].token, 7);
    EXPECT_EQ(ComingTokens[3].token, 9);
    EXPECT_GE(ComingTokens[4].token, 1);
    for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(ComingTokens[i].time, 8) << i;
    const auto before = ComingTokens;
    ShiftComingTokens(9); // slot 1 still holds its token: nothing moves
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(ComingTokens[i].token, before[i].token) << i;
        EXPECT_DOUBLE_EQ(ComingTokens[i].time, 8) << i;
    }
}

TEST(ComingTokens, EachSlidesInFromOneCellRightOfItsSlotInAQuarterSecond) {
    GameLayout layout{};
    layout.ComingLeft = 200;
    layout.CellSize = 40;
    ComingTokens = {};
    for (int i = 1; i <= 4; ++i) ComingTokens[i] = {i, 10};
    // Inputs: the slot and the clock. Expected: the token's left edge.
    const struct {
        int slot;
        double now, x;
    } cases[] = {
        {1, 10, 240}, {1, 10.125, 220}, {1, 10.25, 200}, {1, 11, 200}, {3, 10, 320}, {4, 10.0625, 350},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ComingTokenX(layout, c.slot, c.now), c.x) << c.slot << " " << c.now;
}

TEST(DrawerX, SlidesUnderTheBoardBesideItAndIntoTheWindowsEdgeBelowIt) {
    // Inputs: a layout beside the board (1280 x 720) and one below it (600 x 900), drawer picture 300 x 480,
    // and a retraction. Expected: the drawer's left edge; below the board it never reaches the vial.
    const GameLayout beside = LayoutFor(1280, 720, 300, 480), below = LayoutFor(600, 900, 300, 480);
    ASSERT_GT(below.DrawerTop, below.BoardTop + below.BoardSize) << "600 x 900 stacks the drawer under the board";
    const struct {
        const char* name;
        const GameLayout& layout;
        double retraction, left;
    } cases[] = {
        {"beside, out", beside, 0, beside.DrawerLeft},
        {"beside, away: under the board, a tenth showing", beside, 1, beside.DrawerLeft + beside.DrawerWidth / 1.1},
        {"below, out", below, 0, below.DrawerLeft},
        {"below, half away", below, 0.5, below.DrawerLeft / 2 - below.DrawerWidth / 2.2},
        {"below, away: a tenth showing at the window's left edge", below, 1, -below.DrawerWidth / 1.1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(DrawerX(c.layout, c.retraction), c.left, 1e-9) << c.name;
        if (&c.layout == &below) {
            EXPECT_LE(DrawerX(c.layout, c.retraction) + below.DrawerWidth, below.VialLeft) << c.name;
        }
    }
}

} // namespace
