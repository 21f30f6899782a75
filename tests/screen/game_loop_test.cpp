// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games through the headless harness and its virtual clock (1/60 s per pump step): moves, blocks,
// flights into the vial, refills, the break, the question on leaving, the demonstration, and play with the
// keyboard's cursor, the hint and a gamepad. Each test runs in a
// process of its own and starts the program's state anew.
#include "app/program.h"
#include "audio/music.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/text_probe.h"
#include "platform/translation.h"
#include "platform/runtime_headless.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/records.h"
#include "rules/vial.h"
#include "screen/board_cursor.h"
#include "screen/board_draw.h"
#include "screen/game_loop.h"
#include "screen/score_panels.h"
#include "support/harness.h"
#include "support/legibility.h"
#include "support/scenario.h"
#include "ui/assets.h"
#include "ui/events.h"
#include "ui/input.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr double Frame = 1.0 / 60;
// The share of the pixels around the vial that may change at the break, where the tokens fall free of the
// glass and the fill label goes: about 2.5 % do. Shards at the picture's own size, 11 % larger at 1280 x 720
// and 27 % smaller at 1920 x 1080, change 12 %.
constexpr double LargestShareChangedAtTheBreak = 0.05;
constexpr long StepCap = 60 * 45; // no test here needs more than 45 virtual seconds; a stuck one ends there
const std::vector<std::string> LeaveButtons = {"Yes", "no"};
const std::string LeaveQuestion = "Leave the game ?";

// The empty cell at (4, 4) and no two equal tokens side by side; the moves (5, 4), (5, 2), (2, 2), (2, 6) in
// turn each make no block.
void DealStillBoard() {
    for (int row = 1; row <= 7; ++row)
        for (int column = 1; column <= 7; ++column) Board[column][row] = (column + 3 * row) % 10 + 1;
    EmptyCell = {4, 4};
    Board[4][4] = 0;
}

double CellCentreX(int column) {
    return Layout.CellsLeft + (column - 0.5) * Layout.CellSize;
}
double CellCentreY(int row) {
    return Layout.CellsTop + (row - 0.5) * Layout.CellSize;
}

// Moves the mouse over a cell; the click goes in a later step, once a frame has seen the mouse there.
ScriptStep PointAt(int column, int row) {
    return Do([=] { HarnessMouseMove(CellCentreX(column), CellCentreY(row)); });
}
ScriptStep ClickAt(int column, int row) {
    return Do([=] { HarnessClick(CellCentreX(column), CellCentreY(row)); });
}

// Fills the vial with count resting tokens of one type.
void FillVial(int count, int type) {
    VialCount = count;
    for (int i = 1; i <= count; ++i) {
        Vial[i] = {};
        Vial[i].x = Layout.VialLeft + Layout.VialWidth / 2;
        Vial[i].y = Layout.VialTop + Layout.VialHeight * 0.7;
        Vial[i].type = type;
        Vial[i].time = RtClock();
    }
}

std::string FramePath(const std::string& name) {
    const char* gameDir = std::getenv("GLIMMER_GAME_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(gameDir ? gameDir : ".") / ".." / "screen-frames";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

SDL_Surface* LoadArgb(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return picture;
}

Uint32 PixelOf(const SDL_Surface* picture, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                           y * picture->pitch)[x];
}

// Pixels inside a rectangle whose red, green and blue differ by more than threshold in sum between two saved
// frames; -1 when either cannot be read.
int DifferingPixels(const std::string& a, const std::string& b, int x1, int y1, int x2, int y2,
                    int threshold) {
    SDL_Surface* first = LoadArgb(a);
    SDL_Surface* second = LoadArgb(b);
    int count = (first && second && first->w == second->w && first->h == second->h) ? 0 : -1;
    for (int y = std::max(0, y1); count >= 0 && y < std::min(first->h, y2); ++y) {
        for (int x = std::max(0, x1); x < std::min(first->w, x2); ++x) {
            const Uint32 p = PixelOf(first, x, y), q = PixelOf(second, x, y);
            int difference = 0;
            for (int shift : {0, 8, 16})
                difference += std::abs(int((p >> shift) & 255) - int((q >> shift) & 255));
            count += difference > threshold;
        }
    }
    SDL_FreeSurface(first);
    SDL_FreeSurface(second);
    return count;
}

// Pixels of a saved frame inside a rectangle that are (nearly) white.
int WhitePixels(const std::string& path, int x1, int y1, int x2, int y2) {
    SDL_Surface* picture = LoadArgb(path);
    if (!picture) return -1;
    int count = 0;
    for (int y = std::max(0, y1); y < std::min(picture->h, y2); ++y) {
        for (int x = std::max(0, x1); x < std::min(picture->w, x2); ++x) {
            const Uint32 p = PixelOf(picture, x, y);
            if (((p >> 16) & 255) > 240 && ((p >> 8) & 255) > 240 && (p & 255) > 240) ++count;
        }
    }
    SDL_FreeSurface(picture);
    return count;
}

class GameScreen : public ::testing::Test {
  protected:
    void Start(int width, int height) {
        EnterScratchGameFolder();
        HarnessBegin(width, height);
        HarnessReset();
        RtSetStepLimit(StepCap);
        ASSERT_TRUE(StartUp());
    }
    void SetUp() override { Start(1280, 720); }
};

TEST_F(GameScreen, BlockLeavesAfterTheSlideFliesFourSecondsAndIsRefilledEveryQuarterSecond) {
    double clickTime = -1, removalTime = -1, arrivalTime = -1;
    std::vector<std::pair<CellPos, double>> landings;
    int flightsAtRemoval = 0, scoreAtRemoval = 0;
    bool blockedClickMoved = false;
    auto watch = [&] {
        if (clickTime >= 0 && removalTime < 0 && Board[4][2] == 0) {
            removalTime = RtClock(); // the clock of the frame just drawn
            flightsAtRemoval = int(VialFlights.size());
            scoreAtRemoval = GameScore;
        }
        if (removalTime >= 0 && arrivalTime < 0 && VialCount == 3) arrivalTime = RtClock();
        for (int row : {2, 3, 4}) {
            const bool landed = Board[4][row] != 0;
            bool seen = false;
            for (const auto& landing : landings) seen |= landing.first.row == row;
            if (removalTime >= 0 && landed && !seen) landings.push_back({{4, row}, RtClock()});
        }
    };
    RunScript({WaitSteps(2), Do([] { SetBoardRows(OneMoveBlock); }), PointAt(5, 4), WaitSteps(2), ClickAt(5, 4),
               Do([&] { clickTime = RtClock() - Frame; }), // the click came one step earlier
               // While the cells wait for their refills a click on a legal cell does nothing.
               [&] { return removalTime >= 0; }, PointAt(6, 4), WaitSteps(2), ClickAt(6, 4), WaitSteps(2),
               Do([&] { blockedClickMoved = Board[6][4] == 0; }),
               [&] { return landings.size() == 3 && arrivalTime >= 0 && RefillFlights.empty(); },
               ClickAt(6, 4), WaitSteps(2), Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
               Do([] { GameScore = 0; }), ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)},
              watch);
    PlayGame();
    ASSERT_TRUE(ScriptFinished());
    EXPECT_EQ(ScreenMode, ModeGame);

    // The block goes in the first frame after its quarter-second slide, with one flight per token.
    EXPECT_GT(removalTime - clickTime, 0.25);
    EXPECT_LE(removalTime - clickTime, 0.25 + 2 * Frame);
    EXPECT_EQ(flightsAtRemoval, 3);
    EXPECT_EQ(scoreAtRemoval, 1);
    // The flights land in the vial together four seconds later.
    EXPECT_GT(arrivalTime - removalTime, 4);
    EXPECT_LE(arrivalTime - removalTime, 4 + 2 * Frame);
    // Refills take the last emptied cell first, start a quarter second apart and fly for one second.
    ASSERT_EQ(landings.size(), 3u);
    EXPECT_EQ(landings[0].first.row, 4);
    EXPECT_EQ(landings[1].first.row, 3);
    EXPECT_EQ(landings[2].first.row, 2);
    EXPECT_GT(landings[0].second - removalTime, 1);
    EXPECT_LE(landings[0].second - removalTime, 1 + 2 * Frame);
    for (int k = 1; k < 3; ++k) {
        EXPECT_GT(landings[k].second - landings[k - 1].second, 0.25) << k;
        EXPECT_LE(landings[k].second - landings[k - 1].second, 0.25 + 3 * Frame) << k;
    }
    EXPECT_FALSE(blockedClickMoved);
    // Once everything has landed the same click is a move.
    EXPECT_EQ(Board[6][4], 0);
    EXPECT_EQ(EmptyCell.column, 6);
}

TEST_F(GameScreen, EscapeAsksAndNoGoesOnWhereTheGameWas) {
    int questions = 0;
    bool boardKept = false, movedAfterNo = false, offered = false;
    CellGrid<int> before{};
    RunScript({WaitSteps(2), Do(DealStillBoard), Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
               Do([&] {
                   ++questions;
                   before = Board;
               }),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 2), WaitForMode(ModeGame), WaitSteps(30),
               Do([&] { boardKept = Board == before; }),
               // The game goes on: a click on a legal cell moves.
               ClickAt(5, 4), WaitSteps(2),
               Do([&] { movedAfterNo = EmptyCell.column == 5 && Board[4][4] != 0; }), Do(HarnessCloseBox),
               WaitForMode(ModeConfirm), Do([&] { ++questions; }),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)},
              [&] { offered |= ScreenMode == ModeNameEntry || ScreenMode == ModeScoreTable; });
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(boardKept);
    EXPECT_TRUE(movedAfterNo);
    EXPECT_FALSE(CloseRequested);
    EXPECT_FALSE(SkipRequested);
    // Left with 0 points: neither the name entry nor the table opens.
    EXPECT_EQ(GameScore, 0);
    EXPECT_FALSE(offered);
    EXPECT_EQ(ScreenMode, ModeGame);
}

TEST_F(GameScreen, FourClicksInOnePumpStepEachMoveWhereTheyLanded) {
    // The mouse rests on (1, 1), no move; four clicks, each with its own motion, arrive in one pump step. The
    // first moves at once, each next one as soon as the previous slide has ended.
    std::vector<std::pair<int, int>> empties;
    const std::vector<std::pair<int, int>> clicks = {{5, 4}, {5, 2}, {2, 2}, {2, 6}};
    RunScript({WaitSteps(2), Do(DealStillBoard), PointAt(1, 1), WaitSteps(3), Do([&] {
                   for (const auto& [column, row] : clicks)
                       HarnessClick(CellCentreX(column), CellCentreY(row));
               }),
               WaitSteps(4 * 20), Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)},
              [&] {
                  const std::pair<int, int> empty = {EmptyCell.column, EmptyCell.row};
                  if (empties.empty() || empties.back() != empty) empties.push_back(empty);
              });
    PlayGame();
    ASSERT_TRUE(ScriptFinished());
    const std::vector<std::pair<int, int>> expected = {{4, 4}, {5, 4}, {5, 2}, {2, 2}, {2, 6}};
    EXPECT_EQ(empties, expected);
    EXPECT_EQ(GameScore, 0) << "none of the moves made a block";
}

TEST_F(GameScreen, ABoardClickLeavesTheAudioIconsAloneAndAClickOnOneSwitchesIt) {
    // At 1280 x 720 the music icon is the 80-pixel square ending 5 pixels from the bottom-right corner.
    constexpr double MusicX = 1280 - 5 - 40, MusicY = 720 - 5 - 40;
    bool musicAfterBoardClick = false, musicAfterIconClick = true;
    RunScript({WaitSteps(2), ClickAt(1, 1), WaitSteps(2),
               // The pointer alone moves from the board onto the icon and rests there.
               Do([] { HarnessMouseMove(MusicX, MusicY); }), WaitSteps(30),
               Do([&] { musicAfterBoardClick = MusicOn; }), Do([] { HarnessClick(MusicX, MusicY); }),
               WaitSteps(2), Do([&] { musicAfterIconClick = MusicOn; }),
               Do([] { HarnessClick(MusicX, MusicY); }), WaitSteps(2), Do([] { HarnessKey(KeyEscape); }),
               WaitForMode(ModeConfirm), ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    ASSERT_TRUE(ScriptFinished());
    EXPECT_TRUE(musicAfterBoardClick);
    EXPECT_FALSE(musicAfterIconClick);
    EXPECT_TRUE(MusicOn);
}

TEST_F(GameScreen, EscapeInTheFrameBeforeTheBreakAsksAndNoLetsTheBreakPlay) {
    int questions = 0;
    long brokenFrames = 0;
    RunScript({WaitSteps(2), Do([] {
                   FillVial(20, 5);
                   GameScore = 0;
                   // A token that reaches the full vial in the very next frame, and Escape in the same step.
                   VialFlights.push_back({1, 1, 1, RtClock() - 4});
                   HarnessKey(KeyEscape);
               }),
               WaitForMode(ModeConfirm), Do([&] { ++questions; }),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 2), WaitForMode(ModeBroken), WaitSteps(60),
               Do([] { HarnessKey(KeySpace); })},
              [&] { brokenFrames += ScreenMode == ModeBroken; });
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(questions, 1);
    EXPECT_GE(brokenFrames, 60) << "the break played until the key";
    EXPECT_EQ(VialCount, 20);
}

class BrokenGame : public GameScreen {
  protected:
    // A smaller window keeps the 30 virtual seconds after the break quick to draw.
    void SetUp() override { Start(640, 360); }
};

TEST_F(BrokenGame, TwentyFirstArrivalBreaksTheVialAndEveryLaterOneRestartsTheWait) {
    double firstBreak = -1, lastBreak = -1;
    int breaks = 0, countAtBreak = -1;
    double seenBreakTime = -1;
    auto watch = [&] {
        if (ScreenMode == ModeBroken && BreakTime != seenBreakTime) {
            seenBreakTime = BreakTime;
            ++breaks;
            if (firstBreak < 0) {
                firstBreak = BreakTime;
                countAtBreak = VialCount;
            }
            lastBreak = BreakTime;
        }
    };
    RunScript({WaitSteps(2), Do([] {
                   SetBoardRows(OneMoveBlock);
                   FillVial(19, 5); // 5 merges with neither 1 nor another 5
               }),
               PointAt(5, 4), WaitSteps(2), ClickAt(5, 4),
               // The block's three tokens reach the vial together: the 20th fills it, the 21st breaks it.
               WaitForMode(ModeBroken), Do([] { GameScore = 0; }), WaitSteps(60),
               // A token still in the air two seconds later breaks it again.
               Do([] {
                   VialFlights.push_back({1, 1, 1, RtClock() - 3});
               })},
              watch);
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(countAtBreak, 20);
    EXPECT_EQ(VialCount, 20);
    EXPECT_EQ(breaks, 2); // the third token of the block broke it again in the same frame, at the same time
    EXPECT_GT(lastBreak - firstBreak, 2);
    // The game ended 30 seconds after the last break, not the first.
    EXPECT_GT(RtClock() - lastBreak, 30);
    EXPECT_LE(RtClock() - lastBreak, 30 + 3 * Frame);
    EXPECT_EQ(ScreenMode, ModeGame);
}

TEST_F(BrokenGame, AKeyEndsTheBrokenGameButTheCloseBoxDoesNot) {
    long stepsAfterClose = 0, closeStep = 0;
    RunScript({WaitSteps(2), Do([] {
                   FillVial(20, 5);
                   GameScore = 0;
                   VialFlights.push_back({1, 1, 1, RtClock() - 4});
               }),
               WaitForMode(ModeBroken), Do(HarnessCloseBox), Do([&] { closeStep = HarnessStep(); }),
               WaitSteps(60), Do([&] { stepsAfterClose = HarnessStep() - closeStep; }),
               Do([] { HarnessKey('A'); })});
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(stepsAfterClose, 61);
    EXPECT_LT(RtClock() - BreakTime, 2);
}

TEST_F(BrokenGame, AfterAFewSecondsALineSaysAKeyOrClickGoesOnAndAClickDoes) {
    // Inputs: a broken game left alone, then a click in the middle of the window. Expected: the line is not
    // drawn two seconds after the break, is drawn four seconds after, inside the window; the click ends it.
    const std::string line = Tr("Press any key or click to go on");
    const auto drawn = [&line] {
        for (const D2TextBox& text : D2LastFrameTexts())
            if (text.text == line && text.left >= 0 && text.right <= RtClientWidth() &&
                text.bottom <= RtClientHeight())
                return true;
        return false;
    };
    bool early = true, later = false;
    RunScript({WaitSteps(2), Do([] {
                   FillVial(20, 5);
                   GameScore = 0;
                   VialFlights.push_back({1, 1, 1, RtClock() - 4});
               }),
               WaitForMode(ModeBroken), WaitSteps(120), Do([&] { early = drawn(); }), WaitSteps(120),
               Do([&] { later = drawn(); }), Do([] { HarnessClick(RtClientWidth() / 2.0, RtClientHeight() / 2.0); })});
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_FALSE(early);
    EXPECT_TRUE(later);
    EXPECT_LT(RtClock() - BreakTime, 5) << "the click went on";
}

TEST_F(GameScreen, DemonstrationPlaysAndEndsOnEscape) {
    int moves = 0;
    int lastEmptyColumn = 0, lastEmptyRow = 0;
    bool offered = false;
    auto watch = [&] {
        if (EmptyCell.column != lastEmptyColumn || EmptyCell.row != lastEmptyRow) ++moves;
        lastEmptyColumn = EmptyCell.column;
        lastEmptyRow = EmptyCell.row;
        offered |= ScreenMode == ModeNameEntry || ScreenMode == ModeScoreTable;
    };
    const int savedMode = ScreenMode;
    RunScript({WaitSteps(600), Do([] { HarnessKey(KeyEscape); })}, watch);
    RunDemonstration();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(ScreenMode, savedMode);
    EXPECT_GT(moves, 3); // the computer player moved on its own
    EXPECT_LT(HarnessStep(), 605);
    EXPECT_FALSE(offered);
}

TEST_F(GameScreen, DemonstrationEndsFifteenSecondsAfterTheBreak) {
    bool offered = false;
    RunScript({WaitSteps(2), Do([] {
                   FillVial(20, 5);
                   VialFlights.push_back({1, 1, 1, RtClock() - 3.9});
               })},
              [&] { offered |= ScreenMode == ModeNameEntry || ScreenMode == ModeScoreTable; });
    RunDemonstration();
    EXPECT_GT(RtClock() - BreakTime, 15);
    EXPECT_LE(RtClock() - BreakTime, 15 + 3 * Frame);
    EXPECT_FALSE(offered);
}

class RefillWindow : public GameScreen {
  protected:
    // On the software renderer a window whose short side is about 610 to 627 pixels once made a cell without
    // a token read before the token sheet's pixels: the test runs under the address sanitizer at that size.
    void SetUp() override { Start(1100, 620); }
};

TEST_F(RefillWindow, NoHighlightNorPingWhileRemovedCellsWaitForTheirRefill) {
    // The block of column 4 goes; (1, 4) would then shift row 4 towards the empty cell (5, 4), across the
    // removed cell (4, 4). While the cells wait for their refills that line neither lights up nor pings; once
    // they are all refilled it does.
    HoverMemo duringWait{}, afterRefill{};
    int waitFrames = 0;
    RunScript({WaitSteps(2), Do([] { SetBoardRows(OneMoveBlock); }), PointAt(5, 4), WaitSteps(2), ClickAt(5, 4),
               [] { return !RemovalQueue.empty(); }, PointAt(1, 4), WaitSteps(20),
               Do([&] { duringWait = LastHover; }),
               [] { return RemovalQueue.empty() && RefillFlights.empty(); }, WaitSteps(2),
               Do([&] { afterRefill = LastHover; }), Do([] { HarnessKey(KeyEscape); }),
               WaitForMode(ModeConfirm), ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)},
              [&] { waitFrames += !RemovalQueue.empty() || !RefillFlights.empty(); });
    PlayGame();
    ASSERT_TRUE(ScriptFinished());
    EXPECT_GT(waitFrames, 60) << "the cells waited over a second";
    EXPECT_EQ(duringWait.direction, MoveLeft) << "still the hover of the move made before the block";
    EXPECT_EQ(duringWait.column, 5);
    EXPECT_EQ(afterRefill.direction, MoveRight);
    EXPECT_EQ(afterRefill.column, 1);
    EXPECT_EQ(afterRefill.row, 4);
}

class TallWindow : public GameScreen {
  protected:
    // The vial stands below the board here, and the banner right of it, over the backdrop alone.
    void SetUp() override { Start(640, 900); }
};

TEST_F(TallWindow, DemonstrationBannerIsHiddenHalfTheTime) {
    // Frames at clock phases 1 s (hidden: alpha 0, which must not draw opaque) and 3.5 s (fully shown) of the
    // banner's 4-second cycle.
    const std::string hidden = FramePath("demo-banner-hidden.png"),
                      shown = FramePath("demo-banner-shown.png");
    auto phase = [] { return RtClock() - 4 * std::floor(RtClock() / 4); };
    bool savedHidden = false, savedShown = false;
    RunScript({[&] { return std::abs(phase() - 1) < Frame / 2; },
               Do([&] { savedHidden = HarnessSaveFrame(hidden); }),
               [&] { return std::abs(phase() - 3.5) < Frame / 2; },
               Do([&] { savedShown = HarnessSaveFrame(shown); }), Do([] { HarnessKey(KeyEscape); })});
    RunDemonstration();
    ASSERT_TRUE(savedHidden && savedShown);
    // The banner's lines sit in their room, right of the vial and above the icons.
    const CaptionRoom room = DemoBannerRoom(Layout, 640, 900);
    ASSERT_GT(room.left, Layout.VialLeft + Layout.VialWidth);
    const int left = int(room.left), right = int(room.right), top = int(room.bottom) - 80, bottom = int(room.bottom);
    const int whiteHidden = WhitePixels(hidden, left, top, right, bottom);
    const int whiteShown = WhitePixels(shown, left, top, right, bottom);
    EXPECT_GT(whiteShown, 40);
    EXPECT_LT(whiteHidden, whiteShown / 10);
}

// In the column left of the board, the white banner must stand out from what lies around its letters (the
// backdrop, the drawer's strip): the ground is every pixel of the text's middle that is neither a letter nor
// within two pixels of one, and even its brighter part must contrast with white.
TEST_F(GameScreen, DemonstrationBannerReadsOverWhatLiesBehindIt) {
    const std::string shown = FramePath("demo-banner-over-board.png");
    auto phase = [] { return RtClock() - 4 * std::floor(RtClock() / 4); };
    bool saved = false;
    RunScript({WaitSteps(30), [&] { return std::abs(phase() - 3.5) < Frame / 2; },
               Do([&] { saved = HarnessSaveFrame(shown); }), Do([] { HarnessKey(KeyEscape); })});
    RunDemonstration();
    ASSERT_TRUE(saved);
    SDL_Surface* loaded = IMG_Load(shown.c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    auto colourAt = [&](int x, int y) {
        const auto* p = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4;
        return Colour{double(p[0]), double(p[1]), double(p[2])};
    };
    auto isLetter = [&](int x, int y) {
        const Colour c = colourAt(x, y);
        return c.r > 235 && c.g > 235 && c.b > 235;
    };
    // The lines of the text, centred in the column left of the board, just above the bottom edge.
    const CaptionRoom room = DemoBannerRoom(Layout, frame->w, frame->h);
    ASSERT_LT(room.right, Layout.BoardLeft);
    const double middle = (room.left + room.right) / 2;
    const int left = int(middle - 90), right = int(middle + 90), top = int(room.bottom) - 48, bottom = int(room.bottom) - 3;
    std::vector<double> ground;
    int letters = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            bool nearLetter = false;
            for (int dy = -2; dy <= 2 && !nearLetter; ++dy)
                for (int dx = -2; dx <= 2 && !nearLetter; ++dx) nearLetter = isLetter(x + dx, y + dy);
            letters += isLetter(x, y);
            if (!nearLetter) ground.push_back(RelativeLuminance(colourAt(x, y)));
        }
    SDL_FreeSurface(frame);
    ASSERT_GT(letters, 200);
    ASSERT_GT(ground.size(), 1000u);
    std::sort(ground.begin(), ground.end());
    const double bright = ground[ground.size() * 9 / 10];
    EXPECT_GE(1.05 / (bright + 0.05), TextContrast) << "white against the brightest tenth of its ground";
}

// Saves the last frame before the break and the break's first frame, and returns the share of the pixels
// around the vial that differ between them: at t = 0 the shards lie where the whole vial was drawn.
double ShareChangedAtTheBreak(const std::string& name) {
    // Into the test's own scratch folder: other test runs may be saving theirs at the same time.
    const std::string before = name + "-before.png", atBreak = name + "-break.png";
    bool saved[2] = {};
    double breakClock = -1;
    RunScript({WaitSteps(2), Do([] {
                   FillVial(20, 5);
                   GameScore = 0;
               }),
               // A token that reaches the full vial in the frame after next: the next frame shows it at the
               // vial's mouth already, as the break's frame does.
               WaitSteps(120), Do([] {
                   VialFlights.push_back({1, 1, 1, RtClock() - 4 + 1.5 * Frame});
               }),
               Do([&] { saved[0] = HarnessSaveFrame(before); }),
               [&] {
                   if (ScreenMode != ModeBroken) return false;
                   breakClock = RtClock(); // the clock of the frame just drawn, the break's first
                   saved[1] = HarnessSaveFrame(atBreak);
                   return true;
               },
               Do([] { HarnessKey(KeyEscape); })});
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(saved[0] && saved[1]);
    EXPECT_DOUBLE_EQ(BreakTime, breakClock);
    // The vial's rectangle and a margin of a fifth of it around, where shards of the wrong size would show.
    const int left = int(Layout.VialLeft - Layout.VialWidth / 5), right = int(left + Layout.VialWidth * 1.4);
    const int top = int(Layout.VialTop - Layout.VialHeight / 5), bottom = int(top + Layout.VialHeight * 1.4);
    const int changed = DifferingPixels(before, atBreak, left, top, right, bottom, 96);
    return changed < 0 ? 1 : double(changed) / ((right - left) * (bottom - top));
}

TEST_F(GameScreen, TheBreakStartsWhereTheWholeVialWas) {
    EXPECT_LT(ShareChangedAtTheBreak("break-1280"), LargestShareChangedAtTheBreak);
}

class WideWindow : public GameScreen {
  protected:
    void SetUp() override { Start(1920, 1080); }
};

TEST_F(WideWindow, TheBreakStartsWhereTheWholeVialWas) {
    EXPECT_LT(ShareChangedAtTheBreak("break-1920"), LargestShareChangedAtTheBreak);
}

// The arrow that brings the cursor one cell nearer to the target, 0 once it is there.
int ArrowTowards(CellPos target) {
    const CellPos at = BoardCursor.cell;
    if (at.column < target.column) return KeyRight;
    if (at.column > target.column) return KeyLeft;
    if (at.row < target.row) return KeyDownArrow;
    if (at.row > target.row) return KeyUpArrow;
    return 0;
}

// Walks the keyboard's cursor to the cell, one arrow a pump step (the first arrow of a game shows it on the
// empty cell), then presses Enter.
ScriptStep KeyTo(CellPos target) {
    return [target] {
        const int arrow = BoardCursor.placed ? ArrowTowards(target) : KeyRight;
        HarnessKey(arrow ? arrow : KeyEnter);
        return arrow == 0;
    };
}

// The same with a gamepad's d-pad and A, each button down in one pump step and up in the next.
ScriptStep PadTo(const int& pad, CellPos target) {
    auto down = std::make_shared<int>(0);
    return [&pad, target, down] {
        if (*down) {
            HarnessPadButton(pad, *down, false);
            const bool pressedA = *down == PadA;
            *down = 0;
            return pressedA;
        }
        const int arrow = BoardCursor.placed ? ArrowTowards(target) : KeyRight;
        *down = arrow == KeyRight ? PadRight : arrow == KeyLeft ? PadLeft : arrow == KeyDownArrow ? PadDown
                : arrow == KeyUpArrow                           ? PadUp
                                                                : PadA;
        HarnessPadButton(pad, *down, true);
        return false;
    };
}

ScriptStep LeaveTheGame() {
    return Do([] { HarnessKey(KeyEscape); });
}

TEST_F(GameScreen, EnterPlaysTheCursorsCellExactlyAsAClickOnItWould) {
    // Inputs: a board, a first move made by the same means or none, and the cell chosen, once by a click and
    // once by the keyboard's cursor and Enter. Expected: the same empty cell afterwards either way.
    const struct {
        const char* name;
        bool blockFirst; // (5, 4) on the one-move block board first; else the still board
        CellPos cell, emptyAfter;
    } cases[] = {
        {"a legal cell moves", false, {5, 4}, {5, 4}},
        {"a cell off the empty cell's lines is refused", false, {6, 6}, {4, 4}},
        {"the empty cell is refused", false, {4, 4}, {4, 4}},
        {"a line across cells waiting for their refill is refused", true, {6, 4}, {5, 4}},
        {"so is a line beside them", true, {5, 7}, {5, 4}},
    };
    for (const auto& c : cases) {
        for (const bool byKeys : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byKeys ? ", by keys" : ", by a click"));
            HarnessReset();
            RtSetStepLimit(StepCap);
            CellPos emptyAfter{};
            int scoreAfter = -1;
            auto choose = [byKeys](CellPos cell) {
                return byKeys ? KeyTo(cell) : Do([cell] { HarnessClick(CellCentreX(cell.column), CellCentreY(cell.row)); });
            };
            std::vector<ScriptStep> steps = {WaitSteps(2)};
            if (c.blockFirst) {
                steps.push_back(Do([] { SetBoardRows(OneMoveBlock); }));
                steps.push_back(choose({5, 4}));
                steps.push_back([] { return !RemovalQueue.empty(); });
            } else {
                steps.push_back(Do(DealStillBoard));
            }
            steps.push_back(choose(c.cell));
            steps.push_back(WaitSteps(30));
            steps.push_back(Do([&] {
                emptyAfter = EmptyCell;
                scoreAfter = GameScore;
                GameScore = 0;
            }));
            steps.push_back(LeaveTheGame());
            steps.push_back(WaitForMode(ModeConfirm));
            steps.push_back(ClickConfirmButton(LeaveButtons, LeaveQuestion, 1));
            RunScript(steps);
            PlayGame();
            ASSERT_TRUE(ScriptFinished());
            EXPECT_EQ(emptyAfter.column, c.emptyAfter.column);
            EXPECT_EQ(emptyAfter.row, c.emptyAfter.row);
            EXPECT_EQ(scoreAfter, c.blockFirst ? 1 : 0);
        }
    }
}

TEST_F(GameScreen, AHeldArrowMovesOneCellAFrameAndAHeldEnterNeverPlaysAgain) {
    CellPos afterBurst{}, afterFresh{};
    std::vector<CellPos> empties;
    RunScript({WaitSteps(2), Do(DealStillBoard), Do([] { HarnessKey(KeyLeft); }), WaitSteps(2),
               // Ten auto-repeats reach the game in one pump step, as after a slow frame: one cell.
               Do([] {
                   for (int k = 0; k < 10; ++k) HarnessKeyHeld(KeyLeft);
               }),
               WaitSteps(2), Do([&] { afterBurst = BoardCursor.cell; }),
               // Fresh presses each count, up to the edge.
               Do([] {
                   for (int k = 0; k < 5; ++k) HarnessKey(KeyLeft);
               }),
               WaitSteps(2), Do([&] { afterFresh = BoardCursor.cell; }),
               // (1, 4) is a move of three tokens; Enter held down plays it once, not back and forth.
               Do([] { HarnessKey(KeyEnter); }), WaitSteps(1), Do([] {
                   for (int k = 0; k < 10; ++k) HarnessKeyHeld(KeyEnter);
               }),
               WaitSteps(40), LeaveTheGame(), WaitForMode(ModeConfirm),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)},
              [&] {
                  if (empties.empty() || empties.back().column != EmptyCell.column ||
                      empties.back().row != EmptyCell.row)
                      empties.push_back(EmptyCell);
              });
    PlayGame();
    ASSERT_TRUE(ScriptFinished());
    EXPECT_EQ(afterBurst.column, 3);
    EXPECT_EQ(afterBurst.row, 4);
    EXPECT_EQ(afterFresh.column, 1);
    ASSERT_EQ(empties.size(), 2u);
    EXPECT_EQ(empties[1].column, 1);
    EXPECT_EQ(empties[1].row, 4);
}

TEST_F(GameScreen, TheHintShowsTheDemonstrationsCellForTwoSecondsAndNothingWithoutAPlan) {
    // One move, (1, 4), makes a block of three here, and nothing better is in reach.
    static const char* const OneHint[7] = {"56789A1", "89A1234", "1434967", "456.89A", "749A923", "A123456", "3456789"};
    // No block within three moves.
    static const char* const NoHint[7] = {"56789A1", "89A1234", "1234567", "456.89A", "789A123", "A123456", "3456789"};
    CellGrid<int> boardBefore{}, boardDuring{};
    CellPos hintShown{}, cursorThere{}, stillShown{}, afterwards{}, withoutPlan{};
    double hintAsked = 0, hintEnded = 0;
    int scoreDuring = -1;
    bool placedWithoutPlan = true;
    RunScript({WaitSteps(2), Do([&] {
                   SetBoardRows(OneHint);
                   boardBefore = Board;
                   HarnessMouseMove(CellCentreX(7), CellCentreY(7));
               }),
               WaitSteps(2), Do([&] {
                   HarnessKey(KeyH);
                   hintAsked = RtClock();
               }),
               WaitSteps(3), Do([&] {
                   hintShown = HoverCell;
                   cursorThere = BoardCursor.cell;
                   boardDuring = Board;
                   scoreDuring = GameScore;
               }),
               // The mouse takes the highlight back; the hint stays its two seconds all the same.
               Do([] { HarnessMouseMove(CellCentreX(6), CellCentreY(7)); }), WaitSteps(60),
               Do([&] { stillShown = HoverCell; }),
               [&] {
                   if (HoverCell.column == 1 && HoverCell.row == 4) return false;
                   hintEnded = RtClock();
                   afterwards = HoverCell;
                   return true;
               },
               Do([] {
                   SetBoardRows(NoHint);
                   ResetBoardCursor();
                   HarnessKey(KeyH);
               }),
               WaitSteps(5), Do([&] {
                   withoutPlan = HoverCell;
                   placedWithoutPlan = BoardCursor.placed;
               }),
               LeaveTheGame(), WaitForMode(ModeConfirm), ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    ASSERT_TRUE(ScriptFinished());
    EXPECT_EQ(hintShown.column, 1);
    EXPECT_EQ(hintShown.row, 4);
    EXPECT_EQ(cursorThere.column, 1);
    EXPECT_EQ(cursorThere.row, 4);
    EXPECT_EQ(boardDuring, boardBefore) << "the search leaves the board as it was";
    EXPECT_EQ(scoreDuring, 0);
    EXPECT_EQ(stillShown.column, 1);
    EXPECT_NEAR(hintEnded - hintAsked, HintSeconds, 4 * Frame);
    EXPECT_EQ(afterwards.column, 6) << "then the pointer's cell again";
    EXPECT_EQ(afterwards.row, 7);
    EXPECT_FALSE(placedWithoutPlan);
    EXPECT_EQ(withoutPlan.column, 0) << "the keys hold the highlight, and the cursor has no cell yet";
}

TEST_F(GameScreen, TheHintButtonAsksAsHDoesAndABoardWithoutAWayShowsTheNotice) {
    // Inputs: a click on the hint button (at 1280 x 720 the 80-pixel square left of the sound icon) on a board
    // whose one block lies one move away, then on a board with no block within the hint's reach. Expected: the
    // move's cell lit, then no cell lit and the notice drawn, until a move.
    static const char* const OneHint[7] = {"56789A1", "89A1234", "1434967", "456.89A", "749A923", "A123456", "3456789"};
    static const char* const NoWay[7] = {"56789A1", "89A1234", "1234567", "456.89A", "789A123", "A123456", "3456789"};
    constexpr double ButtonX = 1280 - 5 - 80 - 2 * 85 + 40, ButtonY = 720 - 5 - 40;
    const std::string noticeFrame = FramePath("hint-notice.png");
    const std::string notice = Tr("No block in reach");
    auto noticeDrawn = [&notice] {
        for (const D2TextBox& text : D2LastFrameTexts())
            if (text.text == notice) return true;
        return false;
    };
    CellPos lit{}, litWithoutWay{};
    bool noticeWithWay = true, noticeShown = false, noticeAfterMove = true, buttonDrawn = false;
    RunScript({WaitSteps(2), Do([] { SetBoardRows(OneHint); }), Do([] { HarnessClick(ButtonX, ButtonY); }), WaitSteps(3),
               Do([&] {
                   lit = HoverCell;
                   noticeWithWay = noticeDrawn();
                   for (const D2PictureBox& box : D2LastFramePictures())
                       buttonDrawn |= box.bitmap == Bitmaps.hintButton && box.left < ButtonX && box.right > ButtonX;
               }),
               WaitSteps(130), Do([] { SetBoardRows(NoWay); }), Do([] { HarnessClick(ButtonX, ButtonY); }), WaitSteps(3),
               Do([&] {
                   litWithoutWay = HoverCell;
                   noticeShown = noticeDrawn();
                   HarnessSaveFrame(noticeFrame);
               }),
               ClickAt(4, 5), WaitSteps(2), Do([&] { noticeAfterMove = noticeDrawn(); }), LeaveTheGame(),
               WaitForMode(ModeConfirm), ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    ASSERT_TRUE(ScriptFinished());
    EXPECT_TRUE(buttonDrawn);
    EXPECT_EQ(lit.column, 1);
    EXPECT_EQ(lit.row, 4);
    EXPECT_FALSE(noticeWithWay);
    EXPECT_TRUE(noticeShown);
    EXPECT_NE(litWithoutWay.column * 10 + litWithoutWay.row, 44) << "the empty cell is not lit";
    EXPECT_FALSE(noticeAfterMove) << "a move ends the notice";
}

TEST_F(GameScreen, APadPlugsInMidGamePlaysAndStopsWhenUnpluggedWhileHeld) {
    int pad = -1, second = -1;
    int scoreAfterA = -1, rowAtUnplug = 0, rowLater = 0;
    bool askedByStart = false, askedByB = false;
    RunScript({WaitSteps(30), Do([&] { pad = HarnessPadAttach(); }), WaitSteps(2), Do([] { SetBoardRows(OneMoveBlock); }),
               PadTo(pad, {5, 4}), [] { return GameScore > 0; }, Do([&] { scoreAfterA = GameScore; }),
               // Hold the d-pad down: the cursor walks down at the pad's repeat; unplugged, it stops.
               Do([&] { HarnessPadButton(pad, PadUp, true); }), WaitSteps(40), Do([&] {
                   HarnessPadDetach(pad);
                   rowAtUnplug = BoardCursor.cell.row;
               }),
               WaitSteps(60), Do([&] { rowLater = BoardCursor.cell.row; }),
               // Another pad: Start asks to leave, B answers "no", and the game goes on.
               Do([&] { second = HarnessPadAttach(); }), WaitSteps(2),
               Do([&] { HarnessPadButton(second, PadStart, true); }), Do([&] { HarnessPadButton(second, PadStart, false); }),
               WaitForMode(ModeConfirm), Do([&] { askedByStart = true; }), WaitSteps(20),
               Do([&] { HarnessPadButton(second, PadB, true); }), Do([&] { HarnessPadButton(second, PadB, false); }),
               WaitForMode(ModeGame), WaitSteps(5),
               Do([&] { HarnessPadButton(second, PadB, true); }), Do([&] { HarnessPadButton(second, PadB, false); }),
               WaitForMode(ModeConfirm), Do([&] {
                   askedByB = true;
                   GameScore = 0;
               }),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    ASSERT_TRUE(ScriptFinished());
    EXPECT_EQ(scoreAfterA, 1);
    EXPECT_LT(rowAtUnplug, 4) << "the held d-pad moved the cursor up";
    EXPECT_EQ(rowLater, rowAtUnplug);
    EXPECT_TRUE(askedByStart);
    EXPECT_TRUE(askedByB);
    HarnessPadDetach(second);
}

} // namespace
