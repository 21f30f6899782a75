// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and pad buttons as actions.
#include "ui/input.h"

#include "platform/runtime.h"

Action KeyAction(int keyCode, int shift) {
    switch (keyCode) {
    case KeyUpArrow:
    case KeyPad8: return Action::Up;
    case KeyDownArrow:
    case KeyPad2: return Action::Down;
    case KeyLeft:
    case KeyPad4: return Action::Left;
    case KeyRight:
    case KeyPad6: return Action::Right;
    case KeyEnter: return (shift & ShiftBit) ? Action::None : Action::Choose;
    case KeyEscape: return Action::Back;
    case KeyH: return Action::Hint;
    case KeyTab: return (shift & ShiftBit) ? Action::Previous : Action::Next;
    default: return Action::None;
    }
}

int PadButtonKey(int button) {
    switch (button) {
    case PadA: return KeyEnter;
    case PadB:
    case PadStart: return KeyEscape;
    case PadY: return KeyH;
    case PadUp: return KeyUpArrow;
    case PadDown: return KeyDownArrow;
    case PadLeft: return KeyLeft;
    case PadRight: return KeyRight;
    default: return 0;
    }
}

std::vector<Action> TakeActions() {
    std::vector<Action> actions;
    bool repeatTaken = false;
    for (const ActionPress& press : PendingActions) {
        if (press.repeat) {
            // Next and Previous count as moves here, because only Choose, Back and Hint are ruled
            // out.
            const bool move = press.action != Action::Choose && press.action != Action::Back &&
                              press.action != Action::Hint;
            if (!move || repeatTaken) continue;
            // One flag serves all directions, so the first repeat in the queue wins the frame.
            // Fresh presses neither set it nor are held back by it.
            repeatTaken = true;
        }
        actions.push_back(press.action);
    }
    // The skipped repeats go too; left in the queue, they would keep the cursor moving after the
    // key is released.
    PendingActions.clear();
    return actions;
}

int CycleCursor(int current, int count, bool forward) {
    if (count < 1) return 0;
    // A cursor beyond the range, such as 5 when only 3 items are left, counts as none.
    if (current < 1 || current > count) return forward ? 1 : count;
    // With 3 items, forward from 3 gives 3 % 3 + 1 = 1, and back from 1 gives (1 + 3 - 2) % 3 + 1
    // = 3. Adding count keeps the left side of % from going negative.
    return forward ? current % count + 1 : (current + count - 2) % count + 1;
}
