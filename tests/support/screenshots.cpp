// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// make_screenshots OUT_DIR: the pictures that the AppStream metadata shows in software centres, rendered headless
// at 1280 x 720 (16:9) in English: a game under way with tokens in the vial, the menu, and a score table as
// a household would have it. Written as OUT_DIR/game.png, menu.png and scores.png.
#include "app/menu.h"
#include "app/program.h"
#include "platform/runtime.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "scores/high_scores.h"
#include "screen/game_loop.h"
#include "support/harness.h"
#include "support/languages.h"
#include "support/scenario.h"
#include "ui/events.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int Width = 1280, Height = 720;
constexpr int SettleSteps = 150; // every easing and fade-in has converged after 2.5 s
constexpr int BlockSteps = 150;  // a removed block's tokens have flown into the vial and settled
constexpr int BlocksPlayed = 4;

struct Entry {
    const char* name;
    int score;
    const char* date;
};
constexpr Entry Household[] = {
    {"Ada", 4820, "2027-01-01 21:14:03"},   {"Basile", 3960, "2026-12-30 19:02:41"},
    {"Chiara", 3315, "2026-12-31 23:40:12"}, {"Ada", 2870, "2026-12-28 17:25:56"},
    {"Dmitri", 2240, "2026-12-27 20:11:30"}, {"Basile", 1905, "2026-12-26 15:48:09"},
    {"Elif", 1460, "2026-12-24 18:33:27"},  {"Chiara", 985, "2026-12-22 16:05:44"},
};

ScriptStep Save(const std::string& path, bool& saved) {
    return Do([path, &saved] { saved = HarnessSaveFrame(path); });
}

// Runs screen under the script, as the main loop would start it.
void Run(void (*screen)(), std::vector<ScriptStep> steps) {
    SkipRequested = false;
    CloseRequested = false;
    RunScript(std::move(steps));
    screen();
    HarnessOnStep(nullptr);
}

bool ShootGame(const std::string& path) {
    bool saved = false;
    std::vector<ScriptStep> steps = {Do([] { HarnessMouseMove(Width - 2, Height / 2.0); }), WaitSteps(30)};
    for (int block = 0; block < BlocksPlayed; ++block) {
        steps.push_back(Do(MakeABlock));
        steps.push_back(WaitSteps(BlockSteps));
    }
    for (ScriptStep& step : std::vector<ScriptStep>{
             Save(path, saved), Do([] { GameScore = 0; }), Do([] { HarnessKey(KeyEscape); }),
             WaitForMode(ModeConfirm), ClickConfirmButton({"Yes", "no"}, "Leave the game ?", 1)})
        steps.push_back(std::move(step));
    Run(PlayGame, std::move(steps));
    return saved;
}

bool ShootMenu(const std::string& path) {
    bool saved = false;
    Run([] { RunMainMenu({Tr("Play"), Tr("Scores"), Tr("Demonstration"), Tr("Aide"), Tr("Quit")}); },
        {WaitSteps(SettleSteps), Save(path, saved), Do([] { HarnessKey(KeyEscape); })});
    return saved;
}

bool ShootScores(const std::string& path) {
    int place = 1;
    for (const Entry& entry : Household) {
        HighScoreTable.name[place] = entry.name;
        HighScoreTable.score[place] = entry.score;
        HighScoreTable.date[place] = entry.date;
        ++place;
    }
    bool saved = false;
    Run([] { ShowScoreTable(0); }, {WaitSteps(SettleSteps), Save(path, saved), Do([] { HarnessKey(KeyEnter); })});
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_screenshots OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(out);
    StartWithLang("C");
    EnterScratchGameFolder();
    HarnessBegin(Width, Height);
    if (!StartUp()) return 1;
    bool whole = ShootGame(out / "game.png");
    whole = ShootMenu(out / "menu.png") && whole;
    whole = ShootScores(out / "scores.png") && whole;
    ShutDown();
    std::printf("%s %s\n", whole ? "wrote the screenshots in" : "could not write every screenshot in", out.c_str());
    return whole ? 0 : 1;
}
