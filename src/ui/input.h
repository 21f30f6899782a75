// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and gamepad buttons as the few actions that the screens with a cursor ask for (move, choose, back,
// hint), and who shows the highlight: the keyboard cursor or the mouse pointer. A gamepad button stands for
// the key of the same use, so a pad reaches every screen exactly as those keys do.
#pragma once

#include <vector>

enum class Action { None, Up, Down, Left, Right, Choose, Back, Hint, Next, Previous };

// Arrows and the keypad's arrows move, Enter chooses (Shift+Enter switches full screen instead), Escape goes
// back, H asks for a hint, Tab and Shift+Tab go to the next and the previous button.
Action KeyAction(int keyCode, int shift);
// The key a gamepad button stands for: A Enter, B and Start Escape, Y H, the d-pad and stick the arrows; 0,
// a key without a use of its own, for the other buttons.
int PadButtonKey(int button);

// One key or button press on a screen with a cursor, in the order pressed.
struct ActionPress {
    Action action = Action::None;
    bool repeat = false; // the auto-repeat of a key or direction held down
};
// Pressed since the running screen last took them; that screen drops them when it opens and when it ends.
inline std::vector<ActionPress> PendingActions;

// True from a key that has a use for the cursor until the mouse moves or clicks: the screens then highlight
// the keyboard cursor rather than what lies under the pointer. Kept for the whole run.
inline bool KeysHaveHighlight = false;

// True from a key or pad button until the mouse moves or clicks: a question asked now was asked from the
// keyboard or the pad. Kept for the whole run.
inline bool LastPressWasKey = false;

// The presses to act on this frame, in order. Every fresh press counts. Of the auto-repeats only those of
// the moves count, and only one per frame: a held key moves the cursor no faster than the frames show it,
// and never chooses, goes back or asks again.
std::vector<Action> TakeActions();

// A cursor over count items, 1..count, 0 for none, one step forward or back, round from the last to the first
// and back; from none forward reaches the first item and back the last.
int CycleCursor(int current, int count, bool forward);
