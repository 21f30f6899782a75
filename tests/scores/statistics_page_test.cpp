// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The score table's statistics page, run headless: Tab, Left, Right and the tabs turn to it and back, and its
// lines show every number, inside the window, apart and legible in the smallest and in a 4K window, in English
// and in French.
#include "app/program.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "platform/text.h"
#include "platform/text_probe.h"
#include "scores/high_scores.h"
#include "scores/statistics.h"
#include "support/frame_pixels.h"
#include "support/harness.h"
#include "support/languages.h"
#include "support/scenario.h"
#include "support/screen_visits.h"
#include "support/started_program.h"
#include "support/text_layout.h"
#include "ui/events.h"
#include "ui/targets.h"
#include "ui/text_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr long StepBudget = 20000; // a screen that fails to end stops the test here

PlayerStatistics Played() {
    PlayerStatistics s;
    s.gamesPlayed = 12;
    s.totalScore = 4821;
    s.bestScore = 2100;
    s.blocks = 160;
    s.largestBlock = 6;
    s.mostMerges = 9;
    s.millisecondsPlayed = 3'723'000;
    return s;
}

const D2TextBox* FrameText(const std::string& text) {
    const std::vector<D2TextBox>& texts = D2LastFrameTexts();
    const auto found = std::find_if(texts.begin(), texts.end(), [&](const D2TextBox& box) { return box.text == text; });
    return found == texts.end() ? nullptr : &*found;
}

// Every label and every number of the statistics in the last frame.
bool StatisticsShown() {
    for (const StatisticsLine& line : StatisticsLines(Statistics))
        if (!FrameText(line.label) || !FrameText(line.value)) return false;
    return true;
}

// The table's page: the first place's row, and none of the statistics' labels.
bool TableShown() { return FrameText(HighScoreRowOf(1).name) && !FrameText(StatisticsLines(Statistics)[0].label); }

ScriptStep Press(int key) {
    return Do([key] { HarnessKey(key); });
}

ScriptStep ClickTab(int k) {
    return Do([k] {
        const TargetBox& tab = ScorePageTabBoxes.at(std::size_t(k) - 1);
        HarnessClick((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    });
}

class StatisticsPage : public StartedProgram {
  protected:
    void SetUp() override {
        StartedProgram::SetUp();
        RtSetStepLimit(StepBudget);
        Statistics = Played();
    }
    void TearDown() override { ResizeWindowTo(1280, 720); }
};

TEST_F(StatisticsPage, TabLeftRightAndTheTabsTurnToTheStatisticsAndBack) {
    std::vector<std::string> seen; // what each check found, in order
    const auto note = [&seen] {
        return Do([&seen] { seen.push_back(StatisticsShown() ? "statistics" : TableShown() ? "table" : "?"); });
    };
    RunScript({WaitSteps(40), note(), Press(KeyTab), WaitSteps(3), note(), Press(KeyRight), WaitSteps(3), note(),
               Press(KeyLeft), WaitSteps(3), note(), ClickTab(1), WaitSteps(3), note(), ClickTab(2), WaitSteps(3),
               note(), ClickTab(2), WaitSteps(3), note(), Press(KeyEnter)});
    ShowScoreTable(0);
    HarnessOnStep(nullptr);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(seen, (std::vector<std::string>{"table", "statistics", "table", "statistics", "table", "statistics",
                                              "statistics"}));
    EXPECT_TRUE(ScorePageTabBoxes.empty()) << "no tab left to click once the table is closed";
}

// The program started in the language, as a player's LANG starts it (once it runs, the language stays).
class StatisticsPageIn : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        StartWithLang(GetParam()); // the catalogues are found from the game's folder, before the scratch one
        EnterScratchGameFolder();
        HarnessBegin(1280, 720);
        HarnessReset();
        ASSERT_TRUE(StartUp());
        RtSetStepLimit(StepBudget);
        Statistics = Played();
    }
    void TearDown() override { ShutDown(); }
};

// Inputs: the statistics page at the smallest window and at 3840 x 2160, in English and in French. Expected:
// every line's label and number, each text inside the window, legible, over no other and under no button, and
// the labels readable on their grounds, the banded lines' and the others'.
TEST_P(StatisticsPageIn, LinesFitAndReadAtTheSmallestAndA4KWindow) {
    const std::vector<StatisticsLine> lines = StatisticsLines(Statistics);
    const bool french = std::string(GetParam()) != "C";
    EXPECT_EQ(lines[0].label, french ? "Parties jou\xC3\xA9" "es" : "Games played");
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{MinimumWindowWidth, MinimumWindowHeight}, Size{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ResizeWindowTo(size.width, size.height);
        // Named for the language: the other language's test may run beside this one.
        const std::string frame = ::testing::TempDir() + "statistics-page-" + (french ? "fr" : "en") + ".png";
        std::vector<D2TextBox> texts;
        bool shown = false;
        RunScript({WaitSteps(10), Press(KeyTab), WaitSteps(150), Do([&] {
                       texts = D2LastFrameTexts();
                       shown = StatisticsShown() && HarnessSaveFrame(frame);
                   }),
                   Press(KeyEnter)});
        ShowScoreTable(0);
        HarnessOnStep(nullptr);
        ASSERT_TRUE(shown);
        const std::vector<std::string> faults = TextLayoutFaults(texts, size.width, size.height, {ScoreOkBox});
        EXPECT_TRUE(faults.empty()) << Joined(faults);
        SDL_Surface* pixels = LoadFrame(frame);
        ASSERT_TRUE(pixels);
        for (std::size_t k = 0; k < 2; ++k) { // the first line lies on a band, the second not
            SCOPED_TRACE(lines[k].label);
            const auto label = std::find_if(texts.begin(), texts.end(),
                                            [&](const D2TextBox& text) { return text.text == lines[k].label; });
            ASSERT_NE(label, texts.end());
            const Colour ground = ColourAt(pixels, int(label->left) - 2, int((label->top + label->bottom) / 2));
            EXPECT_GE(Contrast(ground, ColourOf(ParchmentText)), TextContrast);
        }
        SDL_FreeSurface(pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, StatisticsPageIn, ::testing::Values("C", "fr_FR.UTF-8"),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "English" : "French"); });

} // namespace
