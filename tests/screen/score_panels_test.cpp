// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/score_panels.h"

#include <gtest/gtest.h>

TEST(ScorePopupLook, RisesFadesAndExpiresAfterTwoSeconds) {
    // A label added at (300, 200) at clock 10, measured 60 x 40. Inputs: the clock. Expected: alive, corner,
    // shadow and label alphas.
    const ScorePopup popup{25, 300, 200, 10};
    const struct {
        double now;
        bool alive;
        double x, y;
        int shadow, label;
    } cases[] = {
        {10, true, 270, 180, 101, 255},
        {11, true, 270, 155, 51, 128},      // one second: 25 pixels higher, half faded
        {11.999, true, 270, 130.025, 1, 1}, // never an alpha of 0, which would draw opaque
        {12, false, 0, 0, 0, 0},
        {15, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PopupLook look = ScorePopupLook(popup, c.now, 60, 40);
        EXPECT_EQ(look.alive, c.alive) << c.now;
        if (!c.alive) continue;
        EXPECT_NEAR(look.x, c.x, 1e-9) << c.now;
        EXPECT_NEAR(look.y, c.y, 1e-9) << c.now;
        EXPECT_EQ(look.shadowAlpha, c.shadow) << c.now;
        EXPECT_EQ(look.labelAlpha, c.label) << c.now;
    }
}

TEST(ScorePanel, ReadsScoreAndSitsInTheBoardsTopBand) {
    EXPECT_EQ(ScorePanelText(0), "SCORE 0");
    EXPECT_EQ(ScorePanelText(1025), "SCORE 1025");
    EXPECT_EQ(ScorePanelText(2147483647), "SCORE 2147483647");
    // Board units of 2 pixels from a board top at 10: a 40-pixel line centred 52 pixels down, in a 60 font.
    GameLayout layout{};
    layout.Scale = 2;
    layout.BoardTop = 10;
    EXPECT_DOUBLE_EQ(ScorePanelFontSize(layout), 60);
    EXPECT_DOUBLE_EQ(ScorePanelTop(layout, 40), 10 + 52 - 20);
}
