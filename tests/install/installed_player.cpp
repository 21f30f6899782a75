// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A player for the install test: the game's own executable path (GameEntry: command line, folders, settings,
// scores) under the headless harness, copied into an installed tree beside the real executable so that it
// finds the data as the real one does. "play" skips the title, plays a game that scores, enters the name
// "Installed", turns the music off in the menu, makes the window 1000 x 600 and quits; "look" only reaches
// the menu and quits. Both print what the game started with and what its table holds, for the test script to
// check.
//   installed_player play|look [game options...]
#include "app/program.h"
#include "audio/music.h"
#include "platform/runtime.h"
#include "rules/blocks.h"
#include "scores/high_scores.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "ui/events.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr long StepBudget = 60 * 120; // two virtual minutes: a stuck run ends and fails the script's checks
constexpr double IconCell = 64, ReferenceWidth = 1024, Margin = 5;

// The music icon's centre, as the menu draws it.
ScriptStep ClickMusicIcon() {
    return Do([] {
        const double w = RtClientWidth(), h = RtClientHeight(), e = w * IconCell / ReferenceWidth;
        HarnessClick(w - Margin - e / 2, h - Margin - e / 2);
    });
}

void ReportStart() {
    std::printf("start music=%s sound=%s size=%dx%d fullscreen=%s\n", MusicOn ? "on" : "off",
                SoundOn ? "on" : "off", RtClientWidth(), RtClientHeight(), RtIsFullScreen() ? "on" : "off");
}

std::vector<ScriptStep> Play() {
    std::vector<ScriptStep> steps = {Do(ReportStart)};
    for (ScriptStep& step : PlayAScoringGame()) steps.push_back(std::move(step));
    for (int k = 0; k < 6; ++k) steps.push_back(Do([] { HarnessKey(KeyBackspace); }));
    for (char ch : std::string("Installed")) steps.push_back(Do([ch] { HarnessChar(ch); }));
    steps.push_back(Do([] {
        std::printf("scored %d\n", GameScore);
        HarnessKey(KeyEnter);
    }));
    steps.push_back(WaitForMode(ModeScoreTable));
    steps.push_back(WaitSteps(10));
    steps.push_back(Do([] { HarnessKey(KeyEscape); }));
    steps.push_back(WaitForMode(ModeMenu));
    steps.push_back(WaitSteps(10));
    steps.push_back(ClickMusicIcon());
    steps.push_back(WaitSteps(2));
    steps.push_back(Do([] { HarnessResize(1000, 600); }));
    steps.push_back(WaitSteps(2));
    steps.push_back(ClickMenuItem(5));
    return steps;
}

// The menu, shown for a second on end. The first time the window is full screen the hint on leaving it opens
// over the menu before its first pump step; a key closes it.
ScriptStep ReachTheMenu() {
    auto menuSteps = std::make_shared<int>(0);
    return [menuSteps] {
        if (ScreenMode == ModeConfirm) HarnessKey('A');
        *menuSteps = ScreenMode == ModeMenu ? *menuSteps + 1 : 0;
        return *menuSteps >= 60;
    };
}

std::vector<ScriptStep> Look() {
    return {Do(ReportStart), Do([] { HarnessKey(KeyEscape); }), ReachTheMenu(), ClickMenuItem(5)};
}

void ReportTable() {
    for (int place = 1; place <= 3; ++place)
        std::printf("place %d %s %d\n", place, HighScoreTable.name[place].c_str(),
                    HighScoreTable.score[place]);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "play") != 0 && std::strcmp(argv[1], "look") != 0)) {
        std::fprintf(stderr, "usage: installed_player play|look [game options...]\n");
        return 2;
    }
    HarnessBegin(1280, 720);
    HarnessReset();
    RtSetStepLimit(StepBudget);
    RunScript(std::strcmp(argv[1], "play") == 0 ? Play() : Look());
    std::vector<char*> gameArguments = {argv[0]};
    gameArguments.insert(gameArguments.end(), argv + 2, argv + argc);
    const int status = GameEntry(int(gameArguments.size()), gameArguments.data());
    ReportTable();
    std::printf("%s\n", ScriptFinished() ? "finished" : "unfinished");
    for (const RecordedBox& box : HarnessBoxes())
        std::printf("box %s: %s\n", box.title.c_str(), box.text.c_str());
    return status;
}
