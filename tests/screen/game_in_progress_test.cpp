// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game in progress across runs, through the headless harness: a game ended by SIGTERM, or killed between
// two saves, goes on at the next run's "Play" as it was and as it would have gone on; a file that is no game is
// said once and put aside; leaving the game or the vial's break ends its keeping; a second copy plays a game of
// its own; the demonstration keeps nothing. Runs that end by a signal run in processes of their own.
#include "app/program.h"
#include "platform/runtime.h"
#include "platform/runtime_headless.h"
#include "rules/blocks.h"
#include "rules/board.h"
#include "rules/game_tally.h"
#include "rules/records.h"
#include "rules/vial.h"
#include "screen/game_in_progress.h"
#include "screen/game_loop.h"
#include "screen/layout.h"
#include "support/harness.h"
#include "support/scenario.h"
#include "ui/events.h"
#include "ui/game_clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr double Frame = 1.0 / 60;
constexpr long StepCap = 60 * 60; // no run here needs a virtual minute; a stuck one ends there
const std::vector<std::string> LeaveButtons = {"Yes", "no"};
const std::string LeaveQuestion = "Leave the game ?";

// Nothing slides, waits for a refill or flies into the vial: the next move may be made.
bool Settled() {
    return ScreenMode == ModeGame && SlidingCount == 0 && RemovalQueue.empty() && RefillFlights.empty() &&
           VialFlights.empty();
}

// The first legal move in reading order, clicked once the board has settled.
ScriptStep MakeAMove() {
    return [] {
        if (!Settled()) return false;
        for (int row = 1; row <= 7; ++row)
            for (int column = 1; column <= 7; ++column)
                if (PlayerMoveDirection(column, row) > 0) return ClickCell(column, row), true;
        return false;
    };
}

// What the game is, as the player and the rules see it, written exactly; times as seconds before clock.
std::string Observed(double clock) {
    std::ostringstream out;
    out << std::hexfloat << "score " << GameScore << "\nboard";
    for (int row = 1; row <= 7; ++row)
        for (int column = 1; column <= 7; ++column) out << ' ' << Board[column][row];
    out << "\nempty " << EmptyCell.column << ' ' << EmptyCell.row << "\ncoming";
    for (int slot = 1; slot <= 4; ++slot) {
        char age[32];
        std::snprintf(age, sizeof age, "%.6f", clock - ComingTokens[slot].time);
        out << ' ' << ComingTokens[slot].token << '@' << age;
    }
    out << "\nvial " << VialCount;
    for (int i = 1; i <= VialCount; ++i) {
        const VialToken& t = Vial[i];
        char age[32];
        std::snprintf(age, sizeof age, "%.6f", clock - t.time);
        out << "\n  " << t.type << ' ' << t.x << ' ' << t.y << ' ' << t.vx << ' ' << t.vy << ' ' << t.merging << ' '
            << (t.merging ? t.partner : 0) << " age " << age;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", GameTally.seconds);
    out << "\ntally " << GameTally.blocks << ' ' << GameTally.largestBlock << ' ' << GameTally.merges << ' ' << seconds;
    const RandomSource r = RandomSourceNow();
    out << "\nrandom " << r.s0 << ' ' << r.s1 << ' ' << r.s2 << ' ' << r.s3 << ' ' << r.m0 << ' ' << r.m1 << ' ' << r.m2
        << ' ' << r.m3 << '\n';
    return out.str();
}

// The same without the vial's tokens, whose jostling draws on the runtime's random reals, and without the
// time played: what the next moves give.
std::string ObservedBoard() {
    const std::string all = Observed(GameClock());
    std::string kept;
    std::istringstream lines(all);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("coming", 0) == 0 || line.rfind("vial", 0) == 0 || line.rfind("  ", 0) == 0) continue;
        // The time played counts frames, and the frame in which the signal came is not one of them.
        if (line.rfind("tally", 0) == 0) line = line.substr(0, line.rfind(' '));
        kept += line + "\n";
    }
    std::ostringstream coming;
    coming << "coming";
    for (int slot = 1; slot <= 4; ++slot) coming << ' ' << ComingTokens[slot].token;
    return kept + coming.str() + "\n";
}

void Write(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs body in a process of its own, in the current folder, and returns how it ended (waitpid's status).
int RunApart(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        HarnessBegin(1280, 720);
        HarnessReset();
        RtSetStepLimit(StepCap);
        body();
        ::_exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return status;
}

// From the title to a game of the one-move board, its block made and flown into the vial, then one move more.
std::vector<ScriptStep> FirstMoves() {
    return {WaitForMode(ModeMenu), ClickMenuItem(1),          WaitSteps(3),
            Do([] { SetBoardRows(OneMoveBlock); }),               [] { return Settled(); },
            Do([] { ClickCell(5, 4); }),                    [] { return GameScore > 0; },
            MakeAMove(),                                      WaitSteps(3),
            [] { return Settled(); }};
}

std::vector<ScriptStep> Then(std::vector<ScriptStep> first, const std::vector<ScriptStep>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// After the interruption: a block of three, whose refills draw on the coming row and the random source, then
// a move once all has settled.
std::vector<ScriptStep> NextMoves() {
    return {WaitSteps(2), [] { return Settled(); }, Do(MakeABlock), WaitSteps(3), [] { return Settled(); },
            MakeAMove(), WaitSteps(3), [] { return Settled(); }};
}

class KeptGame : public ::testing::Test {
  protected:
    void SetUp() override { folder = EnterScratchGameFolder(); }
    // The run that goes on: the program started, the kept game read as "Play" reads it.
    void StartTheNextRun() {
        HarnessBegin(1280, 720);
        HarnessReset();
        RtSetStepLimit(StepCap);
        ASSERT_TRUE(StartUp());
        ComputeLayout();
    }
    std::string folder;
};

TEST_F(KeptGame, ASignalKeepsTheGameAndPlayGoesOnAsItWouldHaveWithoutIt) {
    // The game uninterrupted: what it was at the moment the other run is ended, and after two moves more.
    const int reference = RunApart([] {
        RunScript(Then(FirstMoves(), Then({Do([] { Write("reference.txt", Observed(GameClock() + Frame)); })},
                                          Then(NextMoves(), {Do([] {
                                          Write("reference-after.txt", ObservedBoard());
                                          std::raise(SIGTERM);
                                      })}))));
        GameMain();
    });
    ASSERT_TRUE(WIFEXITED(reference) && WEXITSTATUS(reference) == 0);
    fs::remove("game.sav");
    // The same game ended by SIGTERM at that moment: the save follows in the same pump step, a frame later.
    const int ended = RunApart([] {
        RunScript(Then(FirstMoves(), {Do([] {
                           Write("ended.txt", Observed(GameClock() + Frame));
                           std::raise(SIGTERM);
                       })}));
        GameMain();
    });
    ASSERT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0);
    ASSERT_TRUE(fs::exists("game.sav"));
    EXPECT_EQ(Read("scores.dat").substr(20, 4), std::string(4, '\0')) << "the kept game was not scored";

    StartTheNextRun();
    ASSERT_TRUE(LoadGameInProgress());
    EXPECT_EQ(Observed(GameClock()), Read("ended.txt"));
    EXPECT_EQ(Read("ended.txt"), Read("reference.txt"));
    EXPECT_GT(VialCount, 0);
    EXPECT_GT(GameScore, 0);

    std::string after;
    RunScript(Then(NextMoves(), {Do([&] { after = ObservedBoard(); }), Do([] { GameScore = 0; }),
                                 Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
                                 ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)}));
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(after, Read("reference-after.txt"));
    EXPECT_NE(after.find("score 2\n"), std::string::npos) << "the block after the interruption scored: " << after;
    EXPECT_FALSE(fs::exists("game.sav")) << "a game left is kept no more";
    EXPECT_TRUE(HarnessBoxes().empty());
}

TEST_F(KeptGame, AKillBetweenTwoSavesGoesOnFromTheLastSave) {
    const int killed = RunApart([] {
        auto lastFile = std::make_shared<std::string>();
        auto saves = std::make_shared<int>(0);
        // Each new save is seen at the pump step that follows it, before anything else has moved.
        auto watch = [=] {
            const std::string file = Read("game.sav");
            if (file.empty() || file == *lastFile) return;
            *lastFile = file;
            ++*saves;
            Write("at-save.txt", Observed(GameClock()));
        };
        // Right after a save the move is made, and the kill comes half a second later, well before the next.
        auto savesBefore = std::make_shared<int>(0);
        RunScript(Then(FirstMoves(), {Do([=] { *savesBefore = *saves; }), [=] { return *saves > *savesBefore; },
                                      Do([=] { *savesBefore = *saves; }), MakeAMove(), WaitSteps(30), Do([=] {
                                          if (*saves == *savesBefore) std::raise(SIGKILL);
                                      })}),
                  watch);
        GameMain();
    });
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL) << "the kill came after a second save";

    StartTheNextRun();
    ASSERT_TRUE(LoadGameInProgress());
    EXPECT_EQ(Observed(GameClock()), Read("at-save.txt"));
}

// Files that are no game: each is said in one message, put aside as "game.sav.bad" and a new game begins.
TEST_F(KeptGame, AFileThatIsNoGameIsSaidOncePutAsideAndANewGameBegins) {
    StartTheNextRun();
    GameScore = 4321;
    std::vector<std::uint8_t> good = EncodeGameInProgress(TakeGameInProgress(Layout, GameClock()));
    const auto bytesOf = [](std::vector<std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); };
    const struct {
        const char* name;
        std::string bytes;
        std::string says;
    } cases[] = {
        {"damaged", [&] { auto b = good; b[40] ^= 1; return bytesOf(b); }(), "is damaged"},
        {"truncated", bytesOf({good.begin(), good.begin() + 100}), "is cut short"},
        {"future version", [&] { auto b = good; b[8] = 2; return bytesOf(b); }(), "later version"},
        {"foreign", "[Desktop Entry]\nName=Something else\n", "is not a game kept by Glimmerflask"},
    };
    for (const auto& c : cases) {
        Write("game.sav", c.bytes);
        fs::remove("game.sav.bad");
        HarnessReset();
        int scoreInPlay = -1, vialInPlay = -1;
        RunScript({WaitSteps(5), Do([&] {
                       scoreInPlay = GameScore;
                       vialInPlay = VialCount;
                   }),
                   Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
                   ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
        PlayGame();
        EXPECT_TRUE(ScriptFinished()) << c.name;
        ASSERT_EQ(HarnessBoxes().size(), 1u) << c.name;
        EXPECT_NE(HarnessBoxes()[0].text.find("game.sav\""), std::string::npos) << c.name;
        EXPECT_NE(HarnessBoxes()[0].text.find(c.says), std::string::npos) << c.name << ": " << HarnessBoxes()[0].text;
        EXPECT_NE(HarnessBoxes()[0].text.find("game.sav.bad"), std::string::npos) << c.name;
        EXPECT_EQ(Read("game.sav.bad"), c.bytes) << c.name;
        EXPECT_EQ(scoreInPlay, 0) << c.name << ": a new game";
        EXPECT_EQ(vialInPlay, 0) << c.name;
        EXPECT_FALSE(fs::exists("game.sav")) << c.name;
    }
    // Something that cannot be read at all (here a folder under the file's name) is put aside the same way.
    fs::remove("game.sav.bad");
    fs::create_directory("game.sav");
    HarnessReset();
    int scoreInPlay = -1;
    RunScript({WaitSteps(5), Do([&] { scoreInPlay = GameScore; }), Do([] { HarnessKey(KeyEscape); }),
               WaitForMode(ModeConfirm), ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(HarnessBoxes()[0].text.find("could not be read"), std::string::npos) << HarnessBoxes()[0].text;
    EXPECT_TRUE(fs::is_directory("game.sav.bad"));
    EXPECT_FALSE(fs::exists("game.sav"));
    EXPECT_EQ(scoreInPlay, 0);
    // Put aside, the file is not met again.
    HarnessReset();
    RunScript({WaitSteps(5), Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    EXPECT_TRUE(HarnessBoxes().empty());
}

TEST_F(KeptGame, TheVialsBreakEndsTheKeeping) {
    StartTheNextRun();
    bool savedBeforeTheBreak = false, keptAfterTheBreak = true;
    RunScript({WaitSteps(60 * GameSaveIntervalSeconds + 10), Do([&] { savedBeforeTheBreak = fs::exists("game.sav"); }),
               Do([] {
                   for (int i = 1; i <= VialCapacity; ++i) AddVialToken(Layout.VialLeft, Layout.VialTop, 1);
                   MakeABlock();
               }),
               WaitForMode(ModeBroken), WaitSteps(60 * GameSaveIntervalSeconds + 10),
               Do([&] { keptAfterTheBreak = fs::exists("game.sav"); }), Do([] { GameScore = 0; }),
               Do([] { HarnessKey(KeySpace); })});
    PlayGame();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_TRUE(savedBeforeTheBreak);
    EXPECT_FALSE(keptAfterTheBreak);
    EXPECT_FALSE(fs::exists("game.sav"));
}

TEST_F(KeptGame, ACopyThatDoesNotHoldTheLockPlaysANewGameAndLeavesTheKeptOneAlone) {
    StartTheNextRun();
    SetBoardRows(OneMoveBlock);
    GameScore = 4321;
    Write("game.sav", [] {
        const auto bytes = EncodeGameInProgress(TakeGameInProgress(Layout, GameClock()));
        return std::string(bytes.begin(), bytes.end());
    }());
    const std::string kept = Read("game.sav");
    const int otherCopy = RtLockBeside("game.sav", 0);
    ASSERT_GE(otherCopy, 0);
    int scoreInPlay = -1;
    RunScript({WaitSteps(60 * GameSaveIntervalSeconds + 10), Do([&] { scoreInPlay = GameScore; }),
               Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm),
               ClickConfirmButton(LeaveButtons, LeaveQuestion, 1)});
    PlayGame();
    RtUnlock(otherCopy);
    EXPECT_TRUE(ScriptFinished());
    EXPECT_EQ(scoreInPlay, 0);
    EXPECT_TRUE(HarnessBoxes().empty());
    EXPECT_EQ(Read("game.sav"), kept);
}

TEST_F(KeptGame, TheDemonstrationKeepsNothing) {
    StartTheNextRun();
    RunScript({WaitSteps(60 * GameSaveIntervalSeconds + 10), Do([] { HarnessKey(KeyEscape); })});
    RunDemonstration();
    EXPECT_TRUE(ScriptFinished());
    EXPECT_FALSE(fs::exists("game.sav"));
}

} // namespace
