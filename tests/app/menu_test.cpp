// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu's items: strict hover edges, a click on an item, a click beside every item, the keyboard's
// cursor going round the items and choosing one, and the mouse taking the highlight back.
#include "app/menu.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/started_program.h"
#include "ui/events.h"
#include "ui/input.h"
#include "ui/targets.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> Items = {"Play", "Scores", "Demonstration", "Aide", "Quit"};

class Menu : public StartedProgram {};

// Horizontal extent of item k as the menu's last frame laid it out, centred in the window.
ScriptStep ItemSides(int k, double& left, double& right) {
    return Do([k, &left, &right] {
        left = MenuItemBoxes.at(std::size_t(k - 1)).left;
        right = MenuItemBoxes.at(std::size_t(k - 1)).right;
    });
}

// Moves the mouse down the middle of the window until the item is under it; the script then goes on.
ScriptStep FindRowOf(int item, double& rowY) {
    auto y = std::make_shared<double>(0);
    return [item, y, &rowY] {
        if (MenuHover == item) {
            rowY = *y;
            return true;
        }
        *y += 4;
        HarnessMouseMove(RtClientWidth() / 2.0, *y);
        return false;
    };
}

TEST_F(Menu, EdgesAreNotOverAnItemAndOnlyAClickOnAnItemChoosesIt) {
    double left = 0, right = 0, rowY = 0;
    int onLeft = -1, justInsideLeft = -1, onRight = -1, justInsideRight = -1;
    std::vector<ScriptStep> script = {WaitSteps(120), FindRowOf(3, rowY), ItemSides(3, left, right)};
    // The row is only known once found, so each probe reads it when it runs.
    script.push_back(Do([&] { HarnessMouseMove(left, rowY); }));
    script.push_back(WaitSteps(2));
    script.push_back(Do([&] { onLeft = MenuHover; }));
    script.push_back(Do([&] { HarnessMouseMove(left + 0.01, rowY); }));
    script.push_back(WaitSteps(2));
    script.push_back(Do([&] { justInsideLeft = MenuHover; }));
    script.push_back(Do([&] { HarnessMouseMove(right, rowY); }));
    script.push_back(WaitSteps(2));
    script.push_back(Do([&] { onRight = MenuHover; }));
    script.push_back(Do([&] { HarnessMouseMove(right - 0.01, rowY); }));
    script.push_back(WaitSteps(2));
    script.push_back(Do([&] { justInsideRight = MenuHover; }));
    // A click beside every item does nothing; a click on the item ends the menu with its number.
    bool openAfterMiss = false;
    // A click beside every item, then one on the item.
    script.push_back(Do([&] { HarnessMouseMove(left - 1, rowY); }));
    script.push_back(WaitSteps(2));
    script.push_back(Do([&] { HarnessClick(left - 1, rowY); }));
    script.push_back(WaitSteps(5));
    script.push_back(Do([&] { openAfterMiss = ScreenMode == ModeMenu && MenuChoice == 0; }));
    script.push_back(Do([&] { HarnessMouseMove(RtClientWidth() / 2.0, rowY); }));
    script.push_back(WaitSteps(2));
    script.push_back(Do([&] { HarnessClick(RtClientWidth() / 2.0, rowY); }));
    RunScript(script);
    EXPECT_EQ(RunMainMenu(Items), 3);
    EXPECT_TRUE(openAfterMiss);
    EXPECT_EQ(onLeft, 0);
    EXPECT_EQ(justInsideLeft, 3);
    EXPECT_EQ(onRight, 0);
    EXPECT_EQ(justInsideRight, 3);
}

TEST_F(Menu, AQuickClickChoosesTheItemUnderItNotTheOneTheMouseRestedOn) {
    // The mouse rests on "Demonstration"; one quick motion clicks "Play", and a second click of the same pump
    // step lands on "Quit": the first choice stands.
    double demonstrationY = 0, playY = 0, quitY = 0;
    RunScript({WaitSteps(120), FindRowOf(1, playY), FindRowOf(5, quitY), FindRowOf(3, demonstrationY),
               WaitSteps(10), Do([&] {
                   HarnessClick(RtClientWidth() / 2.0, playY);
                   HarnessClick(RtClientWidth() / 2.0, quitY);
                   HarnessMouseMove(RtClientWidth() / 2.0, demonstrationY);
               })});
    EXPECT_EQ(RunMainMenu(Items), 1);
    EXPECT_TRUE(ScriptFinished());
}

TEST_F(Menu, ArrowsGoRoundTheItemsAndEnterChoosesTheOneHighlighted) {
    // Inputs: the keys pressed, one a frame, the last one being Enter unless the menu is left with Escape.
    // Expected: the item chosen (0: Escape ended the menu).
    const struct {
        const char* name;
        std::vector<int> keys;
        int choice;
    } cases[] = {
        {"Down highlights the first", {KeyDownArrow, KeyEnter}, 1},
        {"Up highlights the last", {KeyUpArrow, KeyEnter}, 5},
        {"down three", {KeyDownArrow, KeyDownArrow, KeyDownArrow, KeyEnter}, 3},
        {"round past the last", {KeyUpArrow, KeyDownArrow, KeyEnter}, 1},
        {"round past the first", {KeyDownArrow, KeyUpArrow, KeyEnter}, 5},
        {"the keypad's arrows", {KeyPad2, KeyPad2, KeyPad8, KeyPad2, KeyEnter}, 2},
        {"Enter with none highlighted, then Escape", {KeyEnter, KeyEscape}, 0},
        {"a held Enter does not choose", {KeyDownArrow, -KeyEnter, KeyEscape}, 0},
    };
    for (const auto& c : cases) {
        HarnessReset();
        KeysHaveHighlight = false; // each case starts as after the mouse: nothing highlighted
        std::vector<ScriptStep> steps;
        for (int key : c.keys) {
            steps.push_back(WaitSteps(2));
            // A held key's auto-repeat stands in the table as its code negated.
            steps.push_back(Do([key] { key < 0 ? HarnessKeyHeld(-key) : HarnessKey(key); }));
        }
        RunScript(steps);
        EXPECT_EQ(RunMainMenu(Items), c.choice) << c.name;
        EXPECT_TRUE(ScriptFinished()) << c.name;
        SkipRequested = false;
    }
}

TEST_F(Menu, TheMouseTakesTheHighlightBackAndAKeyGivesItToTheCursorWhereItWas) {
    double scoresY = 0, aideY = 0;
    int afterKeys = -1, afterMouse = -1, afterKeyAgain = -1, whileKeysHold = -1;
    RunScript({WaitSteps(120), FindRowOf(2, scoresY), FindRowOf(4, aideY), Do([] {
                   HarnessKey(KeyDownArrow);
                   HarnessKey(KeyDownArrow);
               }),
               WaitSteps(2), Do([&] { afterKeys = MenuHover; }),
               // Resting on "Aide" does not take the highlight; moving does.
               WaitSteps(5), Do([&] { whileKeysHold = MenuHover; }),
               Do([&] { HarnessMouseMove(RtClientWidth() / 2.0 + 3, aideY); }), WaitSteps(2),
               Do([&] { afterMouse = MenuHover; }), Do([] { HarnessKey(KeyDownArrow); }), WaitSteps(2),
               Do([&] { afterKeyAgain = MenuHover; }), Do([] { HarnessKey(KeyEnter); })});
    EXPECT_EQ(RunMainMenu(Items), 3);
    EXPECT_EQ(afterKeys, 2);
    EXPECT_EQ(whileKeysHold, 2) << "the mouse rests on Aide";
    EXPECT_EQ(afterMouse, 4);
    EXPECT_EQ(afterKeyAgain, 3) << "the cursor goes on from where it was";
}

TEST_F(Menu, BackFromAScreenChosenByKeysTheHighlightIsOnTheItemChosen) {
    int onReturn = -1;
    RunScript({WaitSteps(2), Do([] { HarnessKey(KeyDownArrow); }), WaitSteps(2),
               Do([] { HarnessKey(KeyDownArrow); }), WaitSteps(2), Do([] { HarnessKey(KeyEnter); })});
    ASSERT_EQ(RunMainMenu(Items), 2);
    RunScript({WaitSteps(2), Do([&] { onReturn = MenuHover; }), Do([] { HarnessKey(KeyDownArrow); }),
               WaitSteps(2), Do([] { HarnessKey(KeyEnter); })});
    EXPECT_EQ(RunMainMenu(Items), 3) << "the cursor goes on from the item chosen before";
    EXPECT_EQ(onReturn, 2);

    // After the mouse moved, the menu comes back with nothing highlighted by the keys.
    HarnessMouseMove(1, 1);
    RtPumpEvents();
    RunScript({WaitSteps(2), Do([&] { onReturn = MenuHover; }), Do([] { HarnessKey(KeyDownArrow); }),
               WaitSteps(2), Do([] { HarnessKey(KeyEnter); })});
    EXPECT_EQ(RunMainMenu(Items), 1);
    EXPECT_EQ(onReturn, 0);
}

} // namespace
