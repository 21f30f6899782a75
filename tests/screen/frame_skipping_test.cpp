// A scripted game played twice from the same start, once with unchanged frames skipped and once with every
// frame drawn: the frames it saves are the same bytes. Each run is a child process of its own, so that both
// start from the same clock, random seed and program state.
#include "app/program.h"
#include "platform/draw.h"
#include "rules/board.h"
#include "rules/vial.h"
#include "screen/board_draw.h"
#include "screen/game_loop.h"
#include "support/harness.h"
#include "support/scenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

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

// The child's whole run: the drawer already slid away, a move that makes a block (slides, the flight to the
// vial, the refill, the token rolling in the vial), the mouse shimmering on a cell, then, with the vial
// emptied, resting off the board; frames saved into the folder, the number of presented frames beside them.
[[noreturn]] void PlayAndSave(bool skipping, const std::filesystem::path& folder) {
    EnterScratchGameFolder();
    HarnessBegin(640, 360);
    D2SetFrameSkipping(skipping);
    if (!StartUp()) _exit(2);
    RunScript({WaitSteps(2), Do(SetBoard), Do([] { ParchmentDrawer.retraction = 1; }),
               Do([] { HarnessMouseMove(CellX(5), CellY(4)); }), WaitSteps(30),
               Do([] { HarnessClick(CellX(5), CellY(4)); }), WaitSteps(150),
               Do([] { HarnessMouseMove(CellX(6), CellY(4)); }), WaitSteps(60),
               Do([] { HarnessMouseMove(5, 5); }), WaitSteps(60), Do([] { VialCount = 0; })},
              [&folder] {
                  const long step = HarnessStep();
                  if (step % SaveEvery == 0)
                      HarnessSaveFrame((folder / (std::to_string(step) + ".png")).string());
              });
    RtSetStepLimit(Steps);
    PlayGame();
    std::ofstream(folder / "presented") << D2PresentedFrames();
    std::fflush(nullptr);
    _exit(0);
}

std::filesystem::path RunChild(bool skipping) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("glimmer_skip_" + std::to_string(getpid()) + (skipping ? "_on" : "_off"));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const pid_t child = fork();
    if (child == 0) PlayAndSave(skipping, folder);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game run ended badly";
    return folder;
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FrameSkipping, AScriptedGamesFramesAreTheSameWithSkippingOnOrOff) {
    const std::filesystem::path on = RunChild(true), off = RunChild(false);
    for (long step = SaveEvery; step < Steps; step += SaveEvery) {
        const std::string name = std::to_string(step) + ".png";
        SCOPED_TRACE(name);
        ASSERT_TRUE(std::filesystem::exists(off / name));
        EXPECT_TRUE(Bytes(on / name) == Bytes(off / name)) << "frame differs";
    }
    const long presentedOn = std::stol("0" + Bytes(on / "presented")),
               presentedOff = std::stol("0" + Bytes(off / "presented"));
    EXPECT_GE(presentedOff, Steps - 10) << "without skipping every frame is presented";
    EXPECT_LT(presentedOn, presentedOff * 3 / 4) << "the resting part of the game skipped frames";
    EXPECT_GT(presentedOn, 100) << "the moving part did not";
    std::filesystem::remove_all(on);
    std::filesystem::remove_all(off);
}

} // namespace
