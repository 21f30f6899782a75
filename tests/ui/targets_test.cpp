// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The targets a click chooses: strict edges, the target under the click's own position whatever the last
// frame's hover was, the audio icons, and board cells chosen while tokens slide.
#include "ui/targets.h"

#include "audio/music.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "ui/audio_toggles.h"
#include "ui/events.h"
#include "ui/input.h"

#include <gtest/gtest.h>

namespace {

TEST(Targets, APointIsOverABoxOnlyStrictlyInside) {
    // Inputs: a point and the boxes (10, 20)-(50, 40) and (60, 20)-(90, 40). Expected: the box under it.
    const std::vector<TargetBox> boxes = {{10, 20, 50, 40}, {60, 20, 90, 40}};
    const struct {
        const char* name;
        double x, y;
        int box;
    } cases[] = {
        {"inside the first", 30, 30, 1}, {"inside the second", 61, 39, 2},
        {"on the left edge", 10, 30, 0}, {"on the right edge", 50, 30, 0},
        {"on the top edge", 30, 20, 0},  {"on the bottom edge", 30, 40, 0},
        {"between the two", 55, 30, 0},  {"just inside a corner", 10.01, 20.01, 1},
        {"far away", -100, 500, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(BoxAt(boxes, c.x, c.y), c.box) << c.name;
    EXPECT_EQ(BoxAt({}, 30, 30), 0);
}

TEST(Targets, AClickChoosesTheItemUnderItselfNotTheOneHoveredLast) {
    ScreenMode = ModeMenu;
    MenuItemBoxes = {{100, 10, 300, 60}, {100, 70, 300, 120}, {100, 130, 300, 180}};
    MenuHover = 3; // the last frame saw the mouse on item 3
    MenuChoice = 0;
    Win_1_MouseDown(1, 0, 50, 150); // beside every item: nothing
    EXPECT_EQ(MenuChoice, 0);
    Win_1_MouseDown(1, 0, 200, 20);
    EXPECT_EQ(MenuChoice, 1);
    Win_1_MouseDown(1, 0, 200, 100); // a later click of the same pump step: the first choice stands
    EXPECT_EQ(MenuChoice, 1);
    MenuItemBoxes.clear();
    ScreenMode = ModeGame;
}

TEST(Targets, ConfirmButtonsAndOkButtonsTakeOnlyClicksOnThem) {
    ScreenMode = ModeConfirm;
    ConfirmButtonBoxes = {{500, 300, 560, 340}, {570, 300, 620, 340}};
    ConfirmChoice = 0;
    Win_1_MouseDown(1, 0, 565, 320); // between the buttons: dropped
    EXPECT_EQ(ConfirmChoice, 0);
    Win_1_MouseDown(1, 0, 560, 320); // on an edge
    EXPECT_EQ(ConfirmChoice, 0);
    Win_1_MouseDown(1, 0, 600, 320);
    EXPECT_EQ(ConfirmChoice, 2);
    Win_1_MouseDown(1, 0, 520, 320);
    EXPECT_EQ(ConfirmChoice, 2) << "the first choice stands";
    ConfirmButtonBoxes.clear();

    // The OK buttons: a click on one counts whatever the last frame's hover said, a click beside it does not.
    const struct {
        int mode;
        TargetBox* box;
        bool *hover, *clicked;
    } buttons[] = {{ModeNameEntry, &NameOkBox, &NameOkHover, &NameOkClicked},
                   {ModeScoreTable, &ScoreOkBox, &ScoreOkHover, &ScoreOkClicked}};
    for (const auto& b : buttons) {
        ScreenMode = b.mode;
        *b.box = {576, 400, 704, 528};
        *b.hover = true; // the mouse rested on the button in the last frame
        *b.clicked = false;
        Win_1_MouseDown(1, 0, 100, 100);
        Win_1_MouseDown(1, 0, 704, 450); // on its right edge
        EXPECT_FALSE(*b.clicked) << b.mode;
        *b.hover = false; // and now beside it
        Win_1_MouseDown(1, 0, 640, 450);
        EXPECT_TRUE(*b.clicked) << b.mode;
        *b.box = {};
    }
    ScreenMode = ModeGame;
}

class AudioIcons : public ::testing::Test {
  protected:
    void SetUp() override {
        RtUseHeadless(1024, 768);
        MusicOn = SoundOn = true;
    }
};

TEST_F(AudioIcons, BoxesFollowTheWidthAndEdgesAreNotOnThem) {
    // 1024 wide: 64-pixel icons, music at (955, 699)-(1019, 763), sound 69 pixels to its left.
    const struct {
        const char* name;
        double x, y;
        int icon;
    } cases[] = {
        {"music's middle", 987, 731, MusicIcon},
        {"sound's middle", 918, 731, SoundIcon},
        {"music's left edge", 955, 731, 0},
        {"music's bottom edge", 987, 763, 0},
        {"between the two", 952, 731, 0},
        {"just inside music's corner", 955.5, 699.5, MusicIcon},
        {"above both", 987, 690, 0},
        {"sound's right edge", 950, 731, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AudioIconAt(c.x, c.y), c.icon) << c.name;
    // Half as wide: 32-pixel icons, whatever the height.
    RtUseHeadless(512, 2000);
    EXPECT_EQ(AudioIconAt(512 - 5 - 16, 2000 - 5 - 16), MusicIcon);
    EXPECT_EQ(AudioIconAt(512 - 5 - 33, 2000 - 5 - 16), 0);
    EXPECT_EQ(AudioIconAt(512 - 5 - 32 - 5 - 16, 2000 - 5 - 16), SoundIcon);
}

TEST_F(AudioIcons, OnlyAClickOnAnIconSwitchesIt) {
    ScreenMode = ModeMenu;
    Win_1_MouseDown(1, 0, 500, 300); // elsewhere
    EXPECT_TRUE(MusicOn && SoundOn);
    Win_1_MouseDown(1, 0, 987, 731);
    EXPECT_FALSE(MusicOn);
    EXPECT_TRUE(SoundOn);
    Win_1_MouseDown(1, 0, 918, 731);
    EXPECT_FALSE(SoundOn);
    Win_1_MouseDown(1, 0, 987, 731);
    EXPECT_TRUE(MusicOn);
    // Every game frame shows the icons, wherever the pointer was before.
    for (int mode : {ModeGame, ModeBroken, ModeDemo}) {
        ScreenMode = mode;
        const bool before = MusicOn;
        Win_1_MouseDown(1, 0, 987, 731);
        EXPECT_NE(MusicOn, before) << mode;
    }
    // The name entry, the table, the help and the box show no icons.
    for (int mode : {ModeNameEntry, ModeScoreTable, ModeConfirm, ModeHelp}) {
        ScreenMode = mode;
        Win_1_MouseDown(1, 0, 918, 731);
        EXPECT_FALSE(SoundOn) << mode;
    }
    ScreenMode = ModeGame;
}

TEST_F(AudioIcons, TheHintButtonLeftOfTheSoundIconAsksForAHintDuringAGameOnly) {
    // 1024 wide: the hint button is the 64-pixel square 69 pixels left of the sound icon.
    constexpr double hintX = 918 - 69, hintY = 731;
    EXPECT_TRUE(HintButtonAt(hintX, hintY));
    EXPECT_FALSE(HintButtonAt(918, hintY));
    EXPECT_EQ(AudioIconAt(hintX, hintY), 0);
    const TargetBox row = AudioIconsArea(1024, 768);
    EXPECT_LT(row.left, hintX - 32) << "the row's area holds the hint button";
    // Inputs: the screen clicked on the button. Expected: a hint asked for in the game only, the audio left
    // as it was.
    for (int mode : {ModeGame, ModeBroken, ModeDemo, ModeMenu}) {
        ScreenMode = mode;
        PendingActions.clear();
        Win_1_MouseDown(1, 0, hintX, hintY);
        const bool asked = PendingActions.size() == 1 && PendingActions[0].action == Action::Hint;
        EXPECT_EQ(asked, mode == ModeGame) << mode;
        EXPECT_TRUE(MusicOn && SoundOn) << mode;
    }
    PendingActions.clear();
    ScreenMode = ModeGame;
}

// The empty cell at (4, 4); no two equal tokens side by side, and none of the moves below makes a block.
void DealStillBoard() {
    for (int row = 1; row <= 7; ++row)
        for (int column = 1; column <= 7; ++column) Board[column][row] = (column + 3 * row) % 10 + 1;
    EmptyCell = {4, 4};
    Board[4][4] = 0;
    SlidingCount = 0;
    for (auto& column : SlideDirection) column.fill(0);
    RemovalQueue.clear();
    RefillFlights.clear();
    DropChosenCells();
}

// Ends every slide, as the board drawing does once a quarter second has passed.
void EndSlides() {
    for (auto& column : SlideDirection) column.fill(0);
    SlidingCount = 0;
}

TEST(ChosenCells, ACellChosenWhileTokensSlideMovesWhenTheyRest) {
    DealStillBoard();
    ChooseCell({5, 4}); // the board is still: it moves at once
    EXPECT_EQ(EmptyCell.column, 5);
    EXPECT_GT(SlidingCount, 0);
    ChooseCell({5, 2}); // while the token slides: it waits
    ChooseCell({2, 2}); // and this one after it, in the order chosen
    EXPECT_EQ(EmptyCell.column, 5);
    TakeChosenCells();
    EXPECT_EQ(EmptyCell.row, 4) << "still sliding";
    EndSlides();
    TakeChosenCells();
    EXPECT_EQ(EmptyCell.column, 5);
    EXPECT_EQ(EmptyCell.row, 2);
    EndSlides();
    TakeChosenCells();
    EXPECT_EQ(EmptyCell.column, 2);
    EXPECT_EQ(EmptyCell.row, 2);
}

TEST(ChosenCells, TheRulesOfTheMomentDecideAndRefusedCellsAreDropped) {
    DealStillBoard();
    ChooseCell({5, 4});
    ChooseCell({1, 1}); // no move once the first has been made: dropped when its turn comes
    ChooseCell({5, 3});
    EndSlides();
    RemovalQueue.push_back({1, 7}); // a removed cell now waits for its refill: refused too
    TakeChosenCells();
    EXPECT_EQ(EmptyCell.column, 5);
    EXPECT_EQ(EmptyCell.row, 4);
    RemovalQueue.clear();
    TakeChosenCells();
    EXPECT_EQ(EmptyCell.row, 4) << "refused cells do not come back";
    ChooseCell({8, 4}); // off the board
    EXPECT_EQ(EmptyCell.column, 5);
    ChooseCell({5, 1});
    EXPECT_EQ(EmptyCell.row, 1);
    ChooseCell({5, 4});
    DropChosenCells();
    EndSlides();
    TakeChosenCells();
    EXPECT_EQ(EmptyCell.row, 1) << "dropped";
}

} // namespace
