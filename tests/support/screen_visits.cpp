// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The screens visited one by one through scripts run from the harness's pump.
#include "support/screen_visits.h"

#include "app/menu.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/text_probe.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "rules/records.h"
#include "scores/help.h"
#include "scores/high_scores.h"
#include "scores/name_entry.h"
#include "scores/statistics.h"
#include "screen/game_loop.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "ui/events.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

constexpr int SettleSteps = 150;         // every easing and fade-in has converged after 2.5 s
constexpr int LongestPlace = 12;         // "You reached the 12th place." is the longest place message
constexpr double BannerShownFrom = 0.8;  // of the banner's 4-second cycle: fully shown until its end
constexpr double BannerCycle = 4;
const std::string LongName = "WWWWWWWWWWWWWWWWWWWW"; // twenty of the widest letter
const std::string LongDate = "31/12/2024, 23:59:59";

// Takes the last presented frame's texts, pictures and the buttons given, and saves the frame when asked.
ScriptStep Take(ScreenShot& shot, const std::string& savePng, std::vector<TargetBox (*)()> buttons = {}) {
    return Do([&shot, savePng, buttons] {
        shot.taken = true;
        shot.texts = D2LastFrameTexts();
        shot.pictures = D2LastFramePictures();
        for (auto button : buttons) shot.buttons.push_back(button());
        if (!savePng.empty()) HarnessSaveFrame(savePng);
    });
}

ScriptStep Press(int key) {
    return Do([key] { HarnessKey(key); });
}

// Runs the screen procedure under the script; the script leaves it. The requests an earlier screen left set
// (the menu leaves its Escape for the main loop) are cleared first, as the main loop would have answered them.
ScreenShot Run(const std::function<void()>& screen, std::vector<ScriptStep> steps, ScreenShot& shot) {
    SkipRequested = false;
    CloseRequested = false;
    RunScript(std::move(steps));
    screen();
    HarnessOnStep(nullptr);
    return shot;
}

void MainMenu() {
    RunMainMenu({Tr("Play"), Tr("Scores"), Tr("Demonstration"), Tr("Aide"), Tr("Quit")});
}

ScreenShot Menu(const std::string& savePng) {
    ScreenShot shot;
    return Run(MainMenu,
               {WaitSteps(SettleSteps), Take(shot, savePng), Press(KeyEscape)}, shot);
}

ScreenShot Help(const std::string& savePng) {
    ScreenShot shot;
    return Run(ShowHelp, {WaitSteps(SettleSteps), Take(shot, savePng), Press(KeyEscape)}, shot);
}

// The help's second page, opened with Tab.
ScreenShot HelpControls(const std::string& savePng) {
    ScreenShot shot;
    return Run(ShowHelp, {WaitSteps(2), Press(KeyTab), WaitSteps(SettleSteps), Take(shot, savePng), Press(KeyEscape)},
               shot);
}

// The help's last page, About, a step back from the first with Left.
ScreenShot HelpAbout(const std::string& savePng) {
    ScreenShot shot;
    return Run(ShowHelp, {WaitSteps(2), Press(KeyLeft), WaitSteps(SettleSteps), Take(shot, savePng), Press(KeyEscape)},
               shot);
}

ScreenShot ScoreTable(const std::string& savePng) {
    for (int place = 1; place <= HighScorePlaces; ++place) {
        HighScoreTable.name[place] = LongName;
        HighScoreTable.score[place] = 2000000000 - place;
        HighScoreTable.date[place] = LongDate;
    }
    ScreenShot shot;
    return Run([] { ShowScoreTable(1); },
               {WaitSteps(SettleSteps), Take(shot, savePng, {[] { return ScoreOkBox; }}), Press(KeyEnter)},
               shot);
}

// The score table turned to its statistics by Tab, with numbers as wide as they get.
ScreenShot StatisticsPage(const std::string& savePng) {
    Statistics.gamesPlayed = 99'999'999;
    Statistics.totalScore = 99'999'999ull * 2'000'000'000ull;
    Statistics.bestScore = 2147483647;
    Statistics.blocks = 9'999'999'999ull;
    Statistics.largestBlock = 49;
    Statistics.mostMerges = 999;
    Statistics.millisecondsPlayed = 9'999ull * 3'600'000ull;
    ScreenShot shot;
    return Run([] { ShowScoreTable(0); },
               {WaitSteps(10), Press(KeyTab), WaitSteps(SettleSteps),
                Take(shot, savePng, {[] { return ScoreOkBox; }}), Press(KeyEnter)},
               shot);
}

// The entry with the given name and score, at the place given.
ScreenShot NameEntryAt(int place, const std::string& name, int score, const std::string& savePng) {
    PlayerName = name;
    GameScore = score;
    ScreenShot shot;
    return Run([place] { RunNameEntry(place); },
               {WaitSteps(SettleSteps), Take(shot, savePng, {[] { return NameOkBox; }}), Press(KeyEnter)},
               shot);
}

// The longest texts: twenty of the widest letter, the largest score, the longest place message.
ScreenShot NameEntry(const std::string& savePng) {
    return NameEntryAt(LongestPlace, LongName, 2147483647, savePng);
}

// The first place, with its cup, and the name a first game offers.
ScreenShot NameEntryFirstPlace(const std::string& savePng) {
    return NameEntryAt(1, Tr("Player"), 4180, savePng);
}

// A game with the mouse right of the board, so that the audio icons show; left with no score to offer.
ScreenShot Game(const std::string& savePng) {
    ScreenShot shot;
    return Run(PlayGame,
               {Do([] { HarnessMouseMove(RtClientWidth() - 2, RtClientHeight() / 2.0); }), WaitSteps(SettleSteps),
                Take(shot, savePng), Do([] { GameScore = 0; }), Press(KeyEscape), WaitForMode(ModeConfirm),
                ClickConfirmButton({"Yes", "no"}, "Leave the game ?", 1)},
               shot);
}

ScreenShot LeaveGameBox(const std::string& savePng) {
    ScreenShot shot;
    return Run(PlayGame,
               {WaitSteps(SettleSteps), Do([] { GameScore = 0; }), Press(KeyEscape), WaitForMode(ModeConfirm),
                WaitSteps(SettleSteps), Take(shot, savePng),
                ClickConfirmButton({"Yes", "no"}, "Leave the game ?", 1)},
               shot);
}

// The hint that follows the first switch to full screen, over the settled menu; it shows once a run, so the
// visit asks for it anew.
ScreenShot RestoreHint(const std::string& savePng) {
    ScreenShot shot;
    return Run(MainMenu,
               {WaitSteps(SettleSteps), Do([] {
                    RestoreHintShown = false;
                    RestoreHintRequested = true;
                }),
                WaitForMode(ModeConfirm), WaitSteps(SettleSteps), Take(shot, savePng),
                ClickConfirmButton({"Ok"}, " Press SHIFT + ENTER to restore window ", 1),
                WaitForMode(ModeMenu), Press(KeyEscape)},
               shot);
}

ScreenShot Demonstration(const std::string& savePng) {
    ScreenShot shot;
    // The points of a block rise from it and fade out through whatever lies above it, the score among them:
    // the frame is taken while no block's points are in the air.
    const auto bannerShown = [] {
        const double phase = RtClock() / BannerCycle;
        return phase - std::floor(phase) >= BannerShownFrom && ScorePopupList.empty();
    };
    return Run(RunDemonstration, {WaitSteps(SettleSteps), bannerShown, Take(shot, savePng), Press(KeyEscape)},
               shot);
}

} // namespace

const std::vector<ScreenVisit>& AllScreenVisits() {
    static const std::vector<ScreenVisit> visits = {
        {"menu", Menu},
        {"help", Help},
        {"help controls", HelpControls},
        {"help about", HelpAbout},
        {"score table", ScoreTable},
        {"statistics", StatisticsPage},
        {"name entry", NameEntry},
        {"name entry, first place", NameEntryFirstPlace},
        {"game", Game},
        {"leave box", LeaveGameBox},
        {"restore hint", RestoreHint},
        {"demonstration", Demonstration},
    };
    return visits;
}

void ResizeWindowTo(int width, int height) {
    HarnessResize(width, height);
    RtPumpEvents();
}
