// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted game, and the score table and the help left running, each played three times from the same
// start: as players see them, with unchanged frames skipped, frames started from kept pixels and texts
// blended only where they hold ink; with every frame drawn whole by the game's own pixel work; and with every
// frame drawn whole by SDL alone. The frames saved by the first two show the same colours, pixel for pixel,
// and the third's are within SDL's rounding of them. Each run is a child process of its own, so that all three start from the
// same clock, random seed and program state.
#include "app/program.h"
#include "platform/draw.h"
#include "platform/draw_probe.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/text_probe.h"
#include "rules/board.h"
#include "rules/vial.h"
#include "scores/help.h"
#include "scores/high_scores.h"
#include "screen/board_draw.h"
#include "screen/game_loop.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "support/sdl_faults.h"
#include "support/sdl_tolerance.h"
#include "ui/assets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int FrameWidth = 640, FrameHeight = 360;
constexpr long Steps = 600;    // the game runs this many frames
constexpr long SaveEvery = 11; // and saves every eleventh

// No block anywhere; a click on (5, 4) slides the 1 into the empty cell (4, 4), under two 1s: a block of
// three.
const char* const OneMoveBlock[7] = {
    "6789A23", "9A21456", "3451789", "678.123", "9A23456", "3456789", "6789A23",
};

void SetBoard() {
    for (int row = 1; row <= 7; ++row)
        for (int column = 1; column <= 7; ++column) {
            const char c = OneMoveBlock[row - 1][column - 1];
            Board[column][row] = c == '.' ? 0 : c == 'A' ? 10 : c - '0';
        }
    EmptyCell = {4, 4};
}

double CellX(int column) {
    return Layout.CellsLeft + (column - 0.5) * Layout.CellSize;
}
double CellY(int row) {
    return Layout.CellsTop + (row - 0.5) * Layout.CellSize;
}

// How a run draws: as in the game, every frame whole by the game's own pixel work, or every frame whole by
// SDL alone.
enum class Drawing { AsInTheGame, WholeByTheGame, WholeBySdl };

// Starts the game's program drawing so; a run without the game's pictures (started outside the game's
// folder) would compare black frames and ends at once.
void StartDrawing(Drawing drawing) {
    EnterScratchGameFolder();
    HarnessBegin(FrameWidth, FrameHeight);
    const bool shortcuts = drawing == Drawing::AsInTheGame;
    D2SetFrameSkipping(shortcuts);
    D2SetKeptStarts(shortcuts);
    D2SetTextInkOnly(shortcuts);
    D2SetOwnPixelWork(drawing != Drawing::WholeBySdl);
    if (!StartUp() || !Bitmaps.backdrop) _exit(2);
}

// Saves every eleventh frame of the run into the folder.
void SaveFramesInto(const std::filesystem::path& folder) {
    const long step = HarnessStep();
    if (step % SaveEvery == 0) HarnessSaveFrame((folder / (std::to_string(step) + ".png")).string());
}

// Notes beside the frames how many were presented, how many started from kept pixels and how many were drawn
// only where they changed, and ends the child.
[[noreturn]] void EndRun(const std::filesystem::path& folder) {
    std::ofstream(folder / "presented") << D2PresentedFrames();
    std::ofstream(folder / "restored") << D2KeptStartsRestored();
    std::ofstream(folder / "inparts") << D2FramesDrawnInParts();
    std::fflush(nullptr);
    _exit(0);
}

// The game's run: the drawer already slid away, a move that makes a block (slides, the flight to the vial,
// the refill, the token rolling in the vial), the mouse shimmering on a cell, then, with the vial emptied,
// resting off the board.
[[noreturn]] void PlayGameAndSave(Drawing drawing, const std::filesystem::path& folder) {
    StartDrawing(drawing);
    RunScript({WaitSteps(2), Do(SetBoard), Do([] { ParchmentDrawer.retraction = 1; }),
               Do([] { HarnessMouseMove(CellX(5), CellY(4)); }), WaitSteps(30),
               Do([] { HarnessClick(CellX(5), CellY(4)); }), WaitSteps(150),
               Do([] { HarnessMouseMove(CellX(6), CellY(4)); }), WaitSteps(60),
               Do([] { HarnessMouseMove(5, 5); }), WaitSteps(60), Do([] { VialCount = 0; })},
              [&folder] { SaveFramesInto(folder); });
    RtSetStepLimit(Steps);
    PlayGame();
    EndRun(folder);
}

// The score table and then the help, each left alone for a while after it faded in, then left with Escape.
[[noreturn]] void ShowScreensAndSave(Drawing drawing, const std::filesystem::path& folder) {
    StartDrawing(drawing);
    RunScript({WaitSteps(200), Do([] { HarnessKey(KeyEscape); }), WaitSteps(200),
               Do([] { HarnessKey(KeyEscape); })},
              [&folder] { SaveFramesInto(folder); });
    RtSetStepLimit(Steps);
    ShowScoreTable(0);
    ShowHelp();
    EndRun(folder);
}

using Run = void (*)(Drawing, const std::filesystem::path&);

std::filesystem::path RunChild(Run run, Drawing drawing) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("glimmer_skip_" + std::to_string(getpid()) + "_" +
                                          std::to_string(int(drawing)));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const pid_t child = fork();
    if (child == 0) run(drawing, folder);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run ended badly";
    return folder;
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A saved frame's pixels as ARGB8888; empty when it cannot be read.
std::vector<std::uint32_t> Pixels(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    std::vector<std::uint32_t> pixels;
    if (!surface) return pixels;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                  std::ptrdiff_t(y) * surface->pitch);
        pixels.insert(pixels.end(), row, row + surface->w);
    }
    SDL_FreeSurface(surface);
    return pixels;
}

// The colours of pixels, what a window shows of them: the alpha left in the frame is not shown, and SDL 2.32
// leaves another alpha where a frame starts from kept pixels than where it is drawn whole.
std::vector<std::uint32_t> Colours(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
    return pixels;
}

long Count(const std::filesystem::path& file) {
    return std::stol("0" + Bytes(file));
}

// Compares the frames saved by both runs and gives the shortcut run's counts.
struct Counts {
    long presentedOn = 0, presentedOff = 0, restoredOn = 0, restoredOff = 0, inPartsOn = 0, inPartsOff = 0;
};

Counts CompareRuns(Run run, long lastStep) {
    const std::filesystem::path on = RunChild(run, Drawing::AsInTheGame), off = RunChild(run, Drawing::WholeByTheGame),
                                sdls = RunChild(run, Drawing::WholeBySdl);
    long compared = 0;
    for (long step = SaveEvery; step < lastStep; step += SaveEvery) {
        const std::string name = std::to_string(step) + ".png";
        SCOPED_TRACE(name);
        if (!std::filesystem::exists(off / name)) break;
        const std::vector<std::uint32_t> ours = Pixels(off / name);
        EXPECT_TRUE(!ours.empty() && Colours(Pixels(on / name)) == Colours(ours)) << "frame differs";
        std::vector<std::uint32_t> sdl = Pixels(sdls / name);
        EXPECT_TRUE(!ours.empty() && ours.size() == sdl.size()) << "SDL's run saved the frame";
        const PixelsBeyond beyond = CompareWithSdl(ours, sdl, SdlFrameTolerance());
        EXPECT_LT(beyond.first, 0) << "pixel " << beyond.first << " further than " << SdlFrameTolerance()
                                   << " from SDL's (the largest distance: " << beyond.largest << ")";
        ++compared;
    }
    EXPECT_GE(compared, lastStep / SaveEvery - 2) << "frames saved all along";
    const Counts counts = {Count(on / "presented"), Count(off / "presented"), Count(on / "restored"),
                           Count(off / "restored"), Count(on / "inparts"), Count(off / "inparts")};
    for (const std::filesystem::path& folder : {on, off, sdls}) std::filesystem::remove_all(folder);
    return counts;
}

TEST(FrameSkipping, AScriptedGamesFramesAreTheSameWithTheShortcutsOnOrOff) {
    const Counts counts = CompareRuns(PlayGameAndSave, Steps);
    EXPECT_GE(counts.presentedOff, Steps - 10) << "without skipping every frame is presented";
    EXPECT_LT(counts.presentedOn, counts.presentedOff * 3 / 4)
        << "the resting part of the game skipped frames";
    EXPECT_GT(counts.presentedOn, 100) << "the moving part did not";
    EXPECT_GT(counts.inPartsOn, 200) << "moving frames, as those at rest, were drawn only where they changed";
    EXPECT_EQ(counts.restoredOff, 0);
    EXPECT_EQ(counts.inPartsOff, 0);
}

TEST(FrameSkipping, TheScoreTablesAndTheHelpsFramesAreTheSameWithTheShortcutsOnOrOff) {
    constexpr long ScreenSteps = 400;
    const Counts counts = CompareRuns(ShowScreensAndSave, ScreenSteps);
    EXPECT_GT(counts.restoredOn + counts.inPartsOn, ScreenSteps / 2)
        << "most frames were drawn only where they changed or started from the kept sky";
    EXPECT_GT(counts.restoredOn, 20) << "those that changed over most of the window started from it";
    EXPECT_EQ(counts.restoredOff, 0);
}

} // namespace
