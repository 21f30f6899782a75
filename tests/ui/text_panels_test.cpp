// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Nine-slice geometry and the text helpers' handling of empty and blank texts.
#include "ui/text_panels.h"

#include "platform/runtime.h"
#include "platform/text.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace {

// Checks how a panel's rectangle is cut into nine pieces and how the text helpers measure odd
// texts. The slice tests are pure arithmetic: they call NineSlicePieces on rectangles whose right
// and bottom edges are inclusive and compare places on the screen and in the bitmap. The text
// tests share one harness window and set the font before each measurement test.
struct SliceCase {
    const char* name;
    double x1, y1, x2, y2, s;
    int pieces;
    double innerW, innerH;  // size of the centre piece when there are nine
};

TEST(NineSlice, PieceCountFollowsTheRectangleAgainstTwoCorners) {
    // Edges are inclusive, so 0 to 15 is 16 pixels, just two corners of 8 with nothing between
    // them: one piece. From 0 to 16 is 17 pixels, which leaves a centre 1 wide, and 0 to 40 leaves
    // 41 - 16 = 25.
    const SliceCase cases[] = {
        {"exactly 2s wide", 0, 0, 15, 40, 8, 1, 0, 0},
        {"exactly 2s high", 0, 0, 40, 15, 8, 1, 0, 0},
        {"2s + 1 wide", 0, 0, 16, 40, 8, 9, 1, 25},
        {"2s + 1 high", 0, 0, 40, 16, 8, 9, 25, 1},
        {"wide but low", 10, 10, 200, 20, 6, 1, 0, 0},
        {"narrow but tall", 10, 10, 20, 200, 6, 1, 0, 0},
        {"roomy", 100, 50, 299, 149, 32, 9, 136, 36},
    };
    for (const SliceCase& c : cases) {
        NineSlicePiece pieces[9];
        int count = NineSlicePieces(c.x1, c.y1, c.x2, c.y2, c.s, pieces);
        // The count tells which entries of the array were filled, so the test stops here if it is
        // wrong.
        ASSERT_EQ(count, c.pieces) << c.name;
        if (count == 1) {
            EXPECT_EQ(pieces[0].w, c.x2 + 1 - c.x1) << c.name;
            EXPECT_EQ(pieces[0].h, c.y2 + 1 - c.y1) << c.name;
            EXPECT_EQ(pieces[0].sw, 0) << c.name << ": the whole bitmap is stretched";
        } else {
            // The centre comes last in the order of the pieces. Its source starts one cell in, at
            // 32, whatever the corner size on the screen.
            const NineSlicePiece& centre = pieces[8];
            EXPECT_EQ(centre.w, c.innerW) << c.name;
            EXPECT_EQ(centre.h, c.innerH) << c.name;
            EXPECT_EQ(centre.x, c.x1 + c.s) << c.name;
            EXPECT_EQ(centre.sx, 32) << c.name;
            EXPECT_EQ(centre.sy, 32) << c.name;
        }
    }
}

TEST(NineSlice, CornersAndEdgesTouchWithoutGapsOrOverlap) {
    NineSlicePiece p[9];
    // The rectangle is 100 by 60, so corners of 16 leave 68 by 28 in the middle. The right column
    // starts at 110 - 16 = 94 and the bottom row at 80 - 16 = 64.
    ASSERT_EQ(NineSlicePieces(10, 20, 109, 79, 16, p), 9);
    // Order: four corners (top-left, top-right, bottom-right, bottom-left), top and bottom edges, left and
    // right edges, centre.
    const double expected[9][6] = {
        {10, 20, 16, 16, 0, 0},   {94, 20, 16, 16, 64, 0},  {94, 64, 16, 16, 64, 64},
        {10, 64, 16, 16, 0, 64},  {26, 20, 68, 16, 32, 0},  {26, 64, 68, 16, 32, 64},
        {10, 36, 16, 28, 0, 32},  {94, 36, 16, 28, 64, 32}, {26, 36, 68, 28, 32, 32},
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(p[i].x, expected[i][0]) << "piece " << i;
        EXPECT_EQ(p[i].y, expected[i][1]) << "piece " << i;
        EXPECT_EQ(p[i].w, expected[i][2]) << "piece " << i;
        EXPECT_EQ(p[i].h, expected[i][3]) << "piece " << i;
        EXPECT_EQ(p[i].sx, expected[i][4]) << "piece " << i;
        EXPECT_EQ(p[i].sy, expected[i][5]) << "piece " << i;
        // Edges and centre also take a source 32 wide, so 68 pixels on the screen are stretched
        // from 32.
        EXPECT_EQ(p[i].sw, 32) << "piece " << i;
    }
}

TEST(NineSlice, LargerCellsTakeTheirSourcePiecesAThirdOfTheBitmapApart) {
    // Inputs: the rectangle above from a 192 x 192 bitmap (cells of 64). Expected: the same places on the
    // screen, the source cells at 0, 64 and 128, each 64 square.
    NineSlicePiece p[9];
    ASSERT_EQ(NineSlicePieces(10, 20, 109, 79, 16, p, 64), 9);
    // Each row holds x, y, sx and sy. The first two match the test above, as the cell size must
    // not move anything on the screen.
    const double expected[9][4] = {{10, 20, 0, 0},  {94, 20, 128, 0},  {94, 64, 128, 128}, {10, 64, 0, 128},
                                   {26, 20, 64, 0}, {26, 64, 64, 128}, {10, 36, 0, 64},    {94, 36, 128, 64},
                                   {26, 36, 64, 64}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(p[i].x, expected[i][0]) << "piece " << i;
        EXPECT_EQ(p[i].y, expected[i][1]) << "piece " << i;
        EXPECT_EQ(p[i].sx, expected[i][2]) << "piece " << i;
        EXPECT_EQ(p[i].sy, expected[i][3]) << "piece " << i;
        EXPECT_EQ(p[i].sw, 64) << "piece " << i;
        EXPECT_EQ(p[i].sh, 64) << "piece " << i;
    }
}

class TextHelpers : public ::testing::Test {
  protected:
    // Runs once for the whole suite, since the tests only measure and can share a window.
    static void SetUpTestSuite() {
        HarnessBegin(640, 480);
        ASSERT_TRUE(RtOpenWindow("Glimmerflask"));
    }
    void SetUp() override { D2SetFont(D2Font("arial", 20, 400, false, 5)); }
};

TEST_F(TextHelpers, EmptyTextMeasuresAsOneSpaceAndOneLine) {
    // Starting at zero makes a measurement that sets nothing fail the checks for more than zero.
    double emptyW = 0, emptyH = 0, spaceW = 0, spaceH = 0, lineW = 0, lineH = 0;
    MeasureText("", emptyW, emptyH);
    MeasureText(" ", spaceW, spaceH);
    MeasureText("Quit", lineW, lineH);
    EXPECT_GT(emptyW, 0);
    EXPECT_EQ(emptyW, spaceW);
    EXPECT_GT(emptyH, 0);
    // An empty text keeps the full height of a line, so it takes the same room as "Quit".
    EXPECT_EQ(emptyH, lineH);
}

TEST_F(TextHelpers, TrailingAndLeadingSpacesCountInTheWidth) {
    double plainW = 0, h = 0, paddedW = 0, spaceW = 0;
    MeasureText("Ok", plainW, h);
    MeasureText(" Ok ", paddedW, h);
    MeasureText(" ", spaceW, h);
    // The sum may differ by up to one pixel, as widths measured apart need not add up exactly.
    EXPECT_NEAR(paddedW, plainW + 2 * spaceW, 1.0);
}

} // namespace
