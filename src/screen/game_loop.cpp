// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/game_loop.h"

#include "audio/sfx.h"
#include "platform/draw.h"
#include "platform/runtime.h"
#include "platform/translation.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/demo_player.h"
#include "rules/game_tally.h"
#include "rules/records.h"
#include "rules/vial.h"
#include "scores/help.h"
#include "scores/high_scores.h"
#include "scores/name_entry.h"
#include "scores/statistics.h"
#include "screen/board_cursor.h"
#include "screen/board_draw.h"
#include "screen/game_in_progress.h"
#include "screen/layout.h"
#include "screen/pause.h"
#include "screen/score_panels.h"
#include "screen/vial_draw.h"
#include "ui/assets.h"
#include "ui/audio_toggles.h"
#include "ui/background.h"
#include "ui/confirm_box.h"
#include "ui/events.h"
#include "ui/game_clock.h"
#include "ui/input.h"
#include "ui/targets.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FlightsPerSecond = 0.25; // a flight to the vial lasts four seconds
constexpr double RefillSeconds = 1;
constexpr double ComingSlidesPerSecond = 4;
constexpr double Pi = 3.141592653589793;

double Now() {
    return GameClock();
}

// Step 7: with the board still and nothing waiting for a refill, every block of 3 or more goes.
void RemoveBlocks() {
    if (SlidingCount != 0 || !RemovalQueue.empty()) return;
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 7; ++column) {
            if (MeasureBlock(column, row, false) >= 3) MeasureBlock(column, row, true);
        }
    }
}

// Step 8: removed tokens fly in an arch into the vial; an arrival at a full vial breaks it.
void FlyToVial(double now, int height) {
    std::size_t k = 0;
    while (k < VialFlights.size()) {
        const VialFlight flight = VialFlights[k];
        const double f = (now - flight.start) * FlightsPerSecond;
        const double g = std::min(1.0, f);
        const double x0 = Layout.CellsLeft + (flight.column - 1) * Layout.CellSize;
        const double y0 = Layout.CellsTop + (flight.row - 1) * Layout.CellSize;
        const double x = x0 + g * (Layout.VialEntryX - x0);
        double y = y0 + g * (Layout.VialEntryY - y0) - std::sin(std::min(Pi, f * Pi)) * Layout.CellSize;
        if (ScreenMode == ModeBroken) y += std::min(1.0, now - BreakTime) * (height - y);
        const double size = Layout.CellSize + g * (Layout.VialTokenSize - Layout.CellSize);
        DrawTokenTile(flight.token, x, y, size, Bitmaps.tokens);
        if (f <= 1) {
            ++k;
            continue;
        }
        if (VialCount == VialCapacity) {
            SfxPlay(Sounds.glassBreak);
            ScreenMode = ModeBroken;
            BreakTime = now;
        } else {
            SfxPlayMulti(Sounds.clink1);
            AddVialToken(x, y, flight.token);
        }
        VialFlights[k] = VialFlights.back();
        VialFlights.pop_back();
    }
}

// Step 9: at most one refill starts per frame, from slot 1 of the coming row once its slide has ended.
void StartRefill(double now) {
    if (ScreenMode != ModeGame && ScreenMode != ModeDemo) return;
    if (RemovalQueue.empty() || ComingTokens[1].token == 0) return;
    if ((now - ComingTokens[1].time) * ComingSlidesPerSecond <= 1) return;
    const CellPos cell = RemovalQueue.back();
    RemovalQueue.pop_back();
    RefillFlight flight{};
    flight.column = cell.column;
    flight.row = cell.row;
    flight.token = ComingTokens[1].token;
    flight.startX = Layout.ComingLeft;
    flight.startY = Layout.ComingTop;
    flight.endX = Layout.CellsLeft + (cell.column - 1) * Layout.CellSize;
    flight.endY = Layout.CellsTop + (cell.row - 1) * Layout.CellSize;
    flight.start = now;
    ComingTokens[1].token = 0;
    RefillFlights.push_back(flight);
}

// Step 10: refills glide in a straight line and land in their cell after one second.
void FlyRefills(double now) {
    std::size_t k = 0;
    while (k < RefillFlights.size()) {
        const RefillFlight& flight = RefillFlights[k];
        const double f = (now - flight.start) / RefillSeconds;
        const double g = std::min(1.0, f);
        DrawTokenTile(flight.token, flight.startX + g * (flight.endX - flight.startX),
                      flight.startY + g * (flight.endY - flight.startY), Layout.CellSize, Bitmaps.tokens);
        if (f <= 1) {
            ++k;
            continue;
        }
        Board[flight.column][flight.row] = flight.token;
        RefillFlights[k] = RefillFlights.back();
        RefillFlights.pop_back();
    }
}

// Set while a game is played and until its score went into the table (or reached no place there).
bool ScorePending = false;

// After the game: a score that reaches the table is named and shown at its place.
void OfferScore() {
    const int place = HighScorePlaceFor(GameScore);
    if (place < 1) {
        ScorePending = false;
        return;
    }
    const std::string name = RunNameEntry(place);
    ScorePending = false;
    InsertHighScore(place, name, GameScore, RtNowText());
    ShowScoreTable(place);
}

// Escape, Space, the close box or Ctrl+N during play ask before the next frame, so that a request made just
// before the vial breaks is answered as a question, never taken for the key that ends the broken game. A new
// game asked for with Ctrl+N stays asked for when the answer is Yes.
bool PlayerLeaves() {
    if (ScreenMode != ModeGame || !(SkipRequested || CloseRequested || NewGameRequested)) return false;
    SkipRequested = false;
    CloseRequested = false;
    DropChosenCells();
    const bool leaves = ConfirmBox(Tr("Leave the game ?"), {Tr("Yes"), Tr("no")}) == 1;
    if (!leaves) NewGameRequested = false;
    return leaves;
}

// Time played counts frame by frame while the game is played. A longer gap than this between two frames
// is the game standing still (a question open, the machine asleep), not play.
constexpr double LongestFrameCounted = 0.25;

void CountPlayingTime(double& lastFrame) {
    const double now = Now();
    if (ScreenMode == ModeGame) GameTally.seconds += std::clamp(now - lastFrame, 0.0, LongestFrameCounted);
    lastFrame = now;
}

// A game ends when the vial broke or the player left it; one the program's end interrupts is not over.
void CountTheGameIfItEnded() {
    if (ScreenMode != ModeBroken && !RtWindowExists()) return;
    CountFinishedGame(
        {GameScore, GameTally.blocks, GameTally.largestBlock, GameTally.merges, GameTally.seconds});
}

// F1 during play: the help opens over the game, whose clock stands still as in a pause until it closes.
void ShowHelpIfAsked() {
    if (!HelpRequested) return;
    HelpRequested = false;
    DropChosenCells();
    const bool paused = GamePaused();
    StopGameClock();
    ShowHelp();
    if (!paused) StartGameClock();
}

} // namespace

void GameFrame() {
    const double now = Now();
    const int height = RtClientHeight();
    D2BeginFrame(D2WindowTarget, 0);
    DrawBackground(BoardCover(Layout));
    DrawParchmentDrawer();
    DrawComingTokens();
    DrawBoardPicture();
    // The sky and the board are half of the frame's pixels: they are rasterised while the rest is set up.
    D2Flush();
    DrawBoardTokens();
    RemoveBlocks();
    FlyToVial(now, height);
    StartRefill(now);
    FlyRefills(now);
    DrawHoverHighlight();
    VialStep();
    if (ScreenMode == ModeBroken) DrawGameOverPicture();
    if (ScreenMode == ModeDemo) DrawDemoBanner();
    DrawScorePanel();
    DrawScorePopups();
    DrawHintNotice();
    DrawAudioToggles();
    if (ScreenMode == ModeGame) DrawHintButton();
    D2EndFrame();
}

void KeepGameAtExit() {
    if (!ScorePending) return;
    // A game kept is not scored: the run that goes on with it scores it once it ends.
    if (KeepGameInProgressAtExit()) {
        ScorePending = false;
        return;
    }
    ScorePending = false;
    const int place = HighScorePlaceFor(GameScore);
    if (place >= 1) InsertHighScore(place, PlayerName, GameScore, RtNowText());
}

void PlayGame() {
    const int savedMode = ScreenMode;
    ScreenMode = ModeGame;
    StartGameInProgress();
    DropChosenCells();
    ScorePending = true;
    NewGameRequested = false;
    HelpRequested = false;
    ResetBoardCursor();
    PendingActions.clear();
    RtHoldOffScreenSaver(true);
    PauseKeyPressed = FocusLeft = false;
    double lastFrame = Now();
    bool playerEnded = false;
    while (!(playerEnded = PlayerLeaves())) {
        if (PauseKeyPressed || FocusLeft) PauseGame();
        ShowHelpIfAsked();
        CountPlayingTime(lastFrame);
        TakeBoardKeys();
        ComputeLayout();
        GameFrame();
        if (ScreenMode == ModeBroken) {
            // The break ends the game: nothing of it is kept from here on.
            EndGameInProgress();
            DropChosenCells();
            // The close box alone does not end a broken game: a key or the wait does.
            if (SkipRequested || Now() - BreakTime > GameOverWaitSeconds) break;
        }
        // Cells chosen while tokens slid move once this frame has ended the slides and removed the blocks.
        TakeChosenCells();
        AnswerHint(Now());
        SaveGameInProgressNowAndThen();
        ShowRestoreHint();
        AnswerQuitKey();
        RtPumpEvents();
        if (!RtWindowExists()) break;
    }
    RtHoldOffScreenSaver(false);
    DropChosenCells();
    PendingActions.clear();
    HelpRequested = false;
    if (playerEnded) EndGameInProgress();
    CountTheGameIfItEnded();
    // The program ends with the game in play (a signal, a lost display): it is kept for the next run.
    if (Keeping.keeping) KeepGameAtExit();
    else OfferScore();
    ScreenMode = savedMode;
}

void RunDemonstration() {
    const int savedMode = ScreenMode;
    ScreenMode = ModeDemo;
    NewBoard();
    RtHoldOffScreenSaver(true);
    PauseKeyPressed = false;
    while (true) {
        // The demonstration pauses for its key only: people watch it beside other work.
        FocusLeft = false;
        if (PauseKeyPressed) PauseGame();
        ComputeLayout();
        GameFrame();
        if (ScreenMode == ModeDemo) DemoStep();
        if (ScreenMode == ModeBroken) {
            if (SkipRequested || CloseRequested || Now() - BreakTime > DemoOverWaitSeconds) break;
        } else if (ScreenMode == ModeDemo && (SkipRequested || CloseRequested)) {
            SkipRequested = false;
            CloseRequested = false;
            break;
        }
        ShowRestoreHint();
        AnswerQuitKey();
        RtPumpEvents();
        if (!RtWindowExists()) break;
    }
    RtHoldOffScreenSaver(false);
    ScreenMode = savedMode;
}
