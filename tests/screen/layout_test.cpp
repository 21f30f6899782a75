// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/board.h"
#include "screen/layout.h"

#include <gtest/gtest.h>

// The expected values are written as sums, to show where they come from. At 1280 x 720 the board
// is 720 - 20 = 700 high, so it begins at (1280 - 700) / 2 = 290. The vial is 20 narrower than
// that side, 270, and 270 * 4 / 3 = 360 high.
TEST(LayoutFor, PlacesBoardVialAndDrawer) {
    // Inputs: client size, drawer picture 300 x 600. Expected: the fields that the others derive from.
    const struct {
        // In the tiny case the height would give (150 - 20) / 374, about 0.35. The floor of 0.5
        // makes the board 187 wide, so its top is (150 - 187) / 2 = -18.5: the board may reach out
        // of the window.
        const char* name;
        int w, h;
        double scale, boardLeft, boardTop, vialWidth, vialTop, drawerWidth, drawerHeight;
    } cases[] = {
        {"1280 x 720: the vial stands above the icons' row (80-pixel icons 5 from the edge, a pulse of 4, a gap of 5)",
         1280, 720, 700.0 / 374, 290, 10, 270, 720 - 5 - 80 - 4 - 5 - 360, 280, 560},
        {"portrait: the board across the width, the row below it 0.6 board high, the whole in the middle", 400,
         800, 360.0 / 374, 20, (800 - 360 - 10 - 216) / 2.0, (216 - 40 * 360.0 / 374) * 3 / 4,
         107 + 360 + 10 + 216 - (216 - 40 * 360.0 / 374), 108, 216},
        {"tiny: the scale stays at 0.5, the sides at 3, the vial above 12.5-pixel icons", 200, 150, 0.5, 6.5, -18.5,
         3, 150 - 5 - 12.5 - 0.625 - 5 - 4, 3, 6},
        {"4:3: the board lifted clear of the icons' row (64-pixel icons, a pulse of 3.2, a gap of 5)", 1024, 768,
         656.0 / 374, 184, 768 - 5 - 64 - 3.2 - 5 - 656, 164, 768 - 5 - 64 - 3.2 - 5 - 164 * 4.0 / 3, 174, 348},
        {"square: the width sets the board", 500, 500, 460.0 / 1.5 / 374, 250 - 460.0 / 3, 250 - 460.0 / 3,
         250 - 460.0 / 3 - 20, 250 + 460.0 / 3 - (250 - 460.0 / 3 - 20) * 4 / 3, 250 - 460.0 / 3 - 10,
         2 * (250 - 460.0 / 3 - 10)},
        {"wide: the vial stops where its mouth would rise over the board, the drawer at the window's height",
         1920, 600, 580.0 / 374, 670, 10, (580 - 40 * 580.0 / 374) * 3 / 4, 10 + 40 * 580.0 / 374, 290, 580},
        {"wide, the icons under the vial: it stands above them and narrows so its mouth stays over the board",
         1400, 600, 580.0 / 374, 410, 10, (600 - 5 - 1.05 * 64 * 600 / 576 - 5 - 10 - 40 * 580.0 / 374) * 3 / 4,
         10 + 40 * 580.0 / 374, 290, 580},
    };
    for (const auto& c : cases) {
        // The drawer picture is twice as high as wide, hence drawer heights of twice the width.
        const GameLayout l = LayoutFor(c.w, c.h, 300, 600);
        EXPECT_NEAR(l.Scale, c.scale, 1e-9) << c.name;
        EXPECT_NEAR(l.BoardLeft, c.boardLeft, 1e-9) << c.name;
        EXPECT_NEAR(l.BoardTop, c.boardTop, 1e-9) << c.name;
        EXPECT_NEAR(l.VialWidth, c.vialWidth, 1e-9) << c.name;
        EXPECT_NEAR(l.VialTop, c.vialTop, 1e-9) << c.name;
        EXPECT_NEAR(l.DrawerWidth, c.drawerWidth, 1e-9) << c.name;
        EXPECT_NEAR(l.DrawerHeight, c.drawerHeight, 1e-9) << c.name;
    }
}

TEST(LayoutFor, DerivedFieldsAt1280x720) {
    const GameLayout l = LayoutFor(1280, 720, 300, 600);
    // The board is 374 units wide: a border of 47, seven cells of 40 and another 47. One unit is
    // about 1.87 pixels here.
    const double s = 700.0 / 374;
    EXPECT_NEAR(l.CellSize, 74.866310160427808, 1e-9);
    EXPECT_NEAR(l.BoardSize, 700, 1e-9);
    EXPECT_NEAR(l.CellsLeft, 290 + 47 * s, 1e-9);
    EXPECT_NEAR(l.CellsTop, 10 + 47 * s, 1e-9);
    EXPECT_NEAR(l.VialLeft, 1000, 1e-9);
    EXPECT_NEAR(l.VialHeight, 360, 1e-9);
    EXPECT_NEAR(l.VialTokenSize, 29.7, 1e-9);
    // The middle of the vial is 1000 + 270 / 2 = 1135. Half a cell is taken off because the entry
    // point is the left edge of a cell-sized token, and the next line puts it one cell above the
    // mouth at 266.
    EXPECT_NEAR(l.VialEntryX, 1135 - 40 * s / 2, 1e-9);
    EXPECT_NEAR(l.VialEntryY, 266 - 40 * s, 1e-9);
    EXPECT_NEAR(l.DrawerLeft, 5, 1e-9);
    EXPECT_NEAR(l.DrawerTop, 80, 1e-9);
    EXPECT_NEAR(l.ComingLeft, 290 + 108 * s, 1e-9);
    EXPECT_NEAR(l.ComingTop, 10 + 330 * s, 1e-9);
}

TEST(LayoutFor, MissingDrawerPictureGivesNoHeight) {
    // A picture of 0 x 0 has no proportion, as 0 / 0 is not a number. The height must come out as
    // 0, which puts the top at half the window, 360.
    const GameLayout l = LayoutFor(1280, 720, 0, 0);
    EXPECT_EQ(l.DrawerHeight, 0);
    EXPECT_NEAR(l.DrawerTop, 360, 1e-9);
}

TEST(CellAt, RoundsTowardsMinusInfinity) {
    // Cells of 40 pixels from (100, 50). Inputs: a point. Expected: column and row.
    GameLayout l{};
    l.CellsLeft = 100;
    l.CellsTop = 50;
    l.CellSize = 40;
    // Point (190, 95) is 2.25 cells across and 1.125 down, so rounding down and adding 1 gives (3,
    // 2). Point 99 is -0.025 cells across and must give column 0; cutting off the fraction would
    // give column 1. The far point shows a limit of 1000 cells either way before the 1 is added.
    const struct {
        const char* name;
        double x, y;
        int column, row;
    } cases[] = {
        {"top-left cell's corner", 100, 50, 1, 1},
        {"inside cell (3, 2)", 190, 95, 3, 2},
        {"bottom-right cell", 379.9, 329.9, 7, 7},
        {"right of the cells", 380, 100, 8, 2},
        {"less than a cell left of the cells", 99, 60, 0, 1},
        {"less than a cell above the cells", 120, 30, 1, 0},
        {"far away", -1e9, 1e9, -999, 1001},
    };
    for (const auto& c : cases) {
        const CellPos cell = CellAt(l, c.x, c.y);
        EXPECT_EQ(cell.column, c.column) << c.name;
        EXPECT_EQ(cell.row, c.row) << c.name;
    }
    // Before the first game frame there is no layout: a click then finds no cell.
    const CellPos none = CellAt(GameLayout{}, 100, 100);
    // With a cell size of 0 there is nothing to divide by. Column 0 and row 0 lie off the board,
    // whose cells count from 1.
    EXPECT_EQ(none.column, 0);
    EXPECT_EQ(none.row, 0);
}
