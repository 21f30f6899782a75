// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen at the smallest window, a tall one, the usual one and a 4K one: the texts follow the window's
// size, each whole, legible and inside the window, none over another or under a button; the game keeps the
// board, the vial, the drawer and the icons in the window and apart, the vial never a sliver.
#include "app/menu.h"
#include "app/program.h"
#include "platform/draw_probe.h"
#include "platform/internal.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "platform/text_probe.h"
#include "screen/layout.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/screen_visits.h"
#include "support/started_program.h"
#include "support/text_layout.h"
#include "ui/assets.h"
#include "ui/audio_toggles.h"
#include "ui/text_panels.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

struct WindowSize {
    const char* name;
    int width, height;
};
constexpr WindowSize Sizes[] = {
    {"640 x 360", 640, 360},
    {"600 x 900 (tall)", 600, 900},
    {"1280 x 720", 1280, 720},
    {"3840 x 2160", 3840, 2160},
    {"600 x 360 (the smallest window)", MinimumWindowWidth, MinimumWindowHeight},
};
constexpr long StepBudget = 20000; // a screen that fails to end stops the test here

class ScreenSizes : public StartedProgram {
  protected:
    void SetUp() override {
        StartedProgram::SetUp();
        RtSetStepLimit(StepBudget);
    }
    void TearDown() override {
        RtUseHeadlessPixelsPerPoint(1);
        ResizeWindowTo(1280, 720);
    }
};

// The tallest line of a shot's texts: a menu item, a line of the help (which breaks at its line ends only
// at these sizes).
double TallestLine(const ScreenShot& shot) {
    double tallest = 0;
    for (const D2TextBox& text : shot.texts) {
        const double lines = double(std::count(text.text.begin(), text.text.end(), '\n') + 1);
        tallest = std::max(tallest, (text.bottom - text.top) / lines);
    }
    return tallest;
}

const ScreenVisit& VisitNamed(const std::string& name) {
    const std::vector<ScreenVisit>& visits = AllScreenVisits();
    return *std::find_if(visits.begin(), visits.end(), [&](const ScreenVisit& visit) { return visit.name == name; });
}

} // namespace

// One window size per test, so that the sizes run side by side.
class EveryScreenAt : public ScreenSizes, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(EveryScreenAt, FitsItsTextsInTheWindowWithoutOverlap) {
    const WindowSize size = GetParam();
    ResizeWindowTo(size.width, size.height);
    for (const ScreenVisit& screen : AllScreenVisits()) {
        SCOPED_TRACE(std::string(screen.name) + " at " + size.name);
        const ScreenShot shot = screen.visit("");
        ASSERT_TRUE(RtWindowExists()) << "the screen did not end";
        EXPECT_TRUE(shot.taken) << "the screen ended before it had settled";
        const std::vector<std::string> faults = TextLayoutFaults(shot.texts, size.width, size.height, shot.buttons);
        EXPECT_TRUE(faults.empty()) << Joined(faults);
    }
}

TEST_P(EveryScreenAt, KeepsTheGamesBoardVialAndIconsInTheWindowAndApart) {
    // Inputs: a game. Expected: where the frame put the board, the vial's inside and glass, the two icons and
    // the hint button: each inside the window, the glass over the inside, and the board, the vial, the icons
    // and the button clear of one another. (The drawer slides under the board
    // as it goes away, as it is meant to: its place at rest is the layout test's.)
    const WindowSize size = GetParam();
    ResizeWindowTo(size.width, size.height);
    const ScreenShot shot = VisitNamed("game").visit("");
    ASSERT_TRUE(shot.taken);
    const struct {
        const char* name;
        D2BitmapId bitmap;
    } pictures[] = {{"board", Bitmaps.board},         {"vial", Bitmaps.vial},
                    {"vial's inside", Bitmaps.vialBack}, {"music icon", Bitmaps.musicIcon},
                    {"sound icon", Bitmaps.soundIcon},   {"hint button", Bitmaps.hintButton}};
    std::vector<D2PictureBox> boxes;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const auto put = std::find_if(shot.pictures.begin(), shot.pictures.end(),
                                      [&](const D2PictureBox& box) { return box.bitmap == picture.bitmap; });
        ASSERT_NE(put, shot.pictures.end()) << "not drawn";
        EXPECT_GE(put->left, 0);
        EXPECT_GE(put->top, 0);
        EXPECT_LE(put->right, size.width);
        EXPECT_LE(put->bottom, size.height);
        boxes.push_back(*put);
    }
    EXPECT_EQ(std::tie(boxes[1].left, boxes[1].top, boxes[1].right, boxes[1].bottom),
              std::tie(boxes[2].left, boxes[2].top, boxes[2].right, boxes[2].bottom));
    const auto apart = [&](int a, int b) {
        return !Overlap(boxes[a].left, boxes[a].top, boxes[a].right, boxes[a].bottom, boxes[b].left, boxes[b].top,
                        boxes[b].right, boxes[b].bottom);
    };
    const int board = 0, vial = 1, music = 3, sound = 4, hint = 5;
    for (const auto& [a, b] : {std::pair{board, vial}, {board, music}, {board, sound}, {board, hint}, {vial, music},
                                {vial, sound}, {vial, hint}, {music, sound}, {sound, hint}})
        EXPECT_TRUE(apart(a, b)) << pictures[a].name << " over " << pictures[b].name;
}

TEST_P(EveryScreenAt, PutsTheDemonstrationsCaptionWhereItHidesNeitherBoardNorVial) {
    // Inputs: the demonstration with its caption shown. Expected: the caption's lines inside the window and
    // clear of the board (its coming row included) and of the vial.
    const WindowSize size = GetParam();
    ResizeWindowTo(size.width, size.height);
    const ScreenShot shot = VisitNamed("demonstration").visit("");
    ASSERT_TRUE(shot.taken);
    const auto caption = std::find_if(shot.texts.begin(), shot.texts.end(), [](const D2TextBox& text) {
        return text.text.rfind("DEMONSTRATION", 0) == 0;
    });
    ASSERT_NE(caption, shot.texts.end()) << "no caption drawn";
    EXPECT_FALSE(caption->clipped);
    EXPECT_GE(caption->left, 0);
    EXPECT_GE(caption->top, 0);
    EXPECT_LE(caption->right, size.width);
    EXPECT_LE(caption->bottom, size.height);
    for (D2BitmapId bitmap : {Bitmaps.board, Bitmaps.vial}) {
        const auto put = std::find_if(shot.pictures.begin(), shot.pictures.end(),
                                      [&](const D2PictureBox& box) { return box.bitmap == bitmap; });
        ASSERT_NE(put, shot.pictures.end());
        EXPECT_FALSE(Overlap(caption->left, caption->top, caption->right, caption->bottom, put->left, put->top,
                             put->right, put->bottom))
            << (bitmap == Bitmaps.board ? "over the board" : "over the vial");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreenAt, ::testing::ValuesIn(Sizes),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(ScreenSizes, TextsGrowAndShrinkWithTheWindow) {
    // Inputs: the menu and the help at 1280 x 720 and at three times that. Expected: lines three times as tall
    // (within the fonts' rounding); at 640 x 360, half as tall or at the floor.
    const ScreenVisit* menu = &AllScreenVisits()[0];
    const ScreenVisit* help = &AllScreenVisits()[1];
    for (const ScreenVisit* screen : {menu, help}) {
        SCOPED_TRACE(screen->name);
        ResizeWindowTo(1280, 720);
        const double usual = TallestLine(screen->visit(""));
        ResizeWindowTo(3840, 2160);
        const double large = TallestLine(screen->visit(""));
        ResizeWindowTo(640, 360);
        const double small = TallestLine(screen->visit(""));
        ASSERT_GT(usual, 0);
        EXPECT_NEAR(large / usual, 3, 0.15);
        constexpr double FloorLineHeight = LegibleTextPixels * 1.2; // a 12-pixel font's line, give or take
        EXPECT_LT(small, usual);
        EXPECT_LE(small, std::max(usual * 0.6, FloorLineHeight));
        EXPECT_GE(small, LegibleTextPixels);
    }
}

TEST_F(ScreenSizes, TheGameKeepsBoardVialDrawerAndIconsInTheWindowAndApart) {
    // The vial gets at least a quarter of the board's width, and so more than a quarter of its height,
    // whatever the window's shape.
    const WindowSize shapes[] = {
        {"600 x 360 (the smallest window)", MinimumWindowWidth, MinimumWindowHeight},
        {"640 x 360", 640, 360},         {"600 x 900 (tall)", 600, 900},  {"1280 x 720", 1280, 720},
        {"3840 x 2160", 3840, 2160},     {"square", 800, 800},            {"very tall", 600, 2000},
        {"very wide", 3840, 600},        {"4:3", 1024, 768},
    };
    for (const WindowSize& size : shapes) {
        SCOPED_TRACE(size.name);
        ResizeWindowTo(size.width, size.height);
        ComputeLayout();
        const GameLayout& l = Layout;
        const TargetBox board = {l.BoardLeft, l.BoardTop, l.BoardLeft + l.BoardSize, l.BoardTop + l.BoardSize};
        const TargetBox vial = {l.VialLeft, l.VialTop - l.CellSize, l.VialLeft + l.VialWidth,
                                l.VialTop + l.VialHeight}; // with the cell above it where tokens come in
        const TargetBox drawer = {l.DrawerLeft, l.DrawerTop, l.DrawerLeft + l.DrawerWidth,
                                  l.DrawerTop + l.DrawerHeight};
        constexpr double Rounding = 1e-9;
        EXPECT_GE(l.VialWidth, l.BoardSize / 4 - Rounding);
        EXPECT_GE(l.VialHeight, l.BoardSize / 4 - Rounding);
        EXPECT_GE(l.DrawerWidth, l.BoardSize / 4 - Rounding);
        for (const TargetBox& box : {board, vial, drawer}) {
            EXPECT_GE(box.left, 0);
            EXPECT_GE(box.top, 0);
            EXPECT_LE(box.right, size.width);
            EXPECT_LE(box.bottom, size.height);
        }
        EXPECT_FALSE(Overlap(board.left, board.top, board.right, board.bottom, vial.left, vial.top, vial.right,
                             vial.bottom));
        EXPECT_FALSE(Overlap(board.left, board.top, board.right, board.bottom, drawer.left, drawer.top,
                             drawer.right, drawer.bottom));
        // The icons sit in the window's bottom-right corner, clear of the board and of the vial, a hovered
        // icon's pulse included.
        EXPECT_EQ(AudioIconAt(size.width - 6, size.height - 6), MusicIcon);
        EXPECT_EQ(AudioIconAt(board.right - 1, board.bottom - 1), 0);
        const TargetBox icons = AudioIconsArea(size.width, size.height);
        for (const TargetBox& box : {board, vial})
            EXPECT_FALSE(Overlap(box.left, box.top, box.right, box.bottom, icons.left, icons.top, icons.right,
                                 icons.bottom));
    }
}

TEST_F(ScreenSizes, TheWindowCannotBeMadeSmallerThanTheScreensNeed) {
    SDL_Window* window = PlatformWindow();
    ASSERT_NE(window, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowMinimumSize(window, &width, &height);
    EXPECT_EQ(width, MinimumWindowWidth);
    EXPECT_EQ(height, MinimumWindowHeight);
}

TEST_F(ScreenSizes, AScaledDesktopGetsAFrameOfItsPixelsAndTheMouseMappedToThem) {
    // Inputs: a desktop scaled twice, a window of 640 x 360 points; the mouse and a click in points.
    // Expected: a client area and a frame of 1280 x 720 pixels, the mouse at twice the points, the click
    // choosing the menu item drawn under it.
    RtUseHeadlessPixelsPerPoint(2);
    ResizeWindowTo(640, 360);
    EXPECT_EQ(RtClientWidth(), 1280);
    EXPECT_EQ(RtClientHeight(), 720);
    HarnessMouseMove(100, 50);
    RtPumpEvents();
    EXPECT_EQ(RtMouseX(), 200);
    EXPECT_EQ(RtMouseY(), 100);

    const std::string frame = ::testing::TempDir() + "scaled-menu.png";
    bool saved = false;
    RunScript({WaitSteps(90), Do([&] { saved = HarnessSaveFrame(frame); }), Do([] {
                   const TargetBox& item = MenuItemBoxes[1];
                   HarnessClick((item.left + item.right) / 4, (item.top + item.bottom) / 4);
               })});
    EXPECT_EQ(RunMainMenu({"Play", "Scores", "Demonstration", "Aide", "Quit"}), 2);
    HarnessOnStep(nullptr);
    ASSERT_TRUE(saved);
    SDL_Surface* picture = IMG_Load(frame.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 1280);
    EXPECT_EQ(picture->h, 720);
    SDL_FreeSurface(picture);
}
