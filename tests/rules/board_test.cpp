// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules_fixture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using BoardTest = RulesTest;

// The source's recurrence written out once more, independently: each state value is updated from the ones
// already updated in this draw.
TEST(RandomSource, FollowsTheRecurrenceInItsOrderOfUpdates) {
    const double x = 1.234;
    auto frac = [](double v) { return v - std::trunc(v); };
    double s[4] = {frac(std::fabs(std::sin(x))), frac(x * x + 3.141592653589793), frac(2 * x + std::sqrt(x)),
                   frac(std::fabs((x - 0.1) * (std::cos(x) + x)))};
    double m[4] = {};
    // The multipliers come from the first state and stay fixed for the later draws. A state value
    // of 0.9 gives 0.4 / 4 + 0.5 = 0.6; as the values lie from 0 to below 1, the multipliers lie
    // from 0.375 to below 0.625.
    for (int i = 0; i < 4; ++i) m[i] = (s[i] - 0.5) / 4 + 0.5;

    SeedRandom(x);
    for (int draw = 0; draw < 5; ++draw) {
        // Updated in place: s[0] to s[2] still add the old value of their neighbour, while s[3]
        // wraps round and adds the new s[0]. Working from a copy of the state would give another
        // sequence.
        for (int i = 0; i < 4; ++i) s[i] = frac(s[i] * m[i] + s[(i + 1) % 4]);
        EXPECT_DOUBLE_EQ(NextRandom(), s[0]) << "draw " << draw;
    }
}

TEST(RandomSource, StaysInRangeAndReachesEveryToken) {
    SeedRandom(0.5);
    std::array<int, TokenKinds + 2> seen = {};
    for (int i = 0; i < 100000; ++i) {
        const double r = NextRandom();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        const int token = RandomToken();
        ASSERT_GE(token, 1);
        ASSERT_LE(token, TokenKinds);
        ++seen[token];
    }
    // More than 5 percent of the 100000 draws for each kind, so a kind that is left out or rare is
    // noticed.
    for (int token = 1; token <= TokenKinds; ++token) EXPECT_GT(seen[token], 5000) << "token " << token;
}

TEST_F(BoardTest, NewBoardDealsWithoutBlocksAndClearsTheGame) {
    SeedRandom(2.0);
    // A first deal, so that the previous board holds dealt tokens in the first round of the loop
    // too.
    NewBoard();
    for (int deal = 0; deal < 50; ++deal) {
        const CellGrid<int> previous = Board;
        // From here the state of a running game is faked, with values that a reset would visibly
        // change. NewBoard must clear part of it and leave the rest: SlideStart, ComingTokens and
        // the score popups stay as they are.
        SlideDirection[2][3] = MoveUp;
        SlidingCount = 1;
        SlideStart[2][3] = 42;
        RemovalQueue.push_back({1, 1});
        VialFlights.push_back({1, 1, 3, 0});
        RefillFlights.push_back({});
        VialCount = 7;
        GameScore = 99;
        ComingTokens[2] = {5, 1.5};
        ScorePopupList.push_back({4, 1, 2, 3});

        NewBoard();

        EXPECT_EQ(EmptyCell.column, 4);
        EXPECT_EQ(EmptyCell.row, 4);
        EXPECT_EQ(Board[4][4], 0);
        for (int column = 1; column <= BoardCells; ++column) {
            for (int row = 1; row <= BoardCells; ++row) {
                const int token = Board[column][row];
                if (column == 4 && row == 4) continue;
                ASSERT_GE(token, 1);
                ASSERT_LE(token, TokenKinds);
                // Right and down still held the previous board while this cell was dealt.
                if (column < BoardCells) {
                    // Looking right and down covers each neighbouring pair of the new board once.
                    // Where no two neighbours are equal, there can be no block of 3.
                    EXPECT_NE(token, Board[column + 1][row]);
                    EXPECT_NE(token, previous[column + 1][row]);
                }
                if (row < BoardCells) {
                    EXPECT_NE(token, Board[column][row + 1]);
                    EXPECT_NE(token, previous[column][row + 1]);
                }
            }
        }
        EXPECT_EQ(SlidingCount, 0);
        EXPECT_EQ(SlideDirection[2][3], 0);
        EXPECT_EQ(SlideStart[2][3], 42);
        EXPECT_TRUE(RemovalQueue.empty());
        EXPECT_TRUE(VialFlights.empty());
        EXPECT_TRUE(RefillFlights.empty());
        EXPECT_EQ(VialCount, 0);
        EXPECT_EQ(GameScore, 0);
        EXPECT_EQ(ComingTokens[2].token, 5);
        // One popup is added a round and none is taken away, so there is 1 after the first round
        // and 50 after the last.
        EXPECT_EQ(ScorePopupList.size(), static_cast<std::size_t>(deal + 1));
    }
}

// A board whose every token is different within its row and column, so each move is easy to read.
// clang-format off
const BoardText MoveBoard = {
    "1234567",
    "2345678",
    "3456789",
    "456.89A",
    "56789A1",
    "6789A12",
    "789A123",
};
// clang-format on

struct MoveCase {
    const char* name;
    BoardText board;
    CellPos click;
    // The way the tokens move, from the clicked cell towards the empty one; the empty cell itself
    // goes the opposite way.
    int direction;
    BoardText after;
    // In the order played: Slide first, then from 3 tokens on a second sound for the length.
    std::vector<RuleSound> sounds;
};

TEST_F(BoardTest, MovesSlideTheTokensTowardsTheEmptyCell) {
    using enum RuleSound;
    const std::vector<MoveCase> cases = {
        {"one left", MoveBoard, {5, 4}, MoveLeft,
         {"1234567", "2345678", "3456789", "4568.9A", "56789A1", "6789A12", "789A123"}, {Slide}},
        {"three left", MoveBoard, {7, 4}, MoveLeft,
         {"1234567", "2345678", "3456789", "45689A.", "56789A1", "6789A12", "789A123"}, {Slide, Move3}},
        {"two right", MoveBoard, {2, 4}, MoveRight,
         {"1234567", "2345678", "3456789", "4.5689A", "56789A1", "6789A12", "789A123"}, {Slide}},
        {"three up", MoveBoard, {4, 7}, MoveUp,
         {"1234567", "2345678", "3456789", "456889A", "56799A1", "678AA12", "789.123"}, {Slide, Move3}},
        {"three down", MoveBoard, {4, 1}, MoveDown,
         {"123.567", "2344678", "3455789", "456689A", "56789A1", "6789A12", "789A123"}, {Slide, Move3}},
        {"six left", {".234567", "2345678", "3456789", "456789A", "56789A1", "6789A12", "789A123"}, {7, 1},
         MoveLeft, {"234567.", "2345678", "3456789", "456789A", "56789A1", "6789A12", "789A123"},
         {Slide, Move6}},
        {"five right", {"1234567", "2345678", "3456789", "456789A", "56789A1", "6789A.2", "789A123"}, {1, 6},
         MoveRight, {"1234567", "2345678", "3456789", "456789A", "56789A1", ".6789A2", "789A123"},
         {Slide, Move5}},
        {"four down", {"1234567", "2345678", "3456789", "456789A", "56789A1", "6789A.2", "789A123"}, {6, 2},
         MoveDown, {"1234567", "23456.8", "3456779", "456788A", "5678991", "6789AA2", "789A123"},
         {Slide, Move4}},
        {"six up", {"1.34567", "2345678", "3456789", "456789A", "56789A1", "6789A12", "789A123"}, {2, 7},
         MoveUp, {"1334567", "2445678", "3556789", "466789A", "57789A1", "6889A12", "7.9A123"},
         {Slide, Move6}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoard(c.board);
        // MoveDirection answers 0 while a slide is counted, so the slides left by the case before
        // have to be ended by hand.
        SlidingCount = 0;
        SlideDirection = {};
        SoundsPlayed.clear();
        FakeNow = 7.5;
        // Copied before the move, as ApplyMove puts EmptyCell on the clicked cell.
        const CellPos empty = EmptyCell;

        ASSERT_EQ(MoveDirection(c.click.column, c.click.row), c.direction);
        ApplyMove(c.click.column, c.click.row);

        EXPECT_EQ(BoardAsText(), c.after);
        EXPECT_EQ(EmptyCell.column, c.click.column);
        EXPECT_EQ(EmptyCell.row, c.click.row);
        EXPECT_EQ(SoundsPlayed, c.sounds);
        // Every cell from the old empty cell up to the clicked one (exclusive) holds a token sliding in.
        const int moved = std::abs(c.click.column - empty.column) + std::abs(c.click.row - empty.row);
        EXPECT_EQ(SlidingCount, moved);
        for (int step = 0; step < moved; ++step) {
            // Walks from the old empty cell against the movement. For "three left", with the empty
            // cell at (4,4) and the click at (7,4), the cells are (4,4), (5,4) and (6,4). A slide
            // is recorded at the cell where the token arrives, not at the one it left.
            const int column = empty.column - step * Dx[c.direction];
            const int row = empty.row - step * Dy[c.direction];
            EXPECT_EQ(SlideDirection[column][row], c.direction) << column << "," << row;
            EXPECT_EQ(SlideStart[column][row], 7.5);
        }
        EXPECT_EQ(SlideDirection[c.click.column][c.click.row], 0);
    }
}

// Every length in every direction: the empty cell sits at one end of a line, the click n cells away.
TEST_F(BoardTest, EveryLengthInEveryDirectionShiftsTheLineByOne) {
    // This relies on the directions being consecutive numbers from MoveLeft to MoveDown; 0 is left
    // for "no move".
    for (int direction = MoveLeft; direction <= MoveDown; ++direction) {
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(testing::Message() << "direction " << direction << ", " << n << " tokens");
            // Tokens move by (Dx, Dy), so the empty cell lies that way from the clicked cell.
            const CellPos empty = {Dx[direction] < 0 ? 1 : Dx[direction] > 0 ? 7 : 3,
                                   Dy[direction] < 0 ? 1 : Dy[direction] > 0 ? 7 : 5};
            // The click lies against the movement, starting from an edge, so it stays on the board
            // up to n = 6. For MoveLeft the empty cell is (1,5) and the farthest click (7,5); for
            // MoveUp they are (3,1) and (3,7).
            const CellPos click = {empty.column - n * Dx[direction], empty.row - n * Dy[direction]};
            SetBoard(MoveBoard);
            // The hole in the middle of MoveBoard is filled with the 7 its row lacks, and a new
            // one is made at the edge. Board and EmptyCell have to agree on it, so both are set.
            Board[4][4] = 7;
            Board[empty.column][empty.row] = 0;
            EmptyCell = empty;
            SlidingCount = 0;
            SlideDirection = {};
            SoundsPlayed.clear();
            const CellGrid<int> before = Board;

            ASSERT_EQ(MoveDirection(click.column, click.row), direction);
            ApplyMove(click.column, click.row);

            for (int k = 0; k < n; ++k) {
                const int column = empty.column - k * Dx[direction], row = empty.row - k * Dy[direction];
                // Each cell takes the token that was one step farther from the old empty cell,
                // which is why the board from before the move is needed.
                EXPECT_EQ(Board[column][row], before[column - Dx[direction]][row - Dy[direction]]);
            }
            EXPECT_EQ(Board[click.column][click.row], 0);
            EXPECT_EQ(SlidingCount, n);
            std::vector<RuleSound> expected = {RuleSound::Slide};
            constexpr RuleSound lengthSounds[] = {RuleSound::Move3, RuleSound::Move4, RuleSound::Move5,
                                                  RuleSound::Move6};
            // Lengths 3 to 6 map to the entries 0 to 3; shorter moves have no second sound.
            if (n >= 3) expected.push_back(lengthSounds[n - 3]);
            EXPECT_EQ(SoundsPlayed, expected);
        }
    }
}

TEST_F(BoardTest, IllegalClicksChangeNothing) {
    struct IllegalCase {
        const char* name;
        CellPos click;
        int slidingCount;
        // Column 0 means that the case has no such cell, as the board counts from 1.
        CellPos slidingCell;
        // This cell is set to 0 on the board while EmptyCell stays at (4,4): a place without a
        // token that is not the one tokens move into.
        CellPos zeroCell;
    };
    const std::vector<IllegalCase> cases = {
        {"the empty cell", {4, 4}, 0, {}, {}},
        {"a diagonal cell", {5, 5}, 0, {}, {}},
        {"an unrelated cell", {1, 7}, 0, {}, {}},
        {"a line cell while another token slides", {7, 4}, 1, {1, 1}, {}},
        {"a cell whose own token slides", {4, 2}, 1, {4, 2}, {}},
        {"a cell waiting for a refill", {4, 6}, 0, {}, {4, 6}},
        {"a cell off the board", {8, 4}, 0, {}, {}},
    };
    for (const IllegalCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoard(MoveBoard);
        SlideDirection = {};
        SlidingCount = c.slidingCount;
        if (c.slidingCell.column != 0) SlideDirection[c.slidingCell.column][c.slidingCell.row] = MoveDown;
        if (c.zeroCell.column != 0) Board[c.zeroCell.column][c.zeroCell.row] = 0;
        const CellGrid<int> before = Board;
        SoundsPlayed.clear();

        EXPECT_EQ(MoveDirection(c.click.column, c.click.row), 0);
        // Called although the direction is 0: ApplyMove has to refuse the click itself and not
        // count on its caller having asked first.
        ApplyMove(c.click.column, c.click.row);

        EXPECT_EQ(Board, before);
        EXPECT_EQ(EmptyCell.column, 4);
        EXPECT_EQ(EmptyCell.row, 4);
        EXPECT_EQ(SlidingCount, c.slidingCount);
        EXPECT_TRUE(SoundsPlayed.empty());
    }
}

TEST_F(BoardTest, RandomLegalMovesKeepOneEmptyCellAndTheTokens) {
    SeedRandom(0.75);
    NewBoard();
    // Index 0 counts the empty cells. The clamp keeps a value outside the token range from
    // indexing past the array.
    auto tokenCounts = [] {
        std::array<int, TokenKinds + 1> counts = {};
        for (int column = 1; column <= BoardCells; ++column)
            for (int row = 1; row <= BoardCells; ++row)
                ++counts[std::clamp(Board[column][row], 0, TokenKinds)];
        return counts;
    };
    const auto startCounts = tokenCounts();
    // The sequence of mt19937 for a given seed is fixed by the standard, so a failing move number
    // comes back on the next run.
    std::mt19937 rng(3);
    for (int move = 0; move < 2000; ++move) {
        const int column = static_cast<int>(rng() % BoardCells) + 1;
        const int row = static_cast<int>(rng() % BoardCells) + 1;
        // A click without a legal move still uses up a round, so 2000 is the number of tries, not
        // of moves.
        if (MoveDirection(column, row) == 0) continue;
        ApplyMove(column, row);
        // Nothing in this loop removes blocks, so a move may just shift tokens about, and the
        // count of each kind and of the empty cells must stay the same.
        ASSERT_EQ(tokenCounts(), startCounts) << "move " << move;
        ASSERT_EQ(Board[EmptyCell.column][EmptyCell.row], 0);
        for (int c = 1; c <= BoardCells; ++c)
            for (int r = 1; r <= BoardCells; ++r)
                ASSERT_TRUE(Board[c][r] >= 1 || (c == EmptyCell.column && r == EmptyCell.row))
                    << c << "," << r;
        // The board drawing ends the slides before the next move is legal.
        SlideDirection = {};
        // If the count stayed above 0, MoveDirection would answer 0 to the later clicks and the
        // loop would test a single move.
        SlidingCount = 0;
    }
}

} // namespace
