// The confirmation box's buttons: a click answers with the button under it wherever the mouse rested before,
// a click beside every button is dropped, an edge is not on a button, keys answer a one-button box only, and
// the close box never answers.
#include "ui/confirm_box.h"

#include "platform/runtime.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/started_program.h"
#include "ui/events.h"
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
// answer and the last pump step before the box's closing fade.
int Answer(const std::vector<std::string>& labels, const std::function<void(long)>& input,
           long& lastOpenStep) {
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

TEST_F(Box, ClicksBesideOrOnTheEdgeOfAButtonAreDroppedAndKeysDoNotAnswerTwoButtons) {
    long steps = 0;
    const int answer = Answer(
        {"Yes", "no"},
        [](long step) {
            const TargetBox yes = ConfirmButtonBoxes.empty() ? TargetBox{} : ConfirmButtonBoxes[0];
            if (step == 3) HarnessClick(yes.left - 3, MiddleY(yes)); // beside
            if (step == 4) HarnessClick(yes.left, MiddleY(yes));     // on its edge
            if (step == 5) HarnessClick(MiddleX(yes), yes.bottom);   // on its bottom edge
            if (step == 6) {
                HarnessKey(KeyEnter);
                HarnessKey(KeyEscape);
                HarnessCloseBox();
            }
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

} // namespace
