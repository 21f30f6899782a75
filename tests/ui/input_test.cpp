// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and gamepad buttons as actions, the auto-repeat that never runs ahead of the frames, the cursor that
// goes round a row of items, and the handlers that hand the highlight to the keys or back to the mouse.
#include "ui/input.h"

#include "platform/runtime.h"
#include "ui/events.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(Input, KeysBecomeActions) {
    // Inputs: a key and the shift state. Expected: its action.
    const struct {
        const char* name;
        int key, shift;
        Action action;
    } cases[] = {
        {"Up", KeyUpArrow, 0, Action::Up},
        {"Down", KeyDownArrow, 0, Action::Down},
        {"Left", KeyLeft, 0, Action::Left},
        {"Right", KeyRight, 0, Action::Right},
        {"keypad 8", KeyPad8, 0, Action::Up},
        {"keypad 2", KeyPad2, 0, Action::Down},
        {"keypad 4", KeyPad4, 0, Action::Left},
        {"keypad 6", KeyPad6, 0, Action::Right},
        {"Enter (also the keypad's)", KeyEnter, 0, Action::Choose},
        {"Shift+Enter switches full screen only", KeyEnter, ShiftBit, Action::None},
        {"Ctrl+Enter", KeyEnter, 2, Action::Choose},
        {"Escape", KeyEscape, 0, Action::Back},
        {"H", KeyH, 0, Action::Hint},
        {"Tab", KeyTab, 0, Action::Next},
        {"Shift+Tab", KeyTab, ShiftBit, Action::Previous},
        {"Space keeps its own uses", KeySpace, 0, Action::None},
        {"F11", KeyF11, 0, Action::None},
        {"a letter", 'A', 0, Action::None},
        {"a key without a code", 0, 0, Action::None},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyAction(c.key, c.shift), c.action) << c.name;
}

TEST(Input, PadButtonsStandForKeys) {
    // Inputs: a gamepad button. Expected: the key it stands for and so its action.
    const struct {
        const char* name;
        int button, key;
        Action action;
    } cases[] = {
        {"A", PadA, KeyEnter, Action::Choose},
        {"B", PadB, KeyEscape, Action::Back},
        {"Start", PadStart, KeyEscape, Action::Back},
        {"Y", PadY, KeyH, Action::Hint},
        {"X", PadX, 0, Action::None},
        {"Back", PadBack, 0, Action::None},
        {"a shoulder", PadOther, 0, Action::None},
        {"up", PadUp, KeyUpArrow, Action::Up},
        {"down", PadDown, KeyDownArrow, Action::Down},
        {"left", PadLeft, KeyLeft, Action::Left},
        {"right", PadRight, KeyRight, Action::Right},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadButtonKey(c.button), c.key) << c.name;
        EXPECT_EQ(KeyAction(PadButtonKey(c.button), 0), c.action) << c.name;
    }
}

TEST(Input, OnlyOneAutoRepeatPerFrameAndNoneThatChooses) {
    // Inputs: the presses of one frame. Expected: the actions taken.
    const struct {
        const char* name;
        std::vector<ActionPress> presses;
        std::vector<Action> taken;
    } cases[] = {
        {"fresh presses all count, in order",
         {{Action::Right, false}, {Action::Right, false}, {Action::Choose, false}, {Action::Down, false}},
         {Action::Right, Action::Right, Action::Choose, Action::Down}},
        {"a burst of repeats moves once",
         {{Action::Right, true}, {Action::Right, true}, {Action::Right, true}},
         {Action::Right}},
        {"a fresh press after a repeat still counts",
         {{Action::Down, true}, {Action::Down, true}, {Action::Left, false}},
         {Action::Down, Action::Left}},
        {"held Tab goes round at the frames' pace", {{Action::Next, true}, {Action::Previous, true}}, {Action::Next}},
        {"a held Enter, Escape or H does nothing",
         {{Action::Choose, true}, {Action::Back, true}, {Action::Hint, true}},
         {}},
        {"nothing pressed", {}, {}},
    };
    for (const auto& c : cases) {
        PendingActions = c.presses;
        EXPECT_EQ(TakeActions(), c.taken) << c.name;
        EXPECT_TRUE(PendingActions.empty()) << c.name;
    }
}

TEST(Input, TheCursorGoesRoundTheItems) {
    // Inputs: the cursor, the number of items, forward or back. Expected: the next cursor.
    const struct {
        const char* name;
        int current, count;
        bool forward;
        int next;
    } cases[] = {
        {"none, forward: the first", 0, 5, true, 1},  {"none, back: the last", 0, 5, false, 5},
        {"forward", 2, 5, true, 3},                   {"back", 2, 5, false, 1},
        {"past the last: the first", 5, 5, true, 1},  {"before the first: the last", 1, 5, false, 5},
        {"one item forward", 1, 1, true, 1},          {"one item back", 1, 1, false, 1},
        {"a cursor past a shorter list", 7, 2, true, 1}, {"no items", 0, 0, true, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CycleCursor(c.current, c.count, c.forward), c.next) << c.name;
}

TEST(Input, AKeyHandsTheHighlightToTheCursorAndTheMouseTakesItBack) {
    // Inputs: what the player does next, in a screen with a cursor. Expected: who highlights afterwards,
    // and how many actions the screen gets.
    ScreenMode = ModeMenu;
    const struct {
        const char* name;
        std::function<void()> input;
        bool keys;
        std::size_t actions;
    } cases[] = {
        {"an arrow", [] { Win_1_KeyDown(KeyDownArrow, 0); }, true, 1},
        {"the mouse moves", [] { Win_1_MouseMove(10, 20); }, false, 0},
        {"a pad's d-pad", [] { Win_1_PadButton(PadDown, false); }, true, 1},
        {"a click", [] { Win_1_MouseDown(1, 0, 10, 20); }, false, 0},
        {"Escape goes back but leaves the highlight", [] { Win_1_KeyDown(KeyEscape, 0); }, false, 1},
        {"a key without a use", [] { Win_1_KeyDown('Q', 0); }, false, 0},
        {"Enter", [] { Win_1_KeyDown(KeyEnter, 0); }, true, 1},
    };
    for (const auto& c : cases) {
        PendingActions.clear();
        c.input();
        EXPECT_EQ(KeysHaveHighlight, c.keys) << c.name;
        EXPECT_EQ(PendingActions.size(), c.actions) << c.name;
    }
    // The screens without a cursor or pages take no actions.
    for (int mode : {ModeScoreTable, ModeNameEntry, ModeDemo, ModeTitle, ModeBroken}) {
        ScreenMode = mode;
        PendingActions.clear();
        Win_1_KeyDown(KeyDownArrow, 0);
        Win_1_PadButton(PadA, false);
        EXPECT_TRUE(PendingActions.empty()) << mode;
    }
    SkipRequested = false;
    ScoreKey = HelpKey = 0;
    NameEdits.clear();
    ScreenMode = ModeGame;
}

TEST(Input, AHeldKeyNeitherAnswersABoxNorEndsTheBrokenGame) {
    // Inputs: the screen and a key, fresh or held. Expected: whether the screen's "any key" flag is set.
    const struct {
        const char* name;
        int mode;
        bool repeat, set;
    } cases[] = {
        {"box, fresh", ModeConfirm, false, true},
        {"box, held", ModeConfirm, true, false},
        {"game over, fresh", ModeBroken, false, true},
        {"game over, held", ModeBroken, true, false},
        {"title, held still shortens it", ModeTitle, true, true},
    };
    for (const auto& c : cases) {
        ScreenMode = c.mode;
        ConfirmKeyPressed = SkipRequested = false;
        Win_1_KeyDown('Q', 0, c.repeat);
        EXPECT_EQ(ConfirmKeyPressed || SkipRequested, c.set) << c.name;
    }
    ConfirmKeyPressed = SkipRequested = false;
    PendingActions.clear();
    ScreenMode = ModeGame;
}

} // namespace
