// Whole-program runs through the headless harness: title, menu, "Quit ?", the full-screen switch, a tiny
// window, a missing picture and a missing sound. Each test starts the program anew (CTest runs every test in
// its own process).
#include "app/program.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "ui/events.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

namespace {

const std::vector<std::string> QuitButtons = {"Yes", "No"};
const std::string QuitQuestion = "Quit ?";
constexpr int TitleStepsWithoutInput = 300; // five seconds at 60 pump steps a second

class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        EnterScratchGameFolder();
        HarnessBegin(1280, 720);
        HarnessReset();
    }
};

TEST_F(Program, TitleLastsFiveSecondsWithoutInputAndIsShortenedByAKey) {
    long menuWithoutKey = 0;
    RunScript({WaitForMode(ModeMenu), Do([&] { menuWithoutKey = HarnessStep(); }), ClickMenuItem(5)});
    ASSERT_EQ(GameMain(), 0);
    EXPECT_NEAR(menuWithoutKey, TitleStepsWithoutInput, 4);

    HarnessReset();
    long menuWithKey = 0, start = HarnessStep();
    RunScript({Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeMenu),
               Do([&] { menuWithKey = HarnessStep() - start; }), ClickMenuItem(5)});
    ASSERT_EQ(GameMain(), 0);
    EXPECT_GT(menuWithKey, 0);
    EXPECT_LT(menuWithKey, TitleStepsWithoutInput * 2 / 3);
}

TEST_F(Program, QuitEndsTheProgramWithoutAsking) {
    bool asked = false;
    RunScript({WaitForMode(ModeMenu), ClickMenuItem(5)}, [&] { asked |= ScreenMode == ModeConfirm; });
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_FALSE(asked);
}

TEST_F(Program, CloseBoxAsksQuitNoReturnsToTheMenuYesEnds) {
    int menusAfterNo = 0;
    RunScript({WaitForMode(ModeMenu), WaitSteps(20), Do(HarnessCloseBox), WaitForMode(ModeConfirm),
               ClickConfirmButton(QuitButtons, QuitQuestion, 2), WaitForMode(ModeMenu),
               Do([&] { ++menusAfterNo; }), WaitSteps(20), Do(HarnessCloseBox), WaitForMode(ModeConfirm),
               ClickConfirmButton(QuitButtons, QuitQuestion, 1)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(menusAfterNo, 1);
    EXPECT_LT(HarnessStep(), 3000) << "the program ended on Yes, not on the harness's step limit";
}

TEST_F(Program, EscapeEndsTheMenuAndTheTwoButtonBoxIgnoresKeys) {
    bool stillAsking = false;
    RunScript({WaitForMode(ModeMenu), WaitSteps(10), Do([] { HarnessKey(KeyEscape); }),
               WaitForMode(ModeConfirm), Do([] {
                   HarnessKey(KeyEscape);
                   HarnessKey(KeyEnter);
                   HarnessKey(KeySpace);
               }),
               WaitSteps(30), Do([&] { stillAsking = ScreenMode == ModeConfirm; }),
               ClickConfirmButton(QuitButtons, QuitQuestion, 1)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(stillAsking);
}

TEST_F(Program, ShiftEnterAndMaximiseSwitchFullScreenAndTheHintShowsOnce) {
    int widthFull = 0, widthBack = 0, hints = 0;
    bool inHint = false;
    auto countHints = [&] {
        bool now = ScreenMode == ModeConfirm;
        if (now && !inHint) ++hints;
        inHint = now;
    };
    RunScript({WaitForMode(ModeMenu), WaitSteps(10), Do([] { HarnessKey(KeyEnter, ShiftBit); }),
               WaitForMode(ModeConfirm), Do([&] { widthFull = RtClientWidth(); }),
               Do([] { HarnessKey('A'); }), WaitForMode(ModeMenu), WaitSteps(10),
               Do([] { HarnessKey(KeyEnter, ShiftBit); }), WaitSteps(10),
               Do([&] { widthBack = RtClientWidth(); }), Do(HarnessMaximise), WaitSteps(30),
               Do([] { HarnessKey(KeyEnter, ShiftBit); }), WaitSteps(10), ClickMenuItem(5)},
              countHints);
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(widthFull, RtScreenWidth());
    EXPECT_EQ(widthBack, 1280);
    EXPECT_EQ(hints, 1);
}

TEST_F(Program, AWindowMadeZeroByZeroStillDrawsIntoOnePixel) {
    std::string frame = ::testing::TempDir() + "tiny-frame.png";
    bool saved = false;
    RunScript({WaitForMode(ModeMenu), Do([] { HarnessResize(0, 0); }), WaitSteps(5),
               Do([&] { saved = HarnessSaveFrame(frame); }), Do([] { HarnessResize(1280, 720); }),
               WaitSteps(5), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    ASSERT_TRUE(saved);
    SDL_Surface* picture = IMG_Load(frame.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 1);
    EXPECT_EQ(picture->h, 1);
    SDL_FreeSurface(picture);
}

TEST_F(Program, AMissingPictureIsReportedAndTheProgramGoesOn) {
    EnterScratchGameFolder({"star.png"});
    RunScript({WaitForMode(ModeMenu), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    int reports = 0;
    for (const RecordedBox& box : HarnessBoxes())
        if (box.title == "D2Bitmap" && box.text == "Assert Exist(sfile) ' File does not exist") ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(Program, AMissingSoundIsReportedDuringTheTitleAndTheProgramGoesOn) {
    EnterScratchGameFolder({"ping.wav"});
    const std::string report = "Loading Wave fail, file Not Found !\r\nFile is : ping.wav";
    auto reports = [&] {
        int count = 0;
        for (const RecordedBox& box : HarnessBoxes()) count += box.text == report;
        return count;
    };
    int reportsAtMenu = -1;
    RunScript({WaitForMode(ModeMenu), Do([&] { reportsAtMenu = reports(); }), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(reportsAtMenu, 1) << "the sounds load while the title shows, and their boxes are shown then";
    EXPECT_EQ(reports(), 1);
}

} // namespace
