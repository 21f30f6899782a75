// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-program runs through the headless harness: title, menu, "Quit ?", the full-screen switch, a tiny
// window, a missing picture and a missing sound. Each test starts the program anew (CTest runs every test in
// its own process).
#include "app/program.h"
#include "audio/music.h"
#include "platform/paths.h"
#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "platform/text.h"
#include "platform/text_probe.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/game_tally.h"
#include "rules/vial.h"
#include "scores/high_scores.h"
#include "scores/statistics.h"
#include "screen/board_cursor.h"
#include "screen/game_save.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/game_clock.h"
#include "ui/input.h"
#include "ui/settings.h"
#include "ui/targets.h"

#include <SDL_image.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <fstream>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

namespace {

// ClickConfirmButton takes a button by its place in this list, counted from 1: 1 answers "Yes" and
// 2 answers "No". Changing the order would swap the answers in the scripts below.
const std::vector<std::string> QuitButtons = {"Yes", "No"};
const std::string QuitQuestion = "Quit ?";
constexpr int TitleStepsWithoutInput = 300; // five seconds at 60 pump steps a second

// Gives each test a fresh game folder and a 1280 x 720 window, the width the framed state is later
// compared with. A test that calls GameMain more than once resets the harness itself between runs,
// because SetUp runs only once per test.
class Program : public ::testing::Test {
  protected:
    void SetUp() override {
        EnterScratchGameFolder();
        HarnessBegin(1280, 720);
        HarnessReset();
    }
};

TEST_F(Program, TitleLastsFiveSecondsWithoutInputAndIsShortenedByAKey) {
    // The harness was reset in SetUp, so the step count at the first sight of the menu is the
    // length of the title itself. A tolerance of 4 accepts 296 to 304 steps.
    long menuWithoutKey = 0;
    RunScript({WaitForMode(ModeMenu), Do([&] { menuWithoutKey = HarnessStep(); }), ClickMenuItem(5)});
    ASSERT_EQ(GameMain(), 0);
    EXPECT_NEAR(menuWithoutKey, TitleStepsWithoutInput, 4);

    HarnessReset();
    // The start is noted after the reset and subtracted, so only this second run is measured. The
    // limit works out as 300 * 2 / 3 = 200 steps, well short of a full title.
    long menuWithKey = 0, start = HarnessStep();
    RunScript({Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeMenu),
               Do([&] { menuWithKey = HarnessStep() - start; }), ClickMenuItem(5)});
    ASSERT_EQ(GameMain(), 0);
    EXPECT_GT(menuWithKey, 0);
    EXPECT_LT(menuWithKey, TitleStepsWithoutInput * 2 / 3);
}

// The title is shown once, at start-up: by the menu its picture has left its slot (which a later picture may
// take).
TEST_F(Program, TheTitlesPictureIsLetGoOnceTheTitleEnds) {
    D2BitmapId title = 0;
    double width = 0, height = 0, widthAtMenu = 0, heightAtMenu = 0;
    RunScript({Do([&] {
                   title = Bitmaps.title;
                   D2BitmapSize(title, false, width, height);
               }),
               WaitForMode(ModeMenu), Do([&] { D2BitmapSize(title, false, widthAtMenu, heightAtMenu); }),
               ClickMenuItem(5)});
    ASSERT_EQ(GameMain(), 0);
    EXPECT_NE(title, 0) << "the title was loaded";
    EXPECT_GT(width, 0);
    EXPECT_EQ(Bitmaps.title, 0);
    EXPECT_FALSE(widthAtMenu == width && heightAtMenu == height) << "the slot holds another picture, or none";
}

// The screensaver may come on wherever nothing moves by itself; a game being played and the demonstration
// hold it off, and give it back when they end.
TEST_F(Program, TheScreensaverIsHeldOffOnlyWhileAGameOrTheDemonstrationMoves) {
    std::vector<std::pair<std::string, bool>> seen;
    auto note = [&seen](const char* where) { return Do([&seen, where] { seen.push_back({where, RtScreenSaverAllowed()}); }); };
    std::vector<ScriptStep> steps = PlayAScoringGame();
    steps.insert(steps.begin() + 2, note("menu"));
    steps.insert(steps.begin() + 6, note("game"));
    for (ScriptStep& step : std::vector<ScriptStep>{
             note("name entry"), Do([] { HarnessKey(KeyEnter); }), WaitForMode(ModeScoreTable), WaitSteps(5),
             note("score table"), Do(HarnessCloseBox), WaitForMode(ModeMenu), ClickMenuItem(3),
             WaitForMode(ModeDemo), WaitSteps(30), note("demonstration"), Do([] { HarnessKey(KeyEscape); }),
             WaitForMode(ModeMenu), note("menu after the demonstration"), ClickMenuItem(4),
             WaitForMode(ModeHelp), WaitSteps(5), note("help"), Do([] { HarnessKey(KeyEscape); }),
             WaitForMode(ModeMenu), ClickMenuItem(5)})
        steps.push_back(std::move(step));
    RunScript(std::move(steps));
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    const std::vector<std::pair<std::string, bool>> expected = {
        {"menu", true},          {"game", false},          {"name entry", true},
        {"score table", true},   {"demonstration", false}, {"menu after the demonstration", true},
        {"help", true}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Program, QuitEndsTheProgramWithoutAsking) {
    bool asked = false;
    // The second argument watches the screen mode while the script runs. The |= keeps a single
    // sighting of the question, which a look at the end of the run would miss.
    RunScript({WaitForMode(ModeMenu), ClickMenuItem(5)}, [&] { asked |= ScreenMode == ModeConfirm; });
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_FALSE(asked);
}

TEST_F(Program, CloseBoxAsksQuitNoReturnsToTheMenuYesEnds) {
    int menusAfterNo = 0;
    // The close box is pressed twice, since one run has to show both answers: No must lead back to
    // the menu, where the counter goes up, and only then does Yes end the program.
    RunScript({WaitForMode(ModeMenu), WaitSteps(20), Do(HarnessCloseBox), WaitForMode(ModeConfirm),
               ClickConfirmButton(QuitButtons, QuitQuestion, 2), WaitForMode(ModeMenu),
               Do([&] { ++menusAfterNo; }), WaitSteps(20), Do(HarnessCloseBox), WaitForMode(ModeConfirm),
               ClickConfirmButton(QuitButtons, QuitQuestion, 1)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(menusAfterNo, 1);
    EXPECT_LT(HarnessStep(), 3000) << "the program ended on Yes, not on the harness's step limit";
}

// Whether the last frame drew this text.
bool FrameShows(const std::string& text) {
    const std::vector<D2TextBox>& texts = D2LastFrameTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const D2TextBox& box) { return box.text == text; });
}

// Waits for the confirmation box, and notes whether it asks this question.
ScriptStep WaitForQuestion(const std::string& question, bool& asked) {
    return [&question, &asked] {
        if (ScreenMode != ModeConfirm || ConfirmButtonBoxes.empty()) return false;
        asked = FrameShows(question);
        return true;
    };
}

ScriptStep PressControl(int key) {
    return Do([key] { HarnessKey(key, ControlBit); });
}

const std::vector<std::string> LeaveButtons = {"Yes", "no"};
const std::string LeaveQuestion = "Leave the game ?";

// Ctrl+N in the menu starts a game; in a game it asks "Leave the game ?": No goes on with the same game, Yes
// starts a new one without the menu. Ctrl+Q asks "Quit ?" there: No goes on, Yes ends the program.
TEST_F(Program, CtrlNAsksToLeaveTheGameAndCtrlQAsksToQuit) {
    bool askedToLeave = false, askedAgain = false, askedToQuit = false, askedToQuitAgain = false;
    bool menuBetweenGames = false, sameGameAfterNo = false, sameGameAfterQuitNo = false;
    int menuVisits = 0;
    std::int32_t marked = 0;
    RunScript(
        {Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeMenu), WaitSteps(20), PressControl(KeyN),
         WaitForMode(ModeGame), WaitSteps(20), Do([&] {
             marked = GameScore = 777;
             menuVisits = 0;
         }),
         PressControl(KeyN), WaitForQuestion(LeaveQuestion, askedToLeave),
         ClickConfirmButton(LeaveButtons, LeaveQuestion, 2), WaitForMode(ModeGame), WaitSteps(10),
         Do([&] { sameGameAfterNo = GameScore == marked; }), PressControl(KeyQ),
         WaitForQuestion(QuitQuestion, askedToQuit), ClickConfirmButton(QuitButtons, QuitQuestion, 2),
         WaitForMode(ModeGame), WaitSteps(10), Do([&] { sameGameAfterQuitNo = GameScore == marked; }),
         Do([] { GameScore = 0; }), // no place in the table: Yes goes straight to the next game
         PressControl(KeyN), WaitForQuestion(LeaveQuestion, askedAgain),
         ClickConfirmButton(LeaveButtons, LeaveQuestion, 1), WaitForMode(ModeGame), WaitSteps(10),
         Do([&] { menuBetweenGames = menuVisits > 0; }), PressControl(KeyQ),
         WaitForQuestion(QuitQuestion, askedToQuitAgain), ClickConfirmButton(QuitButtons, QuitQuestion, 1)},
        [&] { menuVisits += ScreenMode == ModeMenu; });
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(askedToLeave);
    EXPECT_TRUE(sameGameAfterNo);
    EXPECT_TRUE(askedToQuit);
    EXPECT_TRUE(sameGameAfterQuitNo);
    EXPECT_TRUE(askedAgain);
    EXPECT_FALSE(menuBetweenGames) << "Yes goes from one game to the next";
    EXPECT_TRUE(askedToQuitAgain);
    EXPECT_EQ(Statistics.gamesPlayed, 1u) << "the game left counts, the game the program's end cut short not";
    EXPECT_LT(HarnessStep(), 3000) << "the program ended on Yes, not on the harness's step limit";
}

// F1 opens the help from the menu and from a game, which goes on where it was when the help closes; Ctrl+Q
// asks "Quit ?" in the help and the score table too.
TEST_F(Program, F1OpensTheHelpFromTheMenuAndAGameAndCtrlQAsksEverywhere) {
    bool helpFromMenu = false, helpFromGame = false, sameGame = false, askedInHelp = false,
         askedInTable = false;
    double clockAtHelp = 0, clockAfterHelp = 0;
    RunScript({Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeMenu), WaitSteps(20),
               Do([] { HarnessKey(KeyF1); }), WaitForMode(ModeHelp), Do([&] { helpFromMenu = true; }),
               WaitSteps(10), PressControl(KeyQ), WaitForQuestion(QuitQuestion, askedInHelp),
               ClickConfirmButton(QuitButtons, QuitQuestion, 2), WaitForMode(ModeHelp),
               Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeMenu), ClickMenuItem(1), WaitForMode(ModeGame),
               WaitSteps(10), Do([] { GameScore = 321; }), Do([] { HarnessKey(KeyF1); }), WaitForMode(ModeHelp),
               Do([&] {
                   helpFromGame = true;
                   clockAtHelp = GameClock();
               }),
               WaitSteps(120), Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeGame),
               Do([&] { clockAfterHelp = GameClock(); }), WaitSteps(5), Do([&] { sameGame = GameScore == 321; }),
               Do([] { GameScore = 0; }), Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 1), WaitForMode(ModeMenu), ClickMenuItem(2),
               WaitForMode(ModeScoreTable), WaitSteps(10), PressControl(KeyQ),
               WaitForQuestion(QuitQuestion, askedInTable), ClickConfirmButton(QuitButtons, QuitQuestion, 1)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(helpFromMenu);
    EXPECT_TRUE(askedInHelp);
    EXPECT_TRUE(helpFromGame);
    EXPECT_TRUE(sameGame) << "the game goes on after the help";
    EXPECT_LT(clockAfterHelp - clockAtHelp, 0.1) << "two seconds of help, and the game's clock stood still";
    EXPECT_TRUE(askedInTable);
    EXPECT_LT(HarnessStep(), 4000) << "the program ended on Yes, not on the harness's step limit";
}

// The steps from the menu through a game that ends in the name entry and the table, back to the menu: Ctrl+N
// starts it, play and then end play it and end it, Enter names the score and closes the table.
std::vector<ScriptStep> AGameFromTheMenu(std::vector<ScriptStep> play, std::vector<ScriptStep> end) {
    std::vector<ScriptStep> steps = {WaitForMode(ModeMenu), WaitSteps(10), PressControl(KeyN),
                                     WaitForMode(ModeGame), WaitSteps(10)};
    for (ScriptStep& step : play) steps.push_back(std::move(step));
    for (ScriptStep& step : end) steps.push_back(std::move(step));
    for (ScriptStep step : {WaitForMode(ModeNameEntry), WaitSteps(5), Do([] { HarnessKey(KeyEnter); }),
                            WaitForMode(ModeScoreTable), WaitSteps(5), Do([] { HarnessKey(KeyEnter); })})
        steps.push_back(std::move(step));
    return steps;
}

std::vector<ScriptStep> LeaveTheGame() {
    return {WaitSteps(30), Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
            ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)};
}

ScriptStep WaitForABlock(std::int32_t scoreAbove) {
    return [scoreAbove] { return GameScore > scoreAbove && RemovalQueue.empty() && RefillFlights.empty(); };
}

void PutIntoTheVial(int token, int count) {
    for (int k = 0; k < count; ++k)
        AddVialToken(Layout.VialLeft + Layout.VialWidth / 2, Layout.VialTop + Layout.VialHeight / 2, token);
}

// Three games, each with its own blocks, merges and end, add up to the statistics shown and kept; the
// demonstration played after them counts nothing.
TEST_F(Program, StatisticsAfterThreeGamesAreTheirSumsAndTheDemonstrationCountsNothing) {
    struct Ended {
        std::int32_t score = 0;
        GameTallies tally;
        long stepsPlayed = 0;
    };
    std::vector<Ended> ended;
    long stepsPlayed = 0;
    PlayerStatistics beforeTheDemo;
    bool demoPlayed = false;
    std::vector<ScriptStep> steps = {Do([] { HarnessKey(KeyEscape); })};
    auto add = [&steps](std::vector<ScriptStep> more) {
        for (ScriptStep& step : more) steps.push_back(std::move(step));
    };
    // One block, then left.
    add(AGameFromTheMenu({Do(MakeABlock), WaitForABlock(0)}, LeaveTheGame()));
    // A merge in the vial and two blocks, then left.
    add(AGameFromTheMenu({Do([] { PutIntoTheVial(1, 1); }), Do([] { PutIntoTheVial(2, 1); }),
                          [] { return GameTally.merges == 1; }, Do(MakeABlock), WaitForABlock(0), Do(MakeABlock),
                          WaitForABlock(1)},
                         LeaveTheGame()));
    // A block whose first token breaks the full vial; a key ends the broken game.
    add(AGameFromTheMenu({Do([] { PutIntoTheVial(5, VialCapacity); }), Do(MakeABlock)},
                         {WaitForMode(ModeBroken), WaitSteps(30), Do([] { HarnessKey(KeyEnter); })}));
    add({WaitForMode(ModeMenu), Do([&] { beforeTheDemo = Statistics; }), ClickMenuItem(3), WaitForMode(ModeDemo),
         [] { return GameTally.blocks >= 2; }, Do([&] { demoPlayed = true; }),
         Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeMenu), ClickMenuItem(5)});
    RunScript(steps, [&, wasNaming = false]() mutable {
        if (ScreenMode == ModeGame) ++stepsPlayed;
        const bool naming = ScreenMode == ModeNameEntry;
        if (naming && !wasNaming) {
            ended.push_back({GameScore, GameTally, stepsPlayed});
            stepsPlayed = 0;
        }
        wasNaming = naming;
    });
    RtSetStepLimit(20000);
    EXPECT_EQ(GameMain(), 0);
    ASSERT_TRUE(ScriptFinished());
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[0].tally.blocks, 1);
    EXPECT_EQ(ended[1].tally.blocks, 2);
    EXPECT_EQ(ended[1].tally.merges, 1);
    EXPECT_GE(ended[2].tally.blocks, 1) << "a refill may make a block of its own before the break";
    std::uint64_t total = 0, blocks = 0, milliseconds = 0;
    std::int32_t best = 0;
    int largest = 0, merges = 0;
    for (const Ended& game : ended) {
        EXPECT_GT(game.score, 0);
        total += std::uint64_t(game.score);
        best = std::max(best, game.score);
        blocks += std::uint64_t(game.tally.blocks);
        largest = std::max(largest, game.tally.largestBlock);
        merges = std::max(merges, game.tally.merges);
        milliseconds += std::uint64_t(game.tally.seconds * 1000);
        // The game-over wait and the question are not play; each frame of play is a sixtieth of a second.
        EXPECT_NEAR(game.tally.seconds, game.stepsPlayed / 60.0, 0.1);
    }
    EXPECT_EQ(Statistics.gamesPlayed, 3u);
    EXPECT_EQ(Statistics.totalScore, total);
    EXPECT_EQ(Statistics.bestScore, best);
    EXPECT_EQ(AverageScore(Statistics), std::int64_t((total + 1) / 3));
    EXPECT_EQ(Statistics.blocks, blocks);
    EXPECT_EQ(Statistics.largestBlock, largest);
    EXPECT_EQ(Statistics.mostMerges, merges);
    EXPECT_EQ(Statistics.millisecondsPlayed, milliseconds);
    EXPECT_TRUE(demoPlayed);
    EXPECT_EQ(Statistics, beforeTheDemo);
    std::vector<std::uint8_t> saved;
    ASSERT_EQ(RtReadFile("statistics.dat", 100, saved), RtFileRead::Read);
    PlayerStatistics onFile;
    ASSERT_EQ(DecodeStatistics(saved, onFile), StatisticsBytes::Good);
    EXPECT_EQ(onFile, Statistics);
    for (const RecordedBox& box : HarnessBoxes()) ADD_FAILURE() << box.title << ": " << box.text;
}

TEST_F(Program, AQuestionAskedByEscapeAnswersEnterAtOnceWithTheLitNo) {
    // Inputs: Escape in the menu ("Quit ?") and in a game ("Leave the game ?"), Enter in the pump step right
    // after the question opened. Expected: the program goes on in the screen it was in.
    bool menuKept = false, gameKept = false, quitAsked = false, leaveAsked = false;
    RunScript({WaitForMode(ModeMenu), WaitSteps(10), Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
               Do([&] {
                   quitAsked = true;
                   HarnessKey(KeyEnter);
               }),
               WaitSteps(30), Do([&] { menuKept = ScreenMode == ModeMenu; }), ClickMenuItem(1), WaitSteps(30),
               Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm), Do([&] {
                   leaveAsked = true;
                   HarnessKey(KeyEnter);
               }),
               WaitSteps(30), Do([&] { gameKept = ScreenMode == ModeGame; }), Do([] { GameScore = 0; }),
               Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
               ClickConfirmButton({"Yes", "No"}, "Leave the game ?", 1), WaitForMode(ModeMenu), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(quitAsked && leaveAsked);
    EXPECT_TRUE(menuKept) << "Enter answered \"Quit ?\" with Yes";
    EXPECT_TRUE(gameKept) << "Enter answered \"Leave the game ?\" with Yes";
}

TEST_F(Program, TabLightsYesAndEnterLeavesTheGameThroughWhatIsLit) {
    // Inputs: Escape in a game, Tab, Enter. Expected: the frame before Enter shows "Yes" lit, and Enter leaves
    // the game for the menu.
    int litBeforeEnter = 0;
    RunScript({WaitForMode(ModeMenu), ClickMenuItem(1), WaitSteps(30), Do([] { GameScore = 0; }),
               Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm), Do([] { HarnessKey(KeyTab); }),
               WaitSteps(2), Do([&] {
                   for (const D2PictureBox& put : D2LastFramePictures())
                       if (put.bitmap == Bitmaps.buttonLit)
                           for (std::size_t i = 0; i < ConfirmButtonBoxes.size(); ++i)
                               if (StrictlyInside(ConfirmButtonBoxes[i], put.left + 1, put.top + 1))
                                   litBeforeEnter = int(i) + 1;
                   HarnessKey(KeyEnter);
               }),
               WaitForMode(ModeMenu), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished()) << "Enter did not leave the game";
    EXPECT_EQ(litBeforeEnter, 1);
}

TEST_F(Program, TheRestoreHintShowsTheScreenDrawnAtTheFullScreenSize) {
    // Inputs: a game in a 600 x 900 window; F11; the window manager hands over a size of its own for a frame
    // before the full-screen one. Expected: the hint opens only once the full-screen size has held, and its
    // first frame is the game's frame just before it (its first frame the box opened over it), drawn at that size: no picture of another size
    // stretched over the window.
    const std::string before = ::testing::TempDir() + "hint-before.png.";
    const std::string first = ::testing::TempDir() + "hint-first.png";
    bool saved = false;
    long sizeHeldSince = -1, openedAt = -1, beforeStep = -1;
    RtUseHeadlessDisplay(1920, 1080);
    RunScript({WaitForMode(ModeMenu), Do([] { HarnessResize(600, 900); }), WaitSteps(5), ClickMenuItem(1),
               WaitSteps(30), Do([] { HarnessKey(KeyF11); }), Do([] { HarnessResize(1000, 700); }),
               Do([&] {
                   HarnessResize(1920, 1080);
                   sizeHeldSince = HarnessStep();
               }),
               WaitForMode(ModeConfirm), Do([&] {
                   openedAt = HarnessStep();
                   saved = HarnessSaveFrame(first);
                   HarnessKey('A');
               }),
               WaitForMode(ModeGame), Do([] { GameScore = 0; }), Do([] { HarnessKey(KeyEscape); }),
               WaitForMode(ModeConfirm), ClickConfirmButton({"Yes", "No"}, "Leave the game ?", 1),
               WaitForMode(ModeMenu), ClickMenuItem(5)},
              [&] {
                  // Each step's frame under a name of its own: the one before the hint is read at the end.
                  if (ScreenMode == ModeGame && sizeHeldSince >= 0 && openedAt < 0 &&
                      HarnessSaveFrame(before + std::to_string(HarnessStep())))
                      beforeStep = HarnessStep();
              });
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    ASSERT_TRUE(saved);
    EXPECT_GE(openedAt - sizeHeldSince, 15) << "the hint waits a quarter of a second at the new size";
    SDL_Surface* a = IMG_Load(first.c_str());
    SDL_Surface* b = IMG_Load((before + std::to_string(beforeStep)).c_str());
    for (long step = sizeHeldSince - 1; step <= beforeStep + 1; ++step)
        std::filesystem::remove(before + std::to_string(step));
    ASSERT_TRUE(a && b) << IMG_GetError();
    EXPECT_EQ(a->w, 1920);
    EXPECT_EQ(a->h, 1080);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    // The right quarter, clear of the hint's panel and of the drawer that may still be sliding on the left:
    // the game's picture as it was, give or take what moved in one frame.
    long differing = 0, compared = 0;
    for (int y = 0; y < ca->h; ++y)
        for (int x = 0; x < ca->w; ++x) {
            if (x < ca->w * 3 / 4) continue;
            const auto* pa = static_cast<std::uint8_t*>(ca->pixels) + y * ca->pitch + x * 4;
            const auto* pb = static_cast<std::uint8_t*>(cb->pixels) + y * cb->pitch + x * 4;
            ++compared;
            if (std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 24) ++differing;
        }
    EXPECT_LT(differing, compared / 100) << "the picture behind the hint is not the game's frame before it";
    for (SDL_Surface* s : {a, b, ca, cb}) SDL_FreeSurface(s);
}

TEST_F(Program, ShiftEnterAndMaximiseSwitchFullScreenAndTheHintShowsOnce) {
    int widthFull = 0, widthBack = 0, hints = 0;
    bool inHint = false;
    // The hint and the quit question both use ModeConfirm, and a box stays up for many steps. Only
    // the change into that mode is counted: menu, confirm, confirm, menu gives 1, not 2.
    auto countHints = [&] {
        bool now = ScreenMode == ModeConfirm;
        if (now && !inHint) ++hints;
        inHint = now;
    };
    // The first switch brings up the hint, so the script waits for the box, reads the width and
    // closes it with a key. The later switches wait only a number of steps, because no box is
    // expected again; one that did appear would raise the count above 1.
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
    // The frame is saved while the window is still 0 x 0. The size is then restored so that the
    // menu has room for the item the last click aims at.
    RunScript({WaitForMode(ModeMenu), Do([] { HarnessResize(0, 0); }), WaitSteps(5),
               Do([&] { saved = HarnessSaveFrame(frame); }), Do([] { HarnessResize(1280, 720); }),
               WaitSteps(5), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    ASSERT_TRUE(saved);
    SDL_Surface* picture = IMG_Load(frame.c_str());
    // This has to stop the test on a failed load, since the next lines read through the pointer.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 1);
    EXPECT_EQ(picture->h, 1);
    SDL_FreeSurface(picture);
}

// Every missing or damaged file is named in one message at start-up, with the folder looked in and the
// game's own texts.
TEST_F(Program, MissingAndDamagedFilesAreNamedInOneMessageAndTheProgramGoesOn) {
    // SetUp has already made a complete folder; this call moves to a second one that lacks the
    // named files. jetons.png is left out too, so that the damaged copy can take its place.
    const std::string folder = EnterScratchGameFolder({"star.png", "ping.wav", "jetons.png"});
    const char damaged[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x80\0\0\0\x40 and nothing after";
    // The array contains zero bytes, so its length comes from sizeof, less the literal's closing
    // zero. A length found by looking for the first zero would stop after 8 bytes. The temporary
    // stream closes at the end of the statement, so the file is complete before the game starts.
    std::ofstream("jetons.png", std::ios::binary).write(damaged, sizeof damaged - 1);
    const std::string pictureMissing = "D2Bitmap: Assert Exist(sfile) ' File does not exist";
    const std::string soundMissing = "Loading Wave fail, file Not Found !\r\nFile is : ping.wav";
    std::size_t boxesAtMenu = 0;
    RunScript({WaitForMode(ModeMenu), Do([&] { boxesAtMenu = HarnessBoxes().size(); }), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(boxesAtMenu, 1u) << "the sounds load while the title shows, and the message comes before the menu";
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    const std::string& text = HarnessBoxes()[0].text;
    // Each part is searched for on its own, so the test fixes the wording of the message but not
    // the order in which the files are named.
    for (const std::string& part : {"\"" + folder + "\"", pictureMissing + "\n    star.png", soundMissing,
                                    std::string("D2Bitmap: The file is damaged, not a PNG picture that can be "
                                                "decoded: jetons.png")})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
}

// A picture that is no plain file (a pipe, which must not be waited on), a music file that is no MP3 and a
// sound whose header claims gigabytes: each is named for what it is, in the one start-up message.
TEST_F(Program, AnUnreadablePictureADamagedMp3AndAnOversizedWavAreNamedInTheOneMessage) {
    EnterScratchGameFolder({"star.png", "glimmerflusk.mp3", "ping.wav"});
    ASSERT_EQ(::mkfifo("star.png", 0600), 0);
    std::ofstream("glimmerflusk.mp3") << std::string(4000, 'n');
    const std::uint8_t header[] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                   1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                                   'd', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0x7F};
    std::ofstream("ping.wav", std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    std::size_t boxesAtMenu = 0;
    RunScript({WaitForMode(ModeMenu), Do([&] { boxesAtMenu = HarnessBoxes().size(); }), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(boxesAtMenu, 1u);
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    const std::string& text = HarnessBoxes()[0].text;
    for (const std::string part : {"D2Bitmap: The file could not be read (it is not a plain file): star.png",
                                   "The music file is damaged and cannot be played: glimmerflusk.mp3",
                                   "The sound claims more data than the file holds: ping.wav"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
    EXPECT_EQ(text.find("does not exist"), std::string::npos) << text;
}

TEST_F(Program, WithEveryFileMissingOneMessageNamesThemAll) {
    std::vector<std::string> assets;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        for (const char* kind : {".png", ".wav", ".mp3"})
            if (entry.path().extension() == kind) assets.push_back(entry.path().filename().string());
    ASSERT_EQ(assets.size(), AssetFiles.size());
    EnterScratchGameFolder(assets);
    RunScript({WaitForMode(ModeMenu), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    const std::string& text = HarnessBoxes()[0].text;
    for (const std::string& asset : assets) {
        if (asset == "glimmerflusk.mp3") {
            EXPECT_EQ(text.find(asset), std::string::npos) << "a missing music file passes silently";
            continue;
        }
        EXPECT_NE(text.find(" " + asset), std::string::npos) << asset << " in:\n" << text;
    }
    // The names share lines, so the message fits on a small screen.
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 15) << text;
}

// A game ended by a quit signal or by the loss of the display is kept in "game.sav" for the next run, and not
// scored: the run that goes on with it scores it once. Shutdown still saves the table.
struct GameEnd {
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer, so a lambda given here cannot capture anything.
    void (*cause)();
};

// GoogleTest finds this by its name and signature and uses it to print the parameter; otherwise it
// would show the struct's raw bytes.
void PrintTo(const GameEnd& value, std::ostream* out) { *out << value.name; }

class ProgramEndedInAGame : public ::testing::TestWithParam<GameEnd> {
  protected:
    void SetUp() override {
        EnterScratchGameFolder();
        HarnessBegin(1280, 720);
        HarnessReset();
    }
};

// The table's first score, as saved.
std::int32_t FirstSavedScore(const std::string& file) {
    std::vector<std::uint8_t> saved;
    if (RtReadFile(file, 881, saved) != RtFileRead::Read || saved.size() != 880u) return -1;
    return saved[20] | saved[21] << 8 | saved[22] << 16 | saved[23] << 24;
}

// The score of the game kept in the file, -1 when it holds none.
std::int32_t KeptScore(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    GameInProgress game;
    if (RtReadFile(file, 1 << 20, bytes) != RtFileRead::Read) return -1;
    return DecodeGameInProgress(bytes, game) == GameSaveRead::Read ? game.score : -1;
}

TEST_P(ProgramEndedInAGame, KeepsTheGameAndScoresNothing) {
    RunScript({WaitForMode(ModeMenu), ClickMenuItem(1), WaitSteps(30), Do([] {
                   ASSERT_EQ(ScreenMode, ModeGame);
                   GameScore = 4321;
                   GetParam().cause();
               })});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(FirstSavedScore("scores.dat"), 0) << "a kept game is not scored";
    EXPECT_EQ(KeptScore("game.sav"), 4321);
}

INSTANTIATE_TEST_SUITE_P(Causes, ProgramEndedInAGame,
                         ::testing::Values(GameEnd{"SIGTERM", [] { std::raise(SIGTERM); }},
                                           GameEnd{"SIGQUIT", [] { std::raise(SIGQUIT); }},
                                           GameEnd{"DisplayLost", RtLoseDisplay}),
                         [](const auto& info) { return std::string(info.param.name); });

// Xlib ends the process with exit() when the display is lost under the game's own thread: the exit handlers
// keep the game and save the table.
TEST(ProgramExit, AnExitInTheMiddleOfAGameKeepsTheGame) {
    const std::string folder = EnterScratchGameFolder();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HarnessBegin(1280, 720);
        HarnessReset();
        RunScript({WaitForMode(ModeMenu), ClickMenuItem(1), WaitSteps(30), Do([] {
                       GameScore = 1234;
                       std::exit(1);
                   })});
        GameMain();
        ::_exit(2); // the game ended without the exit
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(FirstSavedScore(folder + "/scores.dat"), 0);
    EXPECT_EQ(KeptScore(folder + "/game.sav"), 1234);
}

// The names and scores of a saved table, place 1 first.
std::vector<std::pair<std::string, int>> SavedEntries(const std::string& file) {
    std::vector<std::uint8_t> saved;
    if (RtReadFile(file, 881, saved) != RtFileRead::Read || saved.size() != 880u) return {};
    std::vector<std::pair<std::string, int>> entries;
    for (std::size_t at = 0; at < saved.size(); at += 44) {
        std::string name(saved.begin() + std::ptrdiff_t(at), saved.begin() + std::ptrdiff_t(at) + 20);
        name.erase(name.find_last_not_of(' ') + 1);
        entries.push_back({name, saved[at + 20] | saved[at + 21] << 8 | saved[at + 22] << 16 | saved[at + 23] << 24});
    }
    return entries;
}

bool Holds(const std::vector<std::pair<std::string, int>>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == name; });
}

// A copy of the program in a process of its own, in the current folder: it plays a scoring game, enters
// its name, says so on ready and quits from the menu once go gives it a byte.
pid_t StartACopyThatScores(const std::string& name, int ready, int go) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    HarnessBegin(1280, 720);
    HarnessReset();
    std::vector<ScriptStep> steps = PlayAScoringGame();
    steps.push_back(WaitSteps(5));
    for (int k = 0; k < 12; ++k) steps.push_back(Do([] { HarnessKey(KeyBackspace); }));
    for (char c : name) steps.push_back(Do([c] { HarnessChar(c); }));
    steps.push_back(Do([] { HarnessKey(KeyEnter); }));
    steps.push_back(WaitForMode(ModeScoreTable));
    steps.push_back(Do([ready, go] {
        char byte = 1;
        if (::write(ready, &byte, 1) != 1 || ::read(go, &byte, 1) != 1) ::_exit(3);
    }));
    steps.push_back(Do([] { HarnessKey(KeyEscape); }));
    steps.push_back(WaitForMode(ModeMenu));
    steps.push_back(ClickMenuItem(5));
    RunScript(steps);
    const int result = GameMain();
    ::_exit(ScriptFinished() && result == 0 ? 0 : 2);
}

// Two copies of the program share one data folder; each adds a score and quits, one after the other in
// either order or both at once: the table keeps both scores.
TEST(TwoCopies, EachAddsAScoreAndTheTableKeepsBoth) {
    struct Row {
        const char* what;
        bool firstWaitsForTheSecond; // the second quits only after the first has ended
        bool reversed;               // Beta quits first
    };
    const Row rows[] = {{"Alpha quits first", true, false}, {"Beta quits first", true, true},
                        {"both at once", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = EnterScratchGameFolder();
        int ready[2], goAlpha[2], goBeta[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(goAlpha), 0);
        ASSERT_EQ(::pipe(goBeta), 0);
        const pid_t alpha = StartACopyThatScores("Alpha", ready[1], goAlpha[0]);
        const pid_t beta = StartACopyThatScores("Beta", ready[1], goBeta[0]);
        ASSERT_GT(alpha, 0);
        ASSERT_GT(beta, 0);
        char byte = 0;
        for (int copies = 0; copies < 2; ++copies) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        const std::pair<pid_t, int> first = row.reversed ? std::pair{beta, goBeta[1]} : std::pair{alpha, goAlpha[1]};
        const std::pair<pid_t, int> second = row.reversed ? std::pair{alpha, goAlpha[1]} : std::pair{beta, goBeta[1]};
        int status = 0;
        ASSERT_EQ(::write(first.second, &byte, 1), 1);
        if (row.firstWaitsForTheSecond) {
            ASSERT_EQ(::waitpid(first.first, &status, 0), first.first);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        ASSERT_EQ(::write(second.second, &byte, 1), 1);
        for (pid_t copy : {alpha, beta}) {
            if (row.firstWaitsForTheSecond && copy == first.first) continue;
            ASSERT_EQ(::waitpid(copy, &status, 0), copy);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        for (int fd : {ready[0], ready[1], goAlpha[0], goAlpha[1], goBeta[0], goBeta[1]}) ::close(fd);
        const auto entries = SavedEntries(folder + "/scores.dat");
        std::string shown;
        for (const auto& [name, score] : entries) shown += name + " " + std::to_string(score) + "\n";
        EXPECT_TRUE(Holds(entries, "Alpha")) << shown;
        EXPECT_TRUE(Holds(entries, "Beta")) << shown;
    }
}

// Another copy's save (or a table copied in by hand) replaces the file while this run sits in the menu; a
// signal then ends this run, whose save keeps the outside entry.
TEST_F(Program, ATableReplacedOnDiskWhileInTheMenuKeepsItsEntryAtASignal) {
    RunScript({WaitForMode(ModeMenu), Do([] {
                   SetDefaultHighScores();
                   InsertHighScore(1, "Outside", 777, "2026-12-15 17:00:00");
                   const std::vector<std::uint8_t> outside = EncodeHighScores();
                   SetDefaultHighScores();
                   std::ofstream("scores.dat", std::ios::binary)
                       .write(reinterpret_cast<const char*>(outside.data()), std::streamsize(outside.size()));
                   HighScoresAdded.clear(); // only the file knows of it
                   std::raise(SIGTERM);
               })});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    const auto entries = SavedEntries("scores.dat");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], (std::pair<std::string, int>{"Outside", 777}));
}

// Returns the bytes unchanged, line ends included. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sound icon's centre, as the menu draws it: left of the music icon, both 64 / 1024 of the width.
void ClickSoundIcon() {
    // Worked at 800 x 600, the size the settings test uses: e is 50, so the click lands at x = 800
    // - 5 - 50 - 5 - 25 = 715 and y = 600 - 5 - 25 = 570. Both must follow the menu's own drawing,
    // or the click misses the icon.
    const double w = RtClientWidth(), h = RtClientHeight(), e = w * 64 / 1024;
    HarnessClick(w - 5 - e - 5 - e / 2, h - 5 - e / 2);
}

TEST_F(Program, SettingsStartTheSwitchesAndTheWindowAndAFlipIsWrittenAtOnce) {
    std::ofstream("settings.ini") << "music=off\nsound=off\nwidth=800\nheight=600\ncolour=blue\n";
    bool musicAtStart = true, soundAtStart = true;
    int widthAtStart = 0, heightAtStart = 0;
    std::string fileAfterFlip;
    // The first step runs during the title, before any input, so it sees the values as loaded from
    // settings.ini.
    RunScript({Do([&] {
                   musicAtStart = MusicOn, soundAtStart = SoundOn;
                   widthAtStart = RtClientWidth(), heightAtStart = RtClientHeight();
               }),
               Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeMenu), WaitSteps(30), Do(ClickSoundIcon),
               WaitSteps(3), Do([&] { fileAfterFlip = ReadFile("settings.ini"); }), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_FALSE(musicAtStart);
    EXPECT_FALSE(soundAtStart);
    EXPECT_EQ(widthAtStart, 800);
    EXPECT_EQ(heightAtStart, 600);
    // Only the sound differs from what was written at the start: music stays off, sound is now on,
    // and the size is unchanged. The colour line, which is no setting of the game, must survive
    // the rewrite.
    EXPECT_EQ(ParseSettings(fileAfterFlip), (Settings{false, true, false, 800, 600, {"colour=blue"}}))
        << "the flip is written before the game ends, and the other key is kept";
}

struct FullScreenCase {
    const char* name;
    const char* file;
    // Empty when the command line says nothing, so the saved state decides; true or false
    // overrides it.
    std::optional<bool> option;
    bool fullScreen;
};

TEST_F(Program, FullScreenStartsAsLeftUnlessTheCommandLineSaysOtherwise) {
    const FullScreenCase cases[] = {
        {"left framed", "fullscreen=off\n", std::nullopt, false},
        {"left full screen", "fullscreen=on\n", std::nullopt, true},
        {"left full screen, --window", "fullscreen=on\n", false, false},
        {"left framed, --fullscreen", "fullscreen=off\n", true, true},
    };
    for (const FullScreenCase& c : cases) {
        // Written anew for each case, because the run before has saved its own final state in the
        // same file.
        std::ofstream("settings.ini") << c.file << "width=800\nheight=600\n";
        HarnessReset();
        // Starts as the opposite of the expected value, so a script step that never ran cannot
        // pass for a right answer.
        bool fullAtStart = !c.fullScreen;
        int widthAtStart = 0;
        RunScript({Do([&] {
                       fullAtStart = RtIsFullScreen();
                       widthAtStart = RtClientWidth();
                   }),
                   Do([] { RtRequestQuit(); })});
        EXPECT_EQ(GameMain({c.option}), 0) << c.name;
        EXPECT_EQ(fullAtStart, c.fullScreen) << c.name;
        EXPECT_EQ(widthAtStart, c.fullScreen ? RtScreenWidth() : 800) << c.name;
        // An override is saved as well: the case that starts with fullscreen=on and --window must
        // leave the file saying off.
        EXPECT_EQ(ParseSettings(ReadFile("settings.ini")).fullScreen, c.fullScreen)
            << c.name << ": the state the game was left in is kept";
    }
}

// A device that plays without the mouse: the script steps of one press of the key or button for an action.
struct Device {
    const char* name;
    std::function<void()> plugIn;
    // Returns steps instead of acting at once, because a press can take more than one pump step:
    // the keyboard needs one, the gamepad two.
    std::function<std::vector<ScriptStep>(Action)> tap;
};

int KeyFor(Action action) {
    switch (action) {
    case Action::Up: return KeyUpArrow;
    case Action::Down: return KeyDownArrow;
    case Action::Left: return KeyLeft;
    case Action::Right: return KeyRight;
    case Action::Choose: return KeyEnter;
    case Action::Back: return KeyEscape;
    case Action::Hint: return KeyH;
    default: return 0;
    }
}

int PadButtonFor(Action action) {
    switch (action) {
    case Action::Up: return PadUp;
    case Action::Down: return PadDown;
    case Action::Left: return PadLeft;
    case Action::Right: return PadRight;
    case Action::Choose: return PadA;
    case Action::Back: return PadB;
    case Action::Hint: return PadY;
    default: return PadOther;
    }
}

std::vector<Device> Devices() {
    // The scripts are put together before plugIn has run, so the pad's number is not yet known
    // when tap is called. The steps share this pointer and read the number only when they run; a
    // copy taken earlier would still be -1.
    auto pad = std::make_shared<int>(-1);
    return {
        {"keyboard", [] {},
         [](Action action) { return std::vector<ScriptStep>{Do([action] { HarnessKey(KeyFor(action)); })}; }},
        {"gamepad", [pad] { *pad = HarnessPadAttach(); },
         [pad](Action action) {
             // Down in one pump step, up in the next: a press and its release in one step would not be seen.
             const int button = PadButtonFor(action);
             return std::vector<ScriptStep>{Do([pad, button] { HarnessPadButton(*pad, button, true); }),
                                            Do([pad, button] { HarnessPadButton(*pad, button, false); })};
         }},
    };
}

// The empty cell at (4, 4); the move of (5, 4) slides the 1 under the two 1s above it: a block of three.
void DealOneMoveBlock() {
    const char* const rows[7] = {"6789A23", "9A21456", "3451789", "678.123", "9A23456", "3456789", "6789A23"};
    for (int row = 1; row <= 7; ++row) {
        for (int column = 1; column <= 7; ++column) {
            const char c = rows[row - 1][column - 1];
            // Board is indexed by column first and counts from 1, while the text rows count from
            // 0. The '1' at index 4 of rows[3] becomes Board[5][4]; slid to (4, 4), it lies under
            // the 1s at (4, 2) and (4, 3).
            Board[column][row] = (c == '.') ? 0 : (c == 'A') ? 10 : c - '0';
        }
    }
    // Has to name the cell of the '.' in the rows above, since the game keeps the empty place
    // apart from the board.
    EmptyCell = {4, 4};
}

TEST_F(Program, AWholeGameToTheScoreTableWithoutTheMouse) {
    for (const Device& device : Devices()) {
        SCOPED_TRACE(device.name);
        HarnessReset();
        EnterScratchGameFolder();
        // Cells count from 1, so a position still at zero shows that the cursor was never read.
        CellPos firstCursor{}, cursorAtMove{};
        bool askedToLeave = false, named = false, tableShown = false;
        std::vector<ScriptStep> steps = {Do(device.plugIn), WaitSteps(2)};
        auto add = [&steps](std::vector<ScriptStep> more) {
            for (ScriptStep& step : more) steps.push_back(std::move(step));
        };
        add(device.tap(Action::Choose)); // shortens the title like any key
        add({WaitForMode(ModeMenu), WaitSteps(10)});
        add(device.tap(Action::Down));
        add(device.tap(Action::Choose));
        // The prepared board overwrites the one the game dealt, so it may be put in place only
        // once the game has begun.
        add({[] { return ScreenMode == ModeGame && MenuChoice == 1; }, WaitSteps(10), Do(DealOneMoveBlock)});
        add(device.tap(Action::Right));
        add({WaitSteps(2), Do([&] { firstCursor = HoverCell; })});
        // The first arrow only made the cursor appear at (4, 4); this second one moves it to (5,
        // 4), the cell to be slid.
        add(device.tap(Action::Right));
        add({WaitSteps(2), Do([&] { cursorAtMove = HoverCell; })});
        add(device.tap(Action::Choose));
        // A score above zero shows that the block was made and counted, so the script does not
        // leave the game before there is a score to enter.
        add({[] { return GameScore > 0; }, WaitSteps(10)});
        add(device.tap(Action::Back));
        add({WaitForMode(ModeConfirm), Do([&] { askedToLeave = true; }), WaitSteps(20)});
        add(device.tap(Action::Right)); // the highlight on the first button, "Yes"
        add(device.tap(Action::Choose));
        add({WaitForMode(ModeNameEntry), Do([&] { named = true; }), WaitSteps(5)});
        add(device.tap(Action::Choose)); // OK
        add({WaitForMode(ModeScoreTable), Do([&] { tableShown = true; }), WaitSteps(5)});
        add(device.tap(Action::Choose));
        add({WaitForMode(ModeMenu), WaitSteps(10)});
        add(device.tap(Action::Up)); // round to the last item, "Quit"
        add(device.tap(Action::Choose));
        RunScript(steps);
        EXPECT_EQ(GameMain(), 0);
        EXPECT_TRUE(ScriptFinished());
        EXPECT_EQ(firstCursor.column, 4) << "the first arrow shows the cursor on the empty cell";
        EXPECT_EQ(firstCursor.row, 4);
        EXPECT_EQ(cursorAtMove.column, 5);
        EXPECT_EQ(cursorAtMove.row, 4);
        EXPECT_TRUE(askedToLeave);
        EXPECT_TRUE(named);
        EXPECT_TRUE(tableShown);
        EXPECT_GT(HighScoreTable.score[1], 0);
        EXPECT_LT(HarnessStep(), 60L * 60) << "ended by Quit, not by the harness's step limit";
    }
}

// A player without a mouse who plays only what the hint shows: one script step that runs a game to the break.
// A hint that shows no move ends the step, counted in unanswered.
ScriptStep PlayToTheBreakByHints(const Device& device, int& hintedMoves, int& unanswered) {
    auto pending = std::make_shared<std::deque<ScriptStep>>();
    auto queue = [pending](std::vector<ScriptStep> steps) {
        for (ScriptStep& step : steps) pending->push_back(std::move(step));
    };
    auto askedBefore = std::make_shared<bool>(false);
    return [=, &device, &hintedMoves, &unanswered] {
        if (!pending->empty()) {
            if (pending->front()()) pending->pop_front();
            return false;
        }
        if (ScreenMode == ModeBroken) return true;
        if (Hint.wanted) return false; // the board has not settled yet
        const CellPos emptyBefore = EmptyCell;
        if (*askedBefore) {
            const bool onShow = RtClock() < Hint.until && Hint.emptyCell.column == EmptyCell.column &&
                                Hint.emptyCell.row == EmptyCell.row;
            if (!Hint.found || !onShow) {
                ++unanswered;
                return true;
            }
            ++hintedMoves;
            queue(device.tap(Action::Choose));
            // Then wait for the move to start (or the break), and ask for the next hint.
            auto waited = std::make_shared<int>(0);
            queue({[emptyBefore, waited] {
                const bool moved = EmptyCell.column != emptyBefore.column || EmptyCell.row != emptyBefore.row;
                return moved || ScreenMode == ModeBroken || ++*waited > 60;
            }});
        }
        *askedBefore = true;
        queue(device.tap(Action::Hint));
        queue({WaitSteps(2)});
        return false;
    };
}

TEST_F(Program, AGameToTheBreakAndTheScoreTablePlayedByHintsWithoutTheMouse) {
    for (const Device& device : Devices()) {
        SCOPED_TRACE(device.name);
        HarnessReset();
        EnterScratchGameFolder();
        int hintedMoves = 0, unanswered = 0;
        bool broken = false, named = false, tableShown = false;
        std::vector<ScriptStep> steps = {Do(device.plugIn), WaitSteps(2)};
        auto add = [&steps](std::vector<ScriptStep> more) {
            for (ScriptStep& step : more) steps.push_back(std::move(step));
        };
        add(device.tap(Action::Choose));
        add({WaitForMode(ModeMenu), WaitSteps(10)});
        add(device.tap(Action::Down));
        add(device.tap(Action::Choose));
        add({WaitForMode(ModeGame), WaitSteps(10)});
        add({PlayToTheBreakByHints(device, hintedMoves, unanswered), Do([&] { broken = true; }), WaitSteps(60)});
        add(device.tap(Action::Choose)); // any press ends the broken game
        add({WaitForMode(ModeNameEntry), Do([&] { named = true; }), WaitSteps(5)});
        add(device.tap(Action::Choose)); // OK
        add({WaitForMode(ModeScoreTable), Do([&] { tableShown = true; }), WaitSteps(5)});
        add(device.tap(Action::Choose));
        add({WaitForMode(ModeMenu), WaitSteps(10)});
        add(device.tap(Action::Up));
        add(device.tap(Action::Choose));
        RunScript(steps);
        EXPECT_EQ(GameMain(), 0);
        EXPECT_TRUE(ScriptFinished());
        EXPECT_TRUE(broken);
        EXPECT_GT(hintedMoves, 0);
        EXPECT_EQ(unanswered, 0) << "every hint showed a move";
        EXPECT_TRUE(named);
        EXPECT_TRUE(tableShown);
        EXPECT_GT(HighScoreTable.score[1], 0);
        std::printf("%s: %d moves shown by the hint, %d hints without one, %ld pump steps\n", device.name,
                    hintedMoves, unanswered, HarnessStep());
    }
}

TEST_F(Program, F11SwitchesFullScreenLikeShiftEnterAndAHeldKeySwitchesOnce) {
    // Inputs: the key that switches. Expected: full screen after a press, still after its auto-repeats,
    // framed again after the next press.
    const struct {
        const char* name;
        int key, shift;
    } cases[] = {{"Shift+Enter", KeyEnter, ShiftBit}, {"F11", KeyF11, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HarnessReset();
        int widthFull = 0, widthHeld = 0, widthBack = 0;
        RunScript({WaitForMode(ModeMenu), WaitSteps(10), Do([&] { HarnessKey(c.key, c.shift); }), WaitSteps(10),
                   Do([&] { widthFull = RtClientWidth(); }),
                   // The hint box shows the first time only; a fresh key closes it.
                   Do([] {
                       // The step looks for the box instead of waiting for it: the second case
                       // uses the same folder as the first, and a wait for a box that no longer
                       // comes would hold up the script.
                       if (ScreenMode == ModeConfirm) HarnessKey('A');
                   }),
                   WaitForMode(ModeMenu), Do([&] {
                       // The number of repeats is odd on purpose: if each one switched, five would
                       // leave the window framed and the width at 1280. An even number would end
                       // in full screen again and hide the difference.
                       for (int k = 0; k < 5; ++k) HarnessKeyHeld(c.key, c.shift);
                   }),
                   WaitSteps(10), Do([&] { widthHeld = RtClientWidth(); }),
                   Do([&] { HarnessKey(c.key, c.shift); }), WaitSteps(10),
                   Do([&] { widthBack = RtClientWidth(); }), ClickMenuItem(5)});
        EXPECT_EQ(GameMain(), 0);
        EXPECT_TRUE(ScriptFinished());
        EXPECT_EQ(widthFull, RtScreenWidth());
        EXPECT_EQ(widthHeld, RtScreenWidth());
        EXPECT_EQ(widthBack, 1280);
    }
}

// A settings file far larger than the game's own (a user's notes, another program's keys) is left exactly as
// it is by a run that flips a switch, and the start-up message says so once.
TEST_F(Program, A100KBSettingsFileIsLeftAsItIsByARun) {
    std::string large = "music=off\n";
    while (large.size() < 100 * 1024) large += "note" + std::to_string(large.size()) + "=kept by the player\n";
    std::ofstream("settings.ini", std::ios::binary) << large;
    std::size_t boxesAtTheMenu = 0;
    RunScript({WaitForMode(ModeMenu), Do([&] { boxesAtTheMenu = HarnessBoxes().size(); }), WaitSteps(10),
               Do(ClickSoundIcon), WaitSteps(10), ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(MusicOn) << "the game's keys take their defaults";
    EXPECT_EQ(ReadFile("settings.ini"), large);
    ASSERT_EQ(boxesAtTheMenu, 1u);
    EXPECT_NE(HarnessBoxes()[0].text.find("is left as it is"), std::string::npos) << HarnessBoxes()[0].text;
    EXPECT_EQ(HarnessBoxes().size(), 1u) << "said once";
}

// A home where neither the scores nor the settings can be kept (a folder nobody may write in, not even
// root: /proc/1) is said in the start-up message, before anything is played.
TEST_F(Program, AHomeWhereNothingCanBeKeptIsSaidAtStartUp) {
    Folders.userData = "/proc/1/home/.local/share/glimmerflask/";
    Folders.userConfig = "/proc/1/home/.config/glimmerflask/";
    std::string atTheMenu;
    RunScript({WaitForMode(ModeMenu), Do([&] {
                   for (const auto& box : HarnessBoxes()) atTheMenu += box.text + "\n";
               }),
               ClickMenuItem(5)});
    EXPECT_EQ(GameMain(), 0);
    Folders = {};
    EXPECT_TRUE(ScriptFinished());
    EXPECT_NE(atTheMenu.find("Nothing can be saved beside \"/proc/1/home/.local/share/glimmerflask/scores.dat\""),
              std::string::npos)
        << atTheMenu;
    EXPECT_NE(atTheMenu.find("Nothing can be saved beside \"/proc/1/home/.config/glimmerflask/settings.ini\""),
              std::string::npos)
        << atTheMenu;
}

} // namespace
