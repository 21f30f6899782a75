// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The file of a game in progress: what is written reads back as it was, and bytes that are not such a file,
// or a file whose game could not be played, are told apart and refused.
#include "screen/game_save.h"

#include "scores/checksum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// A game in the middle of things: a slide, a removed block with its tokens in the air and one refill on its
// way, a merging pair and a resting token in the vial.
GameInProgress GameInTheMiddle() {
    // The fixture is the base for all the tests in this suite and has to satisfy IsPlayableGame as
    // it stands. Its parts depend on each other: each zero on the board needs a reason (the empty
    // cell, the removal queue or a refill), and the start times may not lie past the clock of
    // 125.5.
    GameInProgress game;
    game.clock = 125.5;
    game.gameStart = 20.25;
    game.score = 1234;
    // Columns, rows and the coming slots count from 1, so index 0 of these arrays is left as the
    // constructor made it.
    for (int column = 1; column <= BoardCells; ++column) {
        for (int row = 1; row <= BoardCells; ++row) {
            // The remainder plus 1 lies between 1 and TokenKinds, so this formula gives no 0. A 0
            // marks a cell without a token and is set below only where something accounts for it.
            game.board[column][row] = (column + 3 * row) % TokenKinds + 1;
            // Direction 0 means no slide. The start equals the clock, which is the latest moment a
            // saved start may have.
            game.slides[column][row] = {0, game.clock};
        }
    }
    game.emptyCell = {4, 4};
    game.board[4][4] = 0;
    // This slide began 0.1 seconds before the save, so it is still under way. Its cell must hold a
    // token, because a slide in a cell without one is refused.
    game.slides[5][4] = {MoveLeft, 125.4};
    // These two cells of the block still wait in the queue. Each is cleared and queued exactly
    // once: a queued cell with a token, or the same cell queued twice, makes the game unplayable.
    for (CellPos cell : {CellPos{1, 1}, CellPos{2, 1}}) {
        game.board[cell.column][cell.row] = 0;
        game.removalQueue.push_back(cell);
    }
    // The block's third cell is already past the queue. Its 0 is accounted for by the refill that
    // started at 125.0, half a second before the save.
    game.board[3][1] = 0;
    game.refills.push_back({3, 1, 7, 125.0});
    // One flight for each of the three removed cells, all of token 2 and 2.5 seconds old at the
    // save.
    game.vialFlights = {{1, 1, 2, 123.0}, {2, 1, 2, 123.0}, {3, 1, 2, 123.0}};
    // Slots 1 to 4 get the tokens 5 to 8, so a reader that mixed up the slots would not give back
    // the same bytes.
    for (int slot = 1; slot <= 4; ++slot) game.coming[slot] = {slot + 4, 124.75};
    game.vialLeft = 1010;
    game.vialTop = 300.5;
    game.vialWidth = 240;
    // A partner is counted from 1, although the vector is indexed from 0: vial[0] has partner 2,
    // which is vial[1], and vial[1] has partner 1, which is vial[0]. Both sides must name each
    // other and both be merging. The third token rests, with partner 0.
    game.vial = {{1080, 500, 0.1, 2.5, 4, 1, 2, 124.0}, {1110, 501, -0.1, 2.4, 5, 1, 1, 124.0},
                 {1095, 530, 0, 0, 9, 0, 0, 110.0}};
    game.pairScan = {1, 3};
    game.random = {0.1, 0.2, 0.3, 0.4, 0.4, 0.5, 0.55, 0.6};
    // The largest block is 3, in step with the three cells removed above. A largest block of 2, or
    // of 0 beside a block already counted, would be refused.
    game.tally = {1, 3, 0, 98.5};
    return game;
}

} // namespace

TEST(GameSave, AGameReadsBackAsItWasWritten) {
    const std::vector<std::uint8_t> bytes = EncodeGameInProgress(GameInTheMiddle());
    // The mark takes bytes 0 to 7 and the version is byte 8. The cases of the next test change
    // bytes by position, so they rely on this order.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "GLIMGAME");
    EXPECT_EQ(bytes[8], GameSaveVersion);
    GameInProgress read;
    // An assertion, not an expectation: the lines below index into the vectors of the game read,
    // which would be empty after a refusal.
    ASSERT_EQ(DecodeGameInProgress(bytes, read), GameSaveRead::Read);
    // Writing the read game again compares all written fields at once, with no comparison operator
    // on the struct. A field the writer left out would be missing on both sides and go unnoticed,
    // so a few fields are also compared by value.
    EXPECT_EQ(EncodeGameInProgress(read), bytes);
    EXPECT_EQ(read.board[7][7], GameInTheMiddle().board[7][7]);
    EXPECT_EQ(read.vial[1].partner, 1);
    EXPECT_EQ(read.random.m3, 0.6);
    EXPECT_EQ(read.refills[0].start, 125.0);
    EXPECT_EQ(read.tally.seconds, 98.5);
}

TEST(GameSave, BytesThatAreNoWholeFileOfOursAreToldApart) {
    // Inputs: a good file changed as named. Expected: what the reader makes of it.
    const std::vector<std::uint8_t> good = EncodeGameInProgress(GameInTheMiddle());
    // The bytes come from functions, so each case builds its own copy and the good file stays
    // unchanged for the next. Five bytes that begin the mark count as Truncated, whereas an empty
    // file is Foreign, as nothing in it points to a saved game.
    const struct {
        const char* name;
        std::function<std::vector<std::uint8_t>()> bytes;
        GameSaveRead expected;
    } cases[] = {
        {"empty", [] { return std::vector<std::uint8_t>{}; }, GameSaveRead::Foreign},
        {"a text file", [] { return std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}; }, GameSaveRead::Foreign},
        {"the table of scores", [] { return std::vector<std::uint8_t>(880, '-'); }, GameSaveRead::Foreign},
        {"cut inside the mark", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 5); },
         GameSaveRead::Truncated},
        {"cut inside the header", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 12); },
         GameSaveRead::Truncated},
        {"cut in the middle", [&] { return std::vector<std::uint8_t>(good.begin(), good.begin() + 200); },
         GameSaveRead::Truncated},
        {"its checksum missing", [&] { return std::vector<std::uint8_t>(good.begin(), good.end() - 4); },
         GameSaveRead::Truncated},
        {"a later version",
         [&] {
             std::vector<std::uint8_t> later = good;
             // The checksum is left as it was and no longer fits, yet the answer must be
             // FutureVersion. The version therefore has to be judged before the checksum.
             later[8] = GameSaveVersion + 1;
             return later;
         },
         GameSaveRead::FutureVersion},
        {"version 0",
         [&] {
             std::vector<std::uint8_t> zero = good;
             zero[8] = 0;
             // The checksum is made right again, so that the version itself is the reason for the
             // refusal and not a sum that does not fit.
             return WithChecksumMended(zero);
         },
         GameSaveRead::Damaged},
        {"one byte of the board changed",
         [&] {
             std::vector<std::uint8_t> flipped = good;
             // The exclusive or turns one bit over, so the byte differs whatever it held before.
             // The checksum is left alone and has to give the change away.
             flipped[40] ^= 0x01;
             return flipped;
         },
         GameSaveRead::Damaged},
        {"a byte too many",
         [&] {
             std::vector<std::uint8_t> longer = good;
             longer.push_back(0);
             return longer;
         },
         GameSaveRead::Damaged},
        {"a body length beyond any game",
         [&] {
             std::vector<std::uint8_t> huge = good;
             // The length now claims far more than the file holds. The expected answer is Damaged
             // and not Truncated, so an impossible length must be refused before it is compared
             // with the bytes at hand.
             huge[14] = 0x7F;
             return huge;
         },
         GameSaveRead::Damaged},
    };
    for (const auto& c : cases) {
        GameInProgress read;
        // A score of -7 cannot come from a playable game, so it shows whether the decoder touched
        // its output before refusing.
        read.score = -7;
        EXPECT_EQ(DecodeGameInProgress(c.bytes(), read), c.expected) << c.name;
        EXPECT_EQ(read.score, -7) << c.name << ": the game is filled only from a whole file";
    }
}

TEST(GameSave, AWholeFileWhoseGameCouldNotBePlayedIsDamaged) {
    // Inputs: the game changed as named, written with a right checksum. Expected: Damaged, every one.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Each change breaks one rule of the fixture. Some need a check of their own: NaN compares
    // false with any number, so a test for "too small" or "too large" lets it through, and with an
    // infinite clock no start time would lie after the save.
    const struct {
        const char* name;
        std::function<void(GameInProgress&)> change;
    } cases[] = {
        {"a token 11 on the board", [](GameInProgress& g) { g.board[1][7] = 11; }},
        {"a token in the empty cell", [](GameInProgress& g) { g.board[4][4] = 3; }},
        {"the empty cell off the board", [](GameInProgress& g) { g.emptyCell = {0, 4}; }},
        {"a second empty cell that waits for nothing", [](GameInProgress& g) { g.board[6][6] = 0; }},
        {"a queued cell that holds a token", [](GameInProgress& g) { g.removalQueue.push_back({6, 6}); }},
        {"a cell queued twice", [](GameInProgress& g) { g.removalQueue.push_back({1, 1}); }},
        {"a slide in no direction", [](GameInProgress& g) { g.slides[5][4].direction = 5; }},
        {"a slide in an empty cell", [](GameInProgress& g) { g.slides[1][1] = {MoveUp, 125}; }},
        {"a slide that starts after the save", [](GameInProgress& g) { g.slides[5][4].start = 126; }},
        {"a coming token 11", [](GameInProgress& g) { g.coming[2].token = 11; }},
        {"a flight of no token", [](GameInProgress& g) { g.vialFlights[0].token = 0; }},
        {"a flight from off the board", [](GameInProgress& g) { g.vialFlights[0].row = 8; }},
        {"a refill into a cell with a token", [](GameInProgress& g) { g.refills.push_back({7, 7, 1, 125}); }},
        {"a vial token of type 0", [](GameInProgress& g) { g.vial[2].type = 0; }},
        {"a vial token nowhere", [](GameInProgress& g) { g.vial[2].x = nan; }},
        {"a vial token far out", [](GameInProgress& g) { g.vial[2].y = 1e300; }},
        {"a merge with itself", [](GameInProgress& g) { g.vial[0].partner = 1; }},
        {"a merge its partner does not share", [](GameInProgress& g) { g.vial[1].merging = 0; }},
        {"a merge with a token beyond the vial", [](GameInProgress& g) { g.vial[0].partner = 9; }},
        {"the pair scan beyond the vial", [](GameInProgress& g) { g.pairScan.second = 21; }},
        {"no vial", [](GameInProgress& g) { g.vialWidth = 0; }},
        {"a random state of 1", [](GameInProgress& g) { g.random.s2 = 1; }},
        {"a random multiplier out of range", [](GameInProgress& g) { g.random.m0 = 0.7; }},
        {"a negative score", [](GameInProgress& g) { g.score = -1; }},
        {"a game that starts after the save", [](GameInProgress& g) { g.gameStart = 200; }},
        {"a clock beyond any run", [](GameInProgress& g) { g.clock = INFINITY; }},
        {"a negative count of merges", [](GameInProgress& g) { g.tally.merges = -1; }},
        {"a largest block of two", [](GameInProgress& g) { g.tally.largestBlock = 2; }},
        {"blocks without a largest one", [](GameInProgress& g) { g.tally.largestBlock = 0; }},
        {"no time played", [](GameInProgress& g) { g.tally.seconds = nan; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the changes from adding up, so a refusal belongs to the
        // one change named.
        GameInProgress game = GameInTheMiddle();
        c.change(game);
        EXPECT_FALSE(IsPlayableGame(game)) << c.name;
        GameInProgress read;
        // The writer has to write an unplayable game without complaint. As its checksum fits,
        // Damaged can here come only from the look at the game's contents.
        EXPECT_EQ(DecodeGameInProgress(EncodeGameInProgress(game), read), GameSaveRead::Damaged) << c.name;
    }
    // Without this line a fixture that was itself unplayable would let all the cases above pass
    // for the wrong reason.
    EXPECT_TRUE(IsPlayableGame(GameInTheMiddle()));
}
