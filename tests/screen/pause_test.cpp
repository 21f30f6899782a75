// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pause, through the headless harness and its virtual clock: the game clock stands still (a flight stays in
// the air across a minute, the game-over wait does not run out), the board, the coming row and the vial are
// hidden under the panel, the loss of focus pauses a game but not the demonstration, and the click that ends
// a pause plays no cell.
#include "app/program.h"
#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"
#include "rules/vial.h"
#include "screen/game_loop.h"
#include "screen/layout.h"
#include "screen/pause.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/game_clock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int StepsPerSecond = 60;
// This is 150 seconds of virtual time. The longest script, the game-over wait, needs about 2 + 40
// + 28 = 70 seconds.
constexpr long StepCap = 60 * 150;
const std::vector<std::string> LeaveButtons = {"Yes", "no"};
const std::string LeaveQuestion = "Leave the game ?";

// Looks for the bitmap among the pictures recorded for the last frame, where one hit is enough. It
// tells whether a picture was drawn, not whether another covers it, so "hidden" in these tests
// means not drawn at all.
bool DrewPicture(D2BitmapId bitmap) {
    const auto& pictures = D2LastFramePictures();
    return std::any_of(pictures.begin(), pictures.end(), [&](const D2PictureBox& p) { return p.bitmap == bitmap; });
}

// Only the first half of leaving: the score is cleared before Escape is pressed, and the script
// must then wait for ModeConfirm and answer the question.
ScriptStep LeaveTheGame() {
    return Do([] {
        GameScore = 0;
        HarnessKey(KeyEscape);
    });
}

class Pause : public ::testing::Test {
  protected:
    void SetUp() override {
        EnterScratchGameFolder();
        HarnessBegin(1280, 720);
        HarnessReset();
        RtSetStepLimit(StepCap);
        // The window size and the step limit are set before start-up. A failed assertion in SetUp
        // keeps the test's body from running.
        ASSERT_TRUE(StartUp());
    }
};

TEST_F(Pause, AFlightStaysWhereItWasAcrossAMinutesPauseUnderThePanel) {
    // The values of -1 stand for "not measured". If the script stopped early, the check of
    // ageBefore against 1 would fail.
    double ageBefore = -1, ageDuring = -1, ageAfter = -1;
    bool panelShown = false, gameHidden = false, vialEmptyAfter = false;
    // Valid only while a flight is in the air, since front() of an empty vector is undefined. The
    // script therefore waits for a flight before the first call.
    const auto flightAge = [] { return GameClock() - VialFlights.front().start; };
    // The steps run inside PlayGame, so the locals they capture by reference have to live until it
    // returns.
    RunScript({WaitSteps(3), Do([] { SetBoardRows(OneMoveBlock); }), WaitSteps(2), Do([] { ClickCell(5, 4); }),
               [] { return !VialFlights.empty(); }, WaitSteps(StepsPerSecond), Do([&] {
                   // Measured before the key is pressed, in the same step, so no time of the pause
                   // gets into it.
                   ageBefore = flightAge();
                   HarnessKey(KeyP);
               }),
               WaitForMode(ModePaused), WaitSteps(2), Do([&] {
                   // Two steps after the change of mode, the last recorded frame is one drawn in
                   // the pause.
                   panelShown = DrewPicture(Bitmaps.pause);
                   gameHidden = !DrewPicture(Bitmaps.tokens) && !DrewPicture(Bitmaps.board) &&
                                !DrewPicture(Bitmaps.vial) && !DrewPicture(Bitmaps.vialBack);
               }),
               WaitSteps(60 * StepsPerSecond), Do([&] {
                   // After 3600 paused steps a running clock would put the age near 61 seconds
                   // instead of 1.
                   ageDuring = flightAge();
                   HarnessKey(KeySpace);
               }),
               WaitForMode(ModeGame), Do([&] {
                   ageAfter = flightAge();
                   vialEmptyAfter = VialCount == 0;
               }),
               [] { return VialCount == 3; }, LeaveTheGame(), WaitForMode(ModeConfirm),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(gameHidden) << "the board, the coming row and the vial lie under the panel";
    EXPECT_NEAR(ageBefore, 1, 0.05);
    // The tolerance of 2.5 steps, about 0.04 seconds, leaves room for the steps around the key
    // press but not for a clock that runs on.
    EXPECT_NEAR(ageDuring, ageBefore, 2.5 / StepsPerSecond) << "the clock stood still";
    EXPECT_NEAR(ageAfter, ageBefore, 3.5 / StepsPerSecond);
    EXPECT_TRUE(vialEmptyAfter) << "the flight was still in the air";
}

TEST_F(Pause, TheGameOverWaitDoesNotRunOutWhilePaused) {
    double brokenFor = -1;
    bool stillBroken = false;
    long stepAtGoOn = 0, stepAtEnd = 0;
    RunScript({WaitSteps(3), Do([] {
                   // The vial is filled to its capacity first, so the tokens of the block made
                   // next find no room and the game breaks.
                   for (int i = 1; i <= VialCapacity; ++i) AddVialToken(Layout.VialLeft, Layout.VialTop, 1);
                   MakeABlock();
               }),
               WaitForMode(ModeBroken), WaitSteps(2 * StepsPerSecond), Do([] { HarnessKey(KeyPause); }),
               WaitForMode(ModePaused), WaitSteps(40 * StepsPerSecond), Do([] { HarnessClick(640, 360); }),
               WaitForMode(ModeBroken), Do([&] {
                   stillBroken = true;
                   // Both times are on the game clock. Had it run during the 40 seconds of pause,
                   // this would be about 42 and the wait already over.
                   brokenFor = GameClock() - BreakTime;
                   stepAtGoOn = HarnessStep();
                   GameScore = 0;
               })});
    PlayGame();
    // No step of the script ends this game: PlayGame returns when the wait has run out. The rest
    // is measured in harness steps, which do not depend on the game clock under test.
    stepAtEnd = HarnessStep();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(stillBroken) << "the pause key did not end the broken game, nor did the wait run out";
    EXPECT_NEAR(brokenFor, 2, 0.1);
    // The rest of the wait, 28 seconds, runs once the pause is over.
    EXPECT_NEAR(double(stepAtEnd - stepAtGoOn) / StepsPerSecond, GameOverWaitSeconds - 2, 0.2);
}

TEST_F(Pause, LosingTheFocusPausesAndTheClickThatGoesOnPlaysNoCell) {
    bool pausedByFocus = false;
    CellPos emptyAfterGoOn{}, emptyAfterNextClick{};
    // The click that ends the pause falls on cell (5, 4), the same cell that is clicked later as a
    // real move. Had it reached the board, the empty cell would have gone from (4, 4) to (5, 4),
    // and the 30 steps give such a move time to show.
    RunScript({WaitSteps(3), Do([] { SetBoardRows(OneMoveBlock); }), WaitSteps(2), Do([] { HarnessFocus(false); }),
               WaitSteps(2), Do([&] { pausedByFocus = ScreenMode == ModePaused; }), Do([] { ClickCell(5, 4); }),
               WaitForMode(ModeGame), WaitSteps(30), Do([&] { emptyAfterGoOn = EmptyCell; }),
               Do([] { ClickCell(5, 4); }), WaitSteps(3), Do([&] { emptyAfterNextClick = EmptyCell; }),
               LeaveTheGame(), WaitForMode(ModeConfirm), ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(pausedByFocus);
    EXPECT_EQ(emptyAfterGoOn.column, 4) << "the click that ended the pause moved nothing";
    EXPECT_EQ(emptyAfterGoOn.row, 4);
    EXPECT_EQ(emptyAfterNextClick.column, 5) << "the next click plays";
}

TEST_F(Pause, TheDemonstrationPausesForItsKeyButNotForTheFocus) {
    bool demoAfterFocusLoss = false, pausedByKey = false;
    // The focus is not given back before the key is pressed, so the demonstration takes P without
    // it. The wait for ModeDemo before Escape makes sure that the key ends the demonstration and
    // not the pause.
    RunScript({WaitSteps(10), Do([] { HarnessFocus(false); }), WaitSteps(5),
               Do([&] { demoAfterFocusLoss = ScreenMode == ModeDemo; }), Do([] { HarnessKey(KeyP); }), WaitSteps(3),
               Do([&] { pausedByKey = ScreenMode == ModePaused; }), Do([] { HarnessKey(KeyEnter); }),
               WaitForMode(ModeDemo), Do([] { HarnessKey(KeyEscape); })});
    RunDemonstration();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(demoAfterFocusLoss);
    EXPECT_TRUE(pausedByKey);
}

// Works on computed boxes alone, so it needs neither the fixture nor a running game.
TEST(PausePanel, CoversTheBoardAndTheVial) {
    const GameLayout layout = LayoutFor(1280, 720, 300, 480);
    const PausePanelBox box = PausePanelFor(layout);
    EXPECT_LE(box.left, layout.BoardLeft);
    // Which of the two tops is higher depends on the window's shape, so the panel is held to the
    // smaller one.
    EXPECT_LE(box.top, std::min(layout.BoardTop, layout.VialTop));
    // The vial stands to the right of the board, so its right edge is the farthest the panel has
    // to reach.
    EXPECT_GE(box.right, layout.VialLeft + layout.VialWidth);
    EXPECT_GE(box.bottom, layout.BoardTop + layout.BoardSize);
}

} // namespace
