// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The confirmation box's buttons: a click answers with the button under it wherever the mouse rested before,
// a click beside every button is dropped, an edge is not on a button, any key answers a one-button box, the
// keyboard's and the gamepad's cursor answers any box, and the close box never answers.
#include "ui/confirm_box.h"

#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/started_program.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/input.h"
#include "ui/targets.h"

#include <gtest/gtest.h>

namespace {

class Box : public StartedProgram {};

double MiddleX(const TargetBox& box) {
    return (box.left + box.right) / 2;
}
double MiddleY(const TargetBox& box) {
    return (box.top + box.bottom) / 2;
}

// Runs the box with input from the step function given, which sees the number of the pump step; returns the
// answer and the last pump step before the box's closing fade. The box is asked with the mouse unless
// byKey: as from the keyboard. The pointer starts in the window's corner, over no button.
int Answer(const std::vector<std::string>& labels, const std::function<void(long)>& input,
           long& lastOpenStep, bool byKey = false) {
    HarnessMouseMove(1, 1);
    RtPumpEvents();
    LastPressWasKey = byKey;
    KeysHaveHighlight = false;
    const long start = HarnessStep();
    lastOpenStep = -1;
    HarnessOnStep([&] {
        if (!ConfirmButtonBoxes.empty()) lastOpenStep = HarnessStep() - start;
        input(HarnessStep() - start);
    });
    const int result = ConfirmBox("Leave the game ?", labels);
    HarnessOnStep(nullptr);
    return result;
}

TEST_F(Box, AClickAnswersWithTheButtonUnderItWhereverTheMouseRested) {
    long steps = 0;
    // The mouse rests on "no"; one quick motion clicks "Yes" and goes back to rest on "no" before the next
    // frame.
    const int answer = Answer(
        {"Yes", "no"},
        [](long step) {
            const TargetBox yes = ConfirmButtonBoxes[0], no = ConfirmButtonBoxes[1];
            if (step == 3) HarnessMouseMove(MiddleX(no), MiddleY(no));
            if (step == 10) {
                HarnessClick(MiddleX(yes), MiddleY(yes));
                HarnessMouseMove(MiddleX(no), MiddleY(no));
            }
        },
        steps);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(steps, 11) << "answered in the frame after the click";
}

TEST_F(Box, ClicksBesideOrOnTheEdgeOfAButtonAreDroppedAndTheCloseBoxDoesNotAnswer) {
    long steps = 0;
    const int answer = Answer(
        {"Yes", "no"},
        [](long step) {
            const TargetBox yes = ConfirmButtonBoxes.empty() ? TargetBox{} : ConfirmButtonBoxes[0];
            if (step == 3) HarnessClick(yes.left - 3, MiddleY(yes)); // beside
            if (step == 4) HarnessClick(yes.left, MiddleY(yes));     // on its edge
            if (step == 5) HarnessClick(MiddleX(yes), yes.bottom);   // on its bottom edge
            if (step == 6) HarnessCloseBox();
            // The mouse then rests on "Yes": a dropped click does not come back.
            if (step == 7) HarnessMouseMove(MiddleX(yes), MiddleY(yes));
            if (step == 30) HarnessClick(MiddleX(ConfirmButtonBoxes[1]), MiddleY(ConfirmButtonBoxes[1]));
        },
        steps);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(steps, 31);
    EXPECT_TRUE(CloseRequested) << "the close box is left for the box's caller";
    CloseRequested = false;
}

TEST_F(Box, AnyKeyOrAClickOnItAnswersAOneButtonBox) {
    for (int key : {int('A'), KeyEscape, KeySpace}) {
        long steps = 0;
        EXPECT_EQ(Answer(
                      {" Ok "},
                      [key](long step) {
                          if (step == 5) HarnessKey(key);
                      },
                      steps),
                  1)
            << key;
        EXPECT_EQ(steps, 6) << key;
    }
    long steps = 0;
    EXPECT_EQ(Answer(
                  {"Ok"},
                  [](long step) {
                      if (step == 5)
                          HarnessClick(MiddleX(ConfirmButtonBoxes[0]), MiddleY(ConfirmButtonBoxes[0]));
                  },
                  steps),
              1);
    EXPECT_EQ(steps, 6);
}

// One key in a table of inputs: pressed, or the auto-repeat of a key held since before the box opened.
struct BoxKey {
    int code = 0, shift = 0;
    bool held = false;
};

TEST_F(Box, KeysMoveAHighlightAlongTheButtonsEnterPressesItAndAFreshEscapeCancels) {
    // Inputs: keys, one every third pump step from step 20 (a third of a second), or from the step given.
    // Expected: the answer; 0 when the keys leave the box open, which a click on the last button then answers
    // at step 60.
    const BoxKey right{KeyRight}, left{KeyLeft}, enter{KeyEnter}, tab{KeyTab}, escape{KeyEscape};
    const struct {
        const char* name;
        std::vector<std::string> labels;
        std::vector<BoxKey> keys;
        int answer;
        long first = 20;
    } cases[] = {
        {"Right: the first", {"Yes", "no"}, {right, enter}, 1},
        {"Left: the last", {"Yes", "no"}, {left, enter}, 2},
        {"Right twice", {"Yes", "no"}, {right, right, enter}, 2},
        {"Tab goes round", {"Yes", "no"}, {tab, tab, tab, enter}, 1},
        {"Shift+Tab", {"Yes", "no"}, {{KeyTab, ShiftBit}, enter}, 2},
        {"the keypad's arrows", {"Yes", "no"}, {{KeyPad6}, {KeyPad6}, {KeyPad4}, enter}, 1},
        {"three buttons", {"Yes", "Maybe", "no"}, {left, left, enter}, 2},
        {"a fresh Escape: the last", {"Yes", "no"}, {escape}, 2},
        {"a fresh Escape after a move", {"Yes", "Maybe", "no"}, {right, escape}, 3},
        {"Escape held from before the box: nothing", {"Yes", "no"}, {{KeyEscape, 0, true}}, 0},
        {"Enter and Space with nothing highlighted", {"Yes", "no"}, {enter, {KeySpace}}, 0},
        {"a held Enter presses nothing", {"Yes", "no"}, {right, {KeyEnter, 0, true}}, 0},
        {"Up and Down do not move it", {"Yes", "no"}, {{KeyUpArrow}, {KeyDownArrow}, enter}, 0},
        {"the full-screen key does not press", {"Yes", "no"}, {right, {KeyEnter, ShiftBit, true}}, 0},
        {"keys count from the box's first frame", {"Yes", "no"}, {right, enter}, 1, 1},
    };
    for (const auto& c : cases) {
        long steps = 0;
        const int answer = Answer(
            c.labels,
            [&c](long step) {
                const long k = (step - c.first) / 3;
                if (step >= c.first && (step - c.first) % 3 == 0 && k < long(c.keys.size())) {
                    const BoxKey& key = c.keys[std::size_t(k)];
                    key.held ? HarnessKeyHeld(key.code, key.shift) : HarnessKey(key.code, key.shift);
                }
                // A box the keys answered is closing by now: nothing left to click.
                if (step == 60 && !ConfirmButtonBoxes.empty())
                    HarnessClick(MiddleX(ConfirmButtonBoxes.back()), MiddleY(ConfirmButtonBoxes.back()));
            },
            steps);
        const long lastKeyStep = c.first + 3 * long(c.keys.size() - 1);
        if (c.answer == 0) {
            EXPECT_EQ(answer, int(c.labels.size())) << c.name;
            EXPECT_EQ(steps, 61) << c.name << ": open until the click";
        } else {
            EXPECT_EQ(answer, c.answer) << c.name;
            EXPECT_EQ(steps, lastKeyStep + 1) << c.name << ": answered in the frame after the key";
        }
    }
}

TEST_F(Box, EnterChoosesTheButtonTheMouseLitAfterTheKeys) {
    // Inputs: Right lights "Yes"; the mouse then rests on "no", which it lights; Enter. Expected: "no".
    long steps = 0;
    const int answer = Answer(
        {"Yes", "no"},
        [](long step) {
            if (step == 20) HarnessKey(KeyRight);
            if (step == 23) HarnessMouseMove(MiddleX(ConfirmButtonBoxes[1]), MiddleY(ConfirmButtonBoxes[1]));
            if (step == 26) HarnessKey(KeyEnter);
        },
        steps);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(steps, 27);
}

// The button drawn lit in the last frame, 1..n: the one whose plaque is the lit picture; 0 for none.
int LitButtonDrawn() {
    for (const D2PictureBox& put : D2LastFramePictures()) {
        if (put.bitmap != Bitmaps.buttonLit) continue;
        for (std::size_t i = 0; i < ConfirmButtonBoxes.size(); ++i)
            if (StrictlyInside(ConfirmButtonBoxes[i], put.left + 1, put.top + 1)) return int(i) + 1;
    }
    return 0;
}

TEST_F(Box, AQuestionAskedFromTheKeyboardLightsTheLastAtOnceAndEnterChoosesWhatIsLit) {
    // Inputs: a box asked from the keyboard, the keys given from its first frame on (one a step), then Enter.
    // Expected: the button lit in the frame before Enter, which is the answer.
    const BoxKey tab{KeyTab}, shiftTab{KeyTab, ShiftBit}, right{KeyRight};
    const struct {
        const char* name;
        std::vector<std::string> labels;
        std::vector<BoxKey> keys;
        int lit;
    } cases[] = {
        {"Enter at once: the last", {"Yes", "No"}, {}, 2},
        {"Tab", {"Yes", "No"}, {tab}, 1},
        {"Tab twice", {"Yes", "No"}, {tab, tab}, 2},
        {"Shift+Tab", {"Yes", "No"}, {shiftTab}, 1},
        {"Right round three buttons", {"Yes", "Maybe", "No"}, {right, right}, 2},
        {"one button", {"Ok"}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long steps = 0;
        int litBeforeEnter = -1, litAtOnce = -1;
        const long enterStep = long(c.keys.size()) + 1;
        const int answer = Answer(
            c.labels,
            [&](long step) {
                if (step == 1) litAtOnce = LitButtonDrawn();
                if (step >= 1 && step < enterStep) {
                    const BoxKey& key = c.keys[std::size_t(step - 1)];
                    HarnessKey(key.code, key.shift);
                }
                if (step == enterStep) {
                    litBeforeEnter = LitButtonDrawn();
                    HarnessKey(KeyEnter);
                }
            },
            steps, true);
        EXPECT_EQ(litAtOnce, int(c.labels.size())) << "the last lit in the first frame";
        EXPECT_EQ(litBeforeEnter, c.lit);
        EXPECT_EQ(answer, c.lit);
        EXPECT_EQ(steps, enterStep + 1);
    }
}

TEST_F(Box, AGamepadMovesTheHighlightPressesWithAAndCancelsWithB) {
    const int pad = HarnessPadAttach();
    ASSERT_GE(pad, 0);
    // Inputs: the pad's buttons, one every third pump step from step 20, each let go at the next step.
    // Expected: the answer.
    const struct {
        const char* name;
        std::vector<std::string> labels;
        std::vector<int> buttons;
        int answer;
    } cases[] = {
        {"right, A", {"Yes", "no"}, {PadRight, PadA}, 1},
        {"left, A", {"Yes", "no"}, {PadLeft, PadA}, 2},
        {"B", {"Yes", "no"}, {PadB}, 2},
        {"Start", {"Yes", "Maybe", "no"}, {PadStart}, 3},
        {"A closes a one-button box", {"Ok"}, {PadA}, 1},
        {"X closes a one-button box", {"Ok"}, {PadX}, 1},
    };
    for (const auto& c : cases) {
        long steps = 0;
        EXPECT_EQ(Answer(
                      c.labels,
                      [&c, pad](long step) {
                          const long k = (step - 20) / 3;
                          if (step < 20 || k >= long(c.buttons.size())) return;
                          const int button = c.buttons[std::size_t(k)];
                          if ((step - 20) % 3 == 0) HarnessPadButton(pad, button, true);
                          if ((step - 20) % 3 == 1) HarnessPadButton(pad, button, false);
                      },
                      steps),
                  c.answer)
            << c.name;
    }
    HarnessPadDetach(pad);
}

} // namespace
