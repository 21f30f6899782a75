// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The token and icon sheets are loaded at the sides the displays need: a table of displays, the largest of
// several, a default for a display nobody can ask; and a whole game at 3840 x 2160 on a display of that size
// drawn from sheets at least as large as its tiles are shown.
#include "app/program.h"
#include "app/sheet_sides.h"
#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/runtime_headless.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/screen_visits.h"
#include "ui/assets.h"
#include "ui/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

TEST(SheetSides, EachDisplayGetsTheLargestSideItsFullScreenWindowShowsRoundedUp) {
    // A cell of the board is 40 / 374 of the board's side (the height less 20 pixels in a landscape window),
    // the help's tokens min(width / 15, height / 8), an icon 64 pixels at 1024 x 576.
    const struct {
        const char* name;
        int width, height, tokens, icons;
    } cases[] = {
        {"640 x 360: help tokens 42.7, icons 40", 640, 360, 64, 64},
        {"1280 x 720: help tokens 85.3, icons 80", 1280, 720, 96, 96},
        {"1920 x 1080: help tokens 128, icons 120", 1920, 1080, 128, 128},
        {"2560 x 1440: help tokens 170.7, icons 160", 2560, 1440, 192, 160},
        {"3840 x 2160: help tokens 256, cells 228.9, icons 240", 3840, 2160, 256, 256},
        {"1080 x 1920 (portrait): the board across the width, cells 111.2, icons 67.5", 1080, 1920, 128, 96},
        {"7680 x 4320: more than the files hold, which are never enlarged", 7680, 4320, 512, 480},
    };
    for (const auto& c : cases) {
        const SheetSides sides = SheetSidesForWindow(c.width, c.height);
        EXPECT_EQ(sides.tokens, c.tokens) << c.name;
        EXPECT_EQ(sides.icons, c.icons) << c.name;
    }
}

TEST(SheetSides, SeveralDisplaysTakeTheLargestNeedAndNoneTakesTheDefault) {
    const SheetSides two = SheetSidesForDisplays({{1280, 720}, {3840, 2160}, {1080, 1920}});
    EXPECT_EQ(two.tokens, 256);
    EXPECT_EQ(two.icons, 256);
    const SheetSides none = SheetSidesForDisplays({});
    const SheetSides unknown = SheetSidesForWindow(UnknownDisplay.width, UnknownDisplay.height);
    EXPECT_EQ(none.tokens, unknown.tokens);
    EXPECT_EQ(none.icons, unknown.icons);
    EXPECT_EQ(none.tokens, 128);
}

TEST(SheetSides, AGameAt3840x2160OnSuchADisplayIsDrawnFromTilesAtLeastAsLargeAsShown) {
    // Inputs: the program started headless in a 3840 x 2160 window on a display of that size, a game on the
    // screen. Expected: the sheets hold tiles of 256 pixels, and every token and icon the frame put is drawn
    // at most that large (a cell at 229, an icon at 240), so none is blown up.
    EnterScratchGameFolder();
    HarnessBegin(3840, 2160);
    RtUseHeadlessDisplay(3840, 2160);
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(TileSide(Bitmaps.tokens), 256);
    EXPECT_EQ(TileSide(Bitmaps.tokensLit), 256);
    EXPECT_EQ(TileSide(Bitmaps.musicIcon), 256);
    EXPECT_EQ(TileSide(Bitmaps.soundIcon), 256);
    const auto& visits = AllScreenVisits();
    const auto game = std::find_if(visits.begin(), visits.end(),
                                   [](const ScreenVisit& v) { return v.name == std::string("game"); });
    ASSERT_NE(game, visits.end());
    const ScreenShot shot = game->visit("");
    ASSERT_TRUE(shot.taken);
    int icons = 0;
    double largestToken = 0;
    for (const D2PictureBox& box : shot.pictures) {
        const bool token = box.bitmap == Bitmaps.tokens || box.bitmap == Bitmaps.tokensLit;
        const bool icon = box.bitmap == Bitmaps.musicIcon || box.bitmap == Bitmaps.soundIcon;
        if (!token && !icon) continue;
        const double shown = std::max(box.right - box.left, box.bottom - box.top);
        EXPECT_LE(shown, TileSide(box.bitmap)) << (token ? "a token" : "an icon") << " blown up";
        if (token) largestToken = std::max(largestToken, shown);
        if (icon) {
            icons += 1;
            EXPECT_GT(shown, 200) << "an icon at a 4K window's size";
        }
    }
    EXPECT_GT(largestToken, 200) << "the board's tokens at a 4K window's size";
    EXPECT_EQ(icons, 2);
}
