// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The score table, the name entry and the help screen run headless: the inputs that end each one, the OK
// buttons, and a whole game that scores, enters a name and shows the table with the new line flashing.
#include "app/program.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/text_probe.h"
#include "platform/translation.h"
#include "platform/runtime_headless.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "scores/help.h"
#include "scores/high_scores.h"
#include "scores/name_entry.h"
#include "support/frame_pixels.h"
#include "support/harness.h"
#include "support/legibility.h"
#include "support/scenario.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

namespace {

constexpr int Width = 1280, Height = 720;
constexpr long FullTurn = 180;    // pump steps in one 3-second turn of the table's animation
constexpr long SettleSteps = 150; // the list's easing has converged far below a pixel by then
constexpr long StepBudget = 4000; // a screen that fails to end stops the test here, not after ten minutes

// How a screen is ended and after how many pump steps, counted from the step that delivers the input.
struct Ending {
    const char* what;
    std::function<void()> input;
    long stepsAfter; // 0: right after that step; 1: after one more frame
};

std::vector<Ending> KeyAndCloseEndings() {
    return {
        {"Enter", [] { HarnessKey(KeyEnter); }, 1},
        {"Escape", [] { HarnessKey(KeyEscape); }, 1},
        {"Space", [] { HarnessKey(KeySpace); }, 1},
        {"close box", HarnessCloseBox, 0},
    };
}

class Screens : public ::testing::Test {
  protected:
    void SetUp() override {
        EnterScratchGameFolder();
        HarnessBegin(Width, Height);
        HarnessReset();
        RtSetStepLimit(StepBudget);
    }
};

// One screen visit driven by the step hook: input at the given step of the visit; returns the number of
// pump steps the visit took.
long VisitWithInputAt(const std::function<void()>& visit, long inputStep,
                      const std::function<void()>& input) {
    const long start = HarnessStep();
    HarnessOnStep([=] {
        if (HarnessStep() - start == inputStep) input();
    });
    visit();
    HarnessOnStep(nullptr);
    return HarnessStep() - start;
}

// Moves the mouse down the middle of the window, one stride a step, and clicks once hover says yes.
ScriptStep ClickWhenHovering(const bool& hover) {
    auto y = std::make_shared<double>(0);
    return [&hover, y] {
        if (hover) {
            HarnessClick(RtClientWidth() / 2.0, *y);
            return true;
        }
        *y = *y + 4 > RtClientHeight() ? 0 : *y + 4;
        HarnessMouseMove(RtClientWidth() / 2.0, *y);
        return false;
    };
}

TEST_F(Screens, ScoreTableEndsOnItsKeysAndTheCloseBoxOnly) {
    ASSERT_TRUE(StartUp());
    constexpr long InputStep = 20;
    for (const Ending& ending : KeyAndCloseEndings()) {
        SCOPED_TRACE(ending.what);
        EXPECT_EQ(VisitWithInputAt([] { ShowScoreTable(0); }, InputStep, ending.input),
                  InputStep + ending.stepsAfter);
        EXPECT_FALSE(CloseRequested);
        EXPECT_EQ(ScreenMode, ModeGame);
    }
    const long start = HarnessStep();
    HarnessOnStep([start] {
        const long step = HarnessStep() - start;
        if (step == InputStep) {
            HarnessKey('A');
            HarnessChar('a');
            HarnessKey(KeyBackspace);
            HarnessClick(5, 5);
        }
        if (step == 3 * InputStep) HarnessKey(KeyEscape);
    });
    ShowScoreTable(0);
    EXPECT_EQ(HarnessStep() - start, 3 * InputStep + 1) << "other keys and a click beside OK go unheeded";
    ShutDown();
}

TEST_F(Screens, ScoreTableOkButtonKeepsItsSmallestSideInAShortWindow) {
    // Inputs: the table in the shortest window, far too short for 20 rows at their designed size. Expected: the OK button
    // at least 32 pixels square, inside the window, under the last row; hovered from its middle and not from
    // just above or below it; a click on it ends the table.
    ASSERT_TRUE(StartUp());
    constexpr int ShortHeight = MinimumWindowHeight;
    TargetBox ok{};
    bool hoverOnButton = false, hoverAbove = true, hoverBelow = true;
    double lowestText = 0;
    const auto moveTo = [&ok](double dy) {
        return Do([&ok, dy] { HarnessMouseMove((ok.left + ok.right) / 2, dy < 0 ? ok.top + dy : ok.bottom + dy); });
    };
    RunScript({WaitForMode(ModeScoreTable), Do([] { HarnessResize(Width, ShortHeight); }), WaitSteps(5),
               Do([&] {
                   ok = ScoreOkBox;
                   // The rows run across the button's column; the page tabs stand beside it.
                   for (const D2TextBox& text : D2LastFrameTexts())
                       if (text.right > ok.left && text.left < ok.right) lowestText = std::max(lowestText, text.bottom);
                   HarnessMouseMove((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
               }),
               WaitSteps(2), Do([&] { hoverOnButton = ScoreOkHover; }), moveTo(-2), WaitSteps(2),
               Do([&] { hoverAbove = ScoreOkHover; }), moveTo(2), WaitSteps(2),
               Do([&] { hoverBelow = ScoreOkHover; }),
               Do([&] { HarnessClick((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2); })});
    ShowScoreTable(0);
    EXPECT_TRUE(RtWindowExists()) << "the click on OK ended the table";
    EXPECT_TRUE(ScriptFinished());
    EXPECT_GE(ok.right - ok.left, 32);
    EXPECT_NEAR(ok.right - ok.left, ok.bottom - ok.top, 1e-6);
    EXPECT_GE(ok.top, lowestText) << "the button lies over a row";
    EXPECT_LE(ok.bottom, ShortHeight);
    EXPECT_TRUE(hoverOnButton);
    EXPECT_FALSE(hoverAbove);
    EXPECT_FALSE(hoverBelow);
    ShutDown();
}

TEST_F(Screens, HelpEndsOnItsKeysAClickAndTheCloseBox) {
    ASSERT_TRUE(StartUp());
    constexpr long InputStep = 20;
    std::vector<Ending> endings = KeyAndCloseEndings();
    endings.push_back({"click", [] { HarnessClick(Width / 2.0, Height / 2.0); }, 0});
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        EXPECT_EQ(VisitWithInputAt(ShowHelp, InputStep, ending.input), InputStep + ending.stepsAfter);
        EXPECT_FALSE(CloseRequested);
        EXPECT_FALSE(SkipRequested);
        EXPECT_EQ(ScreenMode, ModeGame);
    }
    const long start = HarnessStep();
    HarnessOnStep([start] {
        const long step = HarnessStep() - start;
        if (step == InputStep) HarnessKey('A');
        if (step == 3 * InputStep) HarnessKey(KeyEscape);
    });
    ShowHelp();
    EXPECT_EQ(HarnessStep() - start, 3 * InputStep + 1) << "another key does not end the help";
    ShutDown();
}

TEST_F(Screens, HelpTurnsItsPagesWithTheirKeysAndTabs) {
    // Inputs: Right, Tab, Left and a click on the first tab, then a click beside the tabs. Expected: the pages
    // alternate (the controls' header "Keyboard" shown or not), the tab opens its page, the help stays open
    // until the click beside the tabs.
    ASSERT_TRUE(StartUp());
    const auto controlsShown = [] {
        const std::vector<D2TextBox>& texts = D2LastFrameTexts();
        return std::any_of(texts.begin(), texts.end(), [](const D2TextBox& t) { return t.text == "Keyboard"; });
    };
    std::vector<bool> shown;
    const auto note = [&] { return Do([&] { shown.push_back(controlsShown()); }); };
    RunScript({WaitSteps(5), note(), Do([] { HarnessKey(KeyRight); }), WaitSteps(2), note(),
               Do([] { HarnessKey(KeyTab); }), WaitSteps(2), note(), Do([] { HarnessKey(KeyLeft); }),
               WaitSteps(2), note(), Do([] {
                   const TargetBox tab = HelpTabBoxes.at(0);
                   HarnessClick((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
               }),
               WaitSteps(2), note(), Do([] { HarnessClick(Width / 2.0, Height / 2.0); })});
    ShowHelp();
    EXPECT_TRUE(ScriptFinished()) << "the help ended before the click beside the tabs";
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_TRUE(HelpTabBoxes.empty());
    ShutDown();
}

TEST_F(Screens, NameEntryEndsOnEnterAfterOneFrameAndHasNoButtonInAShortWindow) {
    // Inputs: Enter at step 20; then a sweep of clicks down the middle of the window, where the button
    // stands, at 1280 x 720 and in a window too short for the button under the heading, the score, the label
    // and the name's field. Expected: Enter ends the entry after one more frame; the sweep finds the button
    // in the usual window and ends the entry there; the short one draws none, the sweep never hovers one, and
    // only Enter ends it.
    ASSERT_TRUE(StartUp());
    constexpr long InputStep = 20;
    EXPECT_EQ(VisitWithInputAt([] { RunNameEntry(5); }, InputStep, [] { HarnessKey(KeyEnter); }),
              InputStep + 1);
    EXPECT_EQ(ScreenMode, ModeGame);

    const auto sweep = [](int height, bool& everHovered, bool& everBoxed) {
        const long start = HarnessStep();
        HarnessOnStep([&everHovered, &everBoxed, start, height] {
            const long step = HarnessStep() - start;
            if (step == 1) HarnessResize(Width, height);
            if (step > 1 && step < 2 + height) HarnessClick(Width / 2.0, double(step - 2));
            if (step <= 2) return; // the frames drawn before the window took its new size
            everHovered |= NameOkHover;
            everBoxed |= NameOkBox.right > NameOkBox.left;
            if (step == 2 + height) HarnessKey(KeyEnter);
        });
        RunNameEntry(5);
        HarnessOnStep(nullptr);
        return HarnessStep() - start;
    };
    bool hovered = false, boxed = false;
    EXPECT_LT(sweep(Height, hovered, boxed), 2 + Height) << "a click on the button ended it";
    EXPECT_TRUE(boxed);
    constexpr int ShortHeight = 120;
    hovered = boxed = false;
    EXPECT_EQ(sweep(ShortHeight, hovered, boxed), 2 + ShortHeight + 1) << "only Enter ended it";
    EXPECT_FALSE(hovered);
    EXPECT_FALSE(boxed) << "no button drawn";
    ShutDown();
}

TEST_F(Screens, TheLastNameEnteredIsOfferedAgainAfterARestart) {
    // Inputs: a first run whose entry offers the default name, replaced by "Zo\xE9 %" (Latin-1, with a space
    // and a percent sign); a second run from the same folders. Expected: the first entry offered "Player";
    // the second run offers the name typed, before and in its entry.
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(PlayerName, "Player");
    const long start = HarnessStep();
    HarnessOnStep([start] {
        const long step = HarnessStep() - start;
        if (step == 5) {
            for (int k = 0; k < 6; ++k) HarnessKey(KeyBackspace);
            for (int ch : {int('Z'), int('o'), 0xE9, int(' '), int('%')}) HarnessChar(ch);
        }
        if (step == 10) HarnessKey(KeyEnter);
    });
    EXPECT_EQ(RunNameEntry(3), "Zo\xE9 %");
    HarnessOnStep(nullptr);
    ShutDown();
    PlayerName = "someone else";
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(PlayerName, "Zo\xE9 %") << "the name kept in the settings is offered";
    VisitWithInputAt([] { RunNameEntry(3); }, 5, [] { HarnessKey(KeyEnter); });
    EXPECT_EQ(PlayerName, "Zo\xE9 %");
    ShutDown();
}

TEST_F(Screens, NameEntryKeepsEveryKeyTypedInOnePumpStepInOrder) {
    ASSERT_TRUE(StartUp());
    PlayerName = "Player";
    const long start = HarnessStep();
    HarnessOnStep([start] {
        const long step = HarnessStep() - start;
        if (step == 5) {
            for (int k = 0; k < 6; ++k) HarnessKey(KeyBackspace);
            for (char ch : std::string("abcdefghij")) HarnessChar(ch);
            HarnessKey(KeyBackspace);
            HarnessChar(0xE9);
            HarnessKey(KeyLeft);
            HarnessChar('%');
        }
        if (step == 10) HarnessKey(KeyEnter);
    });
    EXPECT_EQ(RunNameEntry(5), "abcdefghi%\xE9");
    ShutDown();
}

TEST_F(Screens, OkButtonsTakeAClickWhereItLandsNotWhereTheMouseRested) {
    ASSERT_TRUE(StartUp());
    // The mouse rests beside the button for a few frames, then one quick motion clicks on it.
    auto clickOkAfterRest = [](const TargetBox& ok) {
        const long start = HarnessStep();
        HarnessOnStep([start, &ok] {
            const long step = HarnessStep() - start;
            if (step == 2) HarnessMouseMove(5, 5);
            if (step == 10) HarnessClick((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        });
    };
    clickOkAfterRest(NameOkBox);
    long start = HarnessStep();
    RunNameEntry(5);
    EXPECT_EQ(HarnessStep() - start, 10) << "ended right after the step that delivered the click";
    clickOkAfterRest(ScoreOkBox);
    start = HarnessStep();
    ShowScoreTable(0);
    EXPECT_EQ(HarnessStep() - start, 10);
    EXPECT_TRUE(RtWindowExists());
    ShutDown();
}

TEST_F(Screens, ScoringGameEntersTheNameAndTheTableFlashesTheNewLine) {
    const std::string flashing = ::testing::TempDir() + "table-flashing.png";
    const std::string plain = ::testing::TempDir() + "table-plain.png";
    long tableStart = 0, flashingStep = 0;
    bool typedWhileOpen = false;
    std::int32_t score = 0;
    std::vector<ScriptStep> steps = PlayAScoringGame();
    for (int k = 0; k < 6; ++k) steps.push_back(Do([] { HarnessKey(KeyBackspace); }));
    for (int ch : {'Z', 'o', '%', '.'}) steps.push_back(Do([ch] { HarnessChar(ch); }));
    steps.push_back(Do([] { HarnessKey(KeyLeft); }));
    steps.push_back(Do([] { HarnessKey(KeyDelete); }));
    steps.push_back(Do([] { HarnessChar('\''); }));
    steps.push_back(Do([&] {
        typedWhileOpen = ScreenMode == ModeNameEntry;
        score = GameScore;
        HarnessKey(KeyEnter);
    }));
    steps.push_back(WaitForMode(ModeScoreTable));
    steps.push_back(Do([&] {
        tableStart = HarnessStep();
        HarnessMouseMove(5, 5); // away from the OK button in both visits
    }));
    // A frame well after the easing, where the flash is near white: |sin(4 angle)| close to 1.
    steps.push_back([&] {
        const double angle = 2 * std::numbers::pi * std::fmod(RtClock() / 3, 1.0);
        if (HarnessStep() - tableStart < SettleSteps || std::fabs(std::sin(4 * angle)) < 0.95) return false;
        flashingStep = HarnessStep();
        return HarnessSaveFrame(flashing);
    });
    steps.push_back(Do([] { HarnessKey(KeyEscape); }));
    steps.push_back(WaitForMode(ModeMenu));
    steps.push_back(ClickMenuItem(2));
    steps.push_back(WaitForMode(ModeScoreTable));
    steps.push_back(Do([] { HarnessMouseMove(5, 5); }));
    // The same moment of the animation, a whole number of turns later, with no line singled out.
    steps.push_back(WaitSteps(int(SettleSteps)));
    steps.push_back(
        [&] { return (HarnessStep() - flashingStep) % FullTurn == 0 && HarnessSaveFrame(plain); });
    steps.push_back(Do([] { HarnessKey(KeyEnter); }));
    steps.push_back(WaitForMode(ModeMenu));
    steps.push_back(ClickMenuItem(5));
    RunScript(steps);
    ASSERT_EQ(GameMain(), 0);
    ASSERT_TRUE(ScriptFinished());

    EXPECT_TRUE(typedWhileOpen);
    EXPECT_GT(score, 0);
    EXPECT_EQ(HighScoreTable.name[1], "Zo%'");
    EXPECT_EQ(HighScoreTable.score[1], score);
    EXPECT_EQ(HighScoreTable.name[2], std::string(20, '-'));
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(RtReadFile("scores.dat", 881, saved), RtFileRead::Read);
    ASSERT_EQ(saved.size(), 880u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 20), "Zo%'                ");

    // Only the first row differs between the two frames: there the new entry lies on its lit plaque, far
    // brighter than the row's band.
    SDL_Surface* a = LoadFrame(flashing);
    SDL_Surface* b = LoadFrame(plain);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->h, b->h);
    int firstRow = -1, lastRow = -1, whiter = 0;
    // The middle of the rows, inside the panel: the sky round it drifts between the two frames.
    for (int y = 0; y < a->h; ++y) {
        for (int x = a->w / 2 - 150; x < a->w / 2 + 150; ++x) {
            const Rgba pa = PixelAt(a, x, y), pb = PixelAt(b, x, y);
            if (std::abs(pa.r - pb.r) + std::abs(pa.g - pb.g) + std::abs(pa.b - pb.b) <= 90) continue;
            if (firstRow < 0) firstRow = y;
            lastRow = y;
            if (RelativeLuminance(Colour{pa.r * 1.0, pa.g * 1.0, pa.b * 1.0}) >
                RelativeLuminance(Colour{pb.r * 1.0, pb.g * 1.0, pb.b * 1.0}) + 0.3)
                ++whiter;
        }
    }
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    EXPECT_GT(whiter, 1000) << "a plaque along the row";
    EXPECT_GE(firstRow, 10);
    EXPECT_LT(lastRow - firstRow, 60) << "one row and its plaque's halo";
    EXPECT_LT(lastRow, Height / 3) << "the first place sits at the top of the list";
}

TEST_F(Screens, OkButtonEndsTheNameEntryAndACloseMadeThereEndsTheTableAfterOneFrame) {
    long tableSteps = 0;
    int boxesOpened = 0;
    bool wasInBox = false, entryIgnoredTheClose = false;
    std::vector<ScriptStep> steps = PlayAScoringGame();
    steps.push_back(Do(HarnessCloseBox));
    steps.push_back(WaitSteps(10));
    steps.push_back(Do([&] { entryIgnoredTheClose = ScreenMode == ModeNameEntry && CloseRequested; }));
    steps.push_back(ClickWhenHovering(NameOkHover));
    steps.push_back(WaitForMode(ModeMenu));
    steps.push_back(ClickMenuItem(5));
    RunScript(steps, [&] {
        if (ScreenMode == ModeScoreTable) ++tableSteps;
        if (ScreenMode == ModeConfirm && !wasInBox) ++boxesOpened;
        wasInBox = ScreenMode == ModeConfirm;
    });
    ASSERT_EQ(GameMain(), 0);
    ASSERT_TRUE(ScriptFinished());
    EXPECT_TRUE(entryIgnoredTheClose);
    EXPECT_EQ(tableSteps, 1);
    EXPECT_EQ(boxesOpened, 1) << "only \"Leave the game ?\": the table took the close request, no \"Quit ?\"";
    EXPECT_EQ(HighScoreTable.name[1], "Player");
    EXPECT_GT(HighScoreTable.score[1], 0);
}

// The new line flashes between yellow and white on its band: both must read on the band of each of the first
// three places (a new game's score takes the first place of an empty table).
TEST_F(Screens, NewEntryReadsOnItsPlaqueAtEveryPlace) {
    // Inputs: the table with place 1, 2, 3 (on the podium's bands) and 12 singled out, against the table with
    // none. Expected: the pixels that differ are the singled-out row's plaque, whose flat pane (the colour
    // most of them take) keeps the dark lettering legible.
    ASSERT_TRUE(StartUp());
    const std::string none = ::testing::TempDir() + "plaque-none.png";
    const std::string lit = ::testing::TempDir() + "plaque-lit.png";
    const auto saveAfterSettling = [](int place, const std::string& path) {
        const long start = HarnessStep();
        HarnessOnStep([start, path] {
            if (HarnessStep() - start == SettleSteps && HarnessSaveFrame(path)) HarnessKey(KeyEscape);
        });
        ShowScoreTable(place);
        HarnessOnStep(nullptr);
    };
    for (int place : {1, 2, 3, 12}) {
        SCOPED_TRACE("place " + std::to_string(place));
        saveAfterSettling(0, none);
        saveAfterSettling(place, lit);
        SDL_Surface* a = LoadFrame(lit);
        SDL_Surface* b = LoadFrame(none);
        ASSERT_TRUE(a && b);
        std::map<std::uint32_t, int> counts;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                const Rgba pa = PixelAt(a, x, y), pb = PixelAt(b, x, y);
                if (std::abs(pa.r - pb.r) + std::abs(pa.g - pb.g) + std::abs(pa.b - pb.b) > 90)
                    ++counts[std::uint32_t(pa.r) << 16 | pa.g << 8 | pa.b];
            }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        ASSERT_FALSE(counts.empty()) << "no row singled out";
        const auto pane = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& x, const auto& y) { return x.second < y.second; });
        EXPECT_GE(Contrast(ColourOf(pane->first), ColourOf(LitButtonText)), TextContrast);
    }
    ShutDown();
}

// The contrast of a text's strokes with the middle tone of its box in the frame: the ground round the
// letters, which take the lesser part of the box.
double StrokeContrast(const SDL_Surface* frame, const D2TextBox& text) {
    std::vector<double> luminance;
    for (int y = std::max(0, int(text.top)); y < std::min(frame->h, int(text.bottom)); ++y)
        for (int x = std::max(0, int(text.left)); x < std::min(frame->w, int(text.right)); ++x)
            luminance.push_back(RelativeLuminance(ColourAt(frame, x, y)));
    if (luminance.size() < 100) return 0;
    std::sort(luminance.begin(), luminance.end());
    const auto contrast = [](double a, double b) {
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    const double ground = luminance[luminance.size() / 2];
    return std::max(contrast(ground, luminance.front()), contrast(ground, luminance.back()));
}

// The boxes of the pieces of the panel drawn as one.
D2PictureBox PanelOf(const std::vector<D2PictureBox>& pictures) {
    D2PictureBox panel{0, 1e9, 1e9, -1e9, -1e9};
    for (const D2PictureBox& piece : pictures) {
        if (piece.bitmap != Bitmaps.panel) continue;
        panel.left = std::min(panel.left, piece.left);
        panel.top = std::min(panel.top, piece.top);
        panel.right = std::max(panel.right, piece.right);
        panel.bottom = std::max(panel.bottom, piece.bottom);
    }
    return panel;
}

// One frame of the entry for the place, taken at its tenth step (and saved when a path is given); Enter then
// ends the entry.
struct EntryFrame {
    bool taken = false;
    std::vector<D2TextBox> texts;
    std::vector<D2PictureBox> pictures;
    TargetBox ok;
};

EntryFrame TakeNameEntryFrame(int place, const std::string& savePng = "") {
    EntryFrame frame;
    const long start = HarnessStep();
    HarnessOnStep([&] {
        if (HarnessStep() - start != 10) return;
        frame.taken = savePng.empty() || HarnessSaveFrame(savePng);
        frame.texts = D2LastFrameTexts();
        frame.pictures = D2LastFramePictures();
        frame.ok = NameOkBox;
        HarnessKey(KeyEnter);
    });
    RunNameEntry(place);
    HarnessOnStep(nullptr);
    return frame;
}

// The frame's text that reads so; the frame's end when none does.
std::vector<D2TextBox>::const_iterator TextReading(const EntryFrame& frame, const std::string& wanted) {
    return std::find_if(frame.texts.begin(), frame.texts.end(),
                        [&](const D2TextBox& box) { return box.text == wanted; });
}

// "Enter your name" sits on the entry's panel: inside it, its strokes standing out from the lacquer round
// them.
TEST_F(Screens, NameEntryLabelReadsOnThePanel) {
    // Inputs: the entry at 1280 x 720, its frame at step 10 with the boxes of its texts and pictures.
    // Expected: the label inside the panel's inside, and the contrast of its strokes with the panel's middle
    // tone in the label's box at least the legible ratio.
    ASSERT_TRUE(StartUp());
    const std::string path = "name-entry.png"; // in the test's own scratch folder
    const EntryFrame frame = TakeNameEntryFrame(1, path);
    ASSERT_TRUE(frame.taken);
    const auto label = TextReading(frame, Tr("Enter your name"));
    ASSERT_NE(label, frame.texts.end()) << "no label drawn";
    const D2PictureBox panel = PanelOf(frame.pictures);
    const double rim = PanelRim();
    EXPECT_GE(label->left, panel.left + rim);
    EXPECT_GE(label->top, panel.top + rim);
    EXPECT_LE(label->right, panel.right - rim);
    EXPECT_LE(label->bottom, panel.bottom - rim);
    SDL_Surface* s = LoadFrame(path);
    ASSERT_TRUE(s);
    EXPECT_GE(StrokeContrast(s, *label), TextContrast)
        << "the label's strokes against the panel's middle tone";
    SDL_FreeSurface(s);
}

TEST_F(Screens, NameEntryHoldsItsPartsInOneCentredColumnOnItsPanelAtEverySize) {
    // Inputs: the entry for the first place (with its cup) and the twelfth (none) at 600 x 360, 600 x 900,
    // 1280 x 720 and 3840 x 2160. Expected: one panel centred across the window; the place's message, the
    // cup, the score, the label, the name and the OK button inside its rim, each centred on the window's
    // middle, one under the other in that order.
    ASSERT_TRUE(StartUp());
    PlayerName = "Player";
    GameScore = 4180;
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{600, 360}, Size{600, 900}, Size{1280, 720}, Size{3840, 2160}})
        for (int place : {1, 12}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ", place " +
                         std::to_string(place));
            HarnessResize(size.width, size.height);
            const EntryFrame frame = TakeNameEntryFrame(place);
            const auto text = [&](const std::string& wanted) {
                const auto found = TextReading(frame, wanted);
                return found == frame.texts.end()
                           ? TargetBox{}
                           : TargetBox{found->left, found->top, found->right, found->bottom};
            };
            std::vector<std::pair<const char*, TargetBox>> column = {{"message", text(PlaceMessage(place))}};
            if (place == 1) {
                const auto cup = std::find_if(
                    frame.pictures.begin(), frame.pictures.end(),
                    [](const D2PictureBox& picture) { return picture.bitmap == Bitmaps.goldCup; });
                ASSERT_NE(cup, frame.pictures.end()) << "no cup";
                column.push_back({"cup", {cup->left, cup->top, cup->right, cup->bottom}});
            }
            column.push_back({"score", text(std::string(Tr("SCORE : ")) + "4180")});
            column.push_back({"label", text(Tr("Enter your name"))});
            column.push_back({"name", text("Player")});
            column.push_back({"OK button", frame.ok});
            const D2PictureBox panel = PanelOf(frame.pictures);
            EXPECT_NEAR(panel.left + panel.right, size.width, 2) << "the panel centred";
            const double rim = PanelRim();
            for (std::size_t k = 0; k < column.size(); ++k) {
                const auto& [name, box] = column[k];
                SCOPED_TRACE(name);
                ASSERT_GT(box.right, box.left) << "not drawn";
                EXPECT_GE(box.left, panel.left + rim);
                EXPECT_GE(box.top, panel.top + rim);
                EXPECT_LE(box.right, panel.right - rim);
                EXPECT_LE(box.bottom, panel.bottom - rim);
                EXPECT_NEAR(box.left + box.right, size.width, 4) << "centred";
                if (k > 0) {
                    EXPECT_LE(column[k - 1].second.bottom, box.top + 0.5) << "under " << column[k - 1].first;
                }
            }
        }
    ShutDown();
}

// The score and the name read as well as the label: their strokes stand out from what lies round them.
TEST_F(Screens, NameEntryScoreAndNameReadOnThePanelAndTheField) {
    // Inputs: the entry at 1280 x 720 and 600 x 360, its frame at step 10 (the caret away from the name's
    // letters, at its end). Expected: the score's strokes against the panel round them and the name's against
    // its field at least the legible ratio.
    ASSERT_TRUE(StartUp());
    PlayerName = "Player";
    GameScore = 4180;
    for (const int height : {Height, MinimumWindowHeight}) {
        const int width = height == Height ? Width : MinimumWindowWidth;
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        HarnessResize(width, height);
        const std::string path = "name-entry-score.png"; // in the test's own scratch folder
        const EntryFrame frame = TakeNameEntryFrame(2, path);
        ASSERT_TRUE(frame.taken);
        SDL_Surface* s = LoadFrame(path);
        ASSERT_TRUE(s);
        for (const std::string& wanted : {std::string(Tr("SCORE : ")) + "4180", std::string("Player")}) {
            SCOPED_TRACE(wanted);
            const auto text = TextReading(frame, wanted);
            ASSERT_NE(text, frame.texts.end()) << "not drawn";
            EXPECT_GE(StrokeContrast(s, *text), TextContrast);
        }
        SDL_FreeSurface(s);
    }
    ShutDown();
}

TEST_F(Screens, APadsACloseTheTableAndTheHelpAndPressesTheNameEntrysOk) {
    ASSERT_TRUE(StartUp());
    const int pad = HarnessPadAttach();
    ASSERT_GE(pad, 0);
    constexpr long InputStep = 20, LateEnter = 60;
    // Inputs: the screen and the pad's button, down at step 20 and up at 21. Expected: whether it ends the
    // screen after one more frame; otherwise Enter at step 60 does.
    const struct {
        const char* name;
        std::function<void()> visit;
        int button;
        bool ends;
    } cases[] = {
        {"score table, A", [] { ShowScoreTable(0); }, PadA, true},
        {"score table, B", [] { ShowScoreTable(0); }, PadB, true},
        {"score table, X", [] { ShowScoreTable(0); }, PadX, false},
        {"help, A", ShowHelp, PadA, true},
        {"help, B", ShowHelp, PadB, true},
        {"name entry, A", [] { RunNameEntry(5); }, PadA, true},
        {"name entry, B", [] { RunNameEntry(5); }, PadB, false},
    };
    for (const auto& c : cases) {
        const long start = HarnessStep();
        HarnessOnStep([start, pad, &c] {
            const long step = HarnessStep() - start;
            if (step == InputStep || step == InputStep + 1) HarnessPadButton(pad, c.button, step == InputStep);
            if (step == LateEnter) HarnessKey(KeyEnter);
        });
        c.visit();
        HarnessOnStep(nullptr);
        EXPECT_EQ(HarnessStep() - start, c.ends ? InputStep + 1 : LateEnter + 1) << c.name;
        EXPECT_EQ(ScreenMode, ModeGame) << c.name;
    }
    EXPECT_EQ(PlayerName, "Player") << "the pad typed nothing into the name";
    HarnessPadDetach(pad);
    ShutDown();
}

} // namespace
