// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board hides the backdrop wherever the game says it does: under BoardCover, outside its opening, the
// board picture is opaque at every window size, so the sky left out there can never show.
#include "platform/draw.h"
#include "platform/frame_probe.h"
#include "platform/runtime.h"
#include "rules/records.h"
#include "screen/board_draw.h"
#include "screen/layout.h"
#include "support/harness.h"
#include "support/started_program.h"
#include "ui/assets.h"

#include <gtest/gtest.h>

namespace {

// Draws the board picture alone over two different grounds and compares the frames pixel by pixel:
// where both agree, the ground is hidden. The tests share the program's Layout and Bitmaps, so the
// first ends by setting the window back to 1280 x 720, and the second computes the layout anew and
// puts the board bitmap back.
class BoardCoverTest : public StartedProgram {};

FramePixels BoardOver(std::uint32_t ground) {
    D2BeginFrame(D2WindowTarget, ground);
    DrawBoardPicture();
    D2EndFrame();
    return ReadFrame();
}

TEST_F(BoardCoverTest, TheBoardIsOpaqueUnderItsCoverOutsideTheOpening) {
    struct Size {
        int width, height;
    };
    for (const Size size :
         {Size{1280, 720}, Size{600, 900}, Size{1001, 567}, Size{1920, 1080}, Size{200, 150}}) {
        HarnessResize(size.width, size.height);
        RtPumpEvents();
        ComputeLayout();
        const BackdropCover cover = BoardCover(Layout);
        // The grounds differ in two channels, so a half transparent pixel keeps about 128 of red
        // in one frame and of green in the other.
        const FramePixels onRed = BoardOver(0xFF0000), onGreen = BoardOver(0x00FF00);
        // The loops use this width as the row stride, so another width would pair the wrong
        // pixels.
        ASSERT_EQ(onRed.width, size.width);
        long inside = 0, showingThrough = 0, openingShowsGround = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                // A pixel belongs where its centre lies: with an edge at 10.3, pixel 9 (9.5) is
                // left of it and pixel 10 (10.5) right.
                const double px = x + 0.5, py = y + 0.5;
                const bool inCover =
                    px > cover.left && px < cover.right && py > cover.top && py < cover.bottom;
                const bool inOpening = px > cover.openingLeft && px < cover.openingRight &&
                                       py > cover.openingTop && py < cover.openingBottom;
                const bool same = onRed.argb[std::size_t(y) * size.width + x] ==
                                  onGreen.argb[std::size_t(y) * size.width + x];
                if (inOpening) openingShowsGround += !same;
                if (!inCover || inOpening) continue;
                ++inside;
                showingThrough += !same;
            }
        // Guards against an empty cover, which would pass the next check untested: at 1280 x 720
        // more than 184320 pixels must count.
        EXPECT_GT(inside, long(size.width) * size.height / 5) << size.width << " x " << size.height;
        EXPECT_EQ(showingThrough, 0) << size.width << " x " << size.height;
        // Also proves that the comparison can see a ground at all.
        EXPECT_GT(openingShowsGround, 0) << size.width << " x " << size.height << ": the coming row's window";
    }
    HarnessResize(1280, 720);
    RtPumpEvents();
}

TEST_F(BoardCoverTest, AMissingBoardPictureCoversNothing) {
    ComputeLayout();
    const D2BitmapId board = Bitmaps.board;
    Bitmaps.board = 0;
    const BackdropCover cover = BoardCover(Layout);
    Bitmaps.board = board;
    // An empty cover has its right edge at or before its left, so no pixel can lie inside it.
    EXPECT_LE(cover.right, cover.left);
    EXPECT_GT(BoardCover(Layout).right, BoardCover(Layout).left) << "with the picture, the board covers";
}

} // namespace
