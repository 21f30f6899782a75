// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules_fixture.h"

namespace {

using VialTest = RulesTest;

// Drives the vial rules through the globals they share: a test fills Vial and VialCount, sets
// PairScan and the fake clock, calls a rule and reads the same globals back. The checks follow a
// token's path from entering the vial, through the scan that pairs it with a neighbour type, to
// the completed merge that frees a slot. Slots count from 1. The fixture resets the state before
// each test only, so loops over cases must reset what the previous case left behind.
TEST(FusionTable, MergesExactlyTheCyclicNeighbours) {
    const std::vector<std::array<int, 3>> pairs = {{1, 2, 3}, {2, 3, 4}, {3, 4, 5},  {4, 5, 6},  {5, 6, 7},
                                                   {6, 7, 8}, {7, 8, 9}, {8, 9, 10}, {9, 10, 1}, {10, 1, 2}};
    int merging = 0;
    for (int a = 0; a <= TokenKinds; ++a)
        for (int b = 0; b <= TokenKinds; ++b) merging += FusionTable[a][b] != 0;
    EXPECT_EQ(merging, 20);
    for (auto [a, b, result] : pairs) {
        EXPECT_EQ(FusionTable[a][b], result) << a << " and " << b;
        EXPECT_EQ(FusionTable[b][a], result) << b << " and " << a;
    }
    EXPECT_EQ(FusionTable[7][7], 0);
    EXPECT_EQ(FusionTable[1][3], 0);
    EXPECT_EQ(FusionTable[0][1], 0);
}

// Slots above the new count keep their old contents. The arrival goes into time, from which the
// pair search tells how long a token has rested.
void FillVial(const std::vector<int>& types, double arrival) {
    VialCount = static_cast<int>(types.size());
    for (int i = 1; i <= VialCount; ++i) {
        Vial[i] = {};
        Vial[i].type = types[i - 1];
        Vial[i].x = 10.0 * i;
        Vial[i].time = arrival;
    }
}

// The cursor is recorded after each search, so the first entry is the pair that search moved to,
// not the starting state.
std::vector<std::pair<int, int>> ScanSteps(int steps) {
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < steps; ++i) {
        FusionPairSearch();
        seen.emplace_back(PairScan.first, PairScan.second);
    }
    return seen;
}

TEST_F(VialTest, PairScanWalksEveryPairAndFollowsTheCount) {
    FillVial({5, 5, 5}, 0); // equal types never merge
    // Pairs with slot 0 appear only because the cursor starts at (0, 0); after (2, 3) the scan
    // wraps to (1, 2) instead.
    const std::vector<std::pair<int, int>> fromStartUp = {{0, 1}, {0, 2}, {0, 3}, {1, 2},
                                                          {1, 3}, {2, 3}, {1, 2}};
    EXPECT_EQ(ScanSteps(7), fromStartUp);

    // Second is beyond the count of 3, so the scan goes on with the next first slot, 2, and then
    // wraps.
    PairScan = {1, 9}; // the vial has shrunk under the scan
    EXPECT_EQ(ScanSteps(2), (std::vector<std::pair<int, int>>{{2, 3}, {1, 2}}));
    PairScan = {6, 9};
    EXPECT_EQ(ScanSteps(1), (std::vector<std::pair<int, int>>{{1, 2}}));

    // A single token has no pair, and the cursor must stay where it was.
    FillVial({4}, 0);
    PairScan = {2, 3};
    FusionPairSearch();
    EXPECT_EQ(PairScan.first, 2);
    EXPECT_EQ(PairScan.second, 3);
    EXPECT_TRUE(SoundsPlayed.empty());
}

TEST_F(VialTest, RestedPairMergesWithinThreeSearchesFromAnyScanState) {
    // (0, 0) takes longest: it passes (0, 1) and (0, 2) before reaching (1, 2) on the third
    // search.
    const std::vector<PairCursor> starts = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 7}, {5, 9}, {19, 20}};
    for (PairCursor start : starts) {
        SCOPED_TRACE(testing::Message() << "from (" << start.first << ", " << start.second << ")");
        FillVial({4, 5}, 0);
        PairScan = start;
        SoundsPlayed.clear();
        FakeNow = 1.5;
        int searches = 0;
        // The limit lets a scan that never finds the pair fail at the assertion below instead of
        // looping forever.
        while (Vial[1].merging == 0 && searches < 3) {
            FusionPairSearch();
            ++searches;
        }
        ASSERT_EQ(Vial[1].merging, 1);
        EXPECT_EQ(Vial[2].merging, 1);
        EXPECT_EQ(Vial[1].partner, 2);
        EXPECT_EQ(Vial[2].partner, 1);
        // The start of the merge replaces the arrival time in both records.
        EXPECT_EQ(Vial[1].time, 1.5);
        EXPECT_EQ(Vial[2].time, 1.5);
        EXPECT_EQ(SoundsPlayed, std::vector<RuleSound>{RuleSound::Merge});

        FakeNow = 3.5; // the merge animation has run its course
        // The result tells whether the slot passed now lies beyond VialCount: here slot 2 with one
        // token left.
        EXPECT_TRUE(CompleteMerge(2));
        EXPECT_EQ(VialCount, 1);
        EXPECT_EQ(Vial[1].type, 6);
        EXPECT_EQ(Vial[1].merging, 0);
    }
}

TEST_F(VialTest, TokensMergeOnlyAfterRestingMoreThanASecond) {
    struct RestCase {
        const char* name;
        double ageA, ageB;
        int mergingA;
        bool merges;
    };
    const std::vector<RestCase> cases = {
        {"both rested", 1.01, 5, 0, true},
        {"first arrived 0.9 s ago", 0.9, 5, 0, false},
        {"second arrived 0.9 s ago", 5, 0.9, 0, false},
        {"exactly one second", 1.0, 1.0, 0, false},
        {"first already merging", 5, 5, 1, false},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeNow = 10;
        // 9 and 10 do merge by the table, so only rest time and the merging mark decide the
        // outcome.
        FillVial({9, 10}, 0);
        Vial[1].time = FakeNow - c.ageA;
        Vial[2].time = FakeNow - c.ageB;
        Vial[1].merging = c.mergingA;
        PairScan = {0, 2}; // the next pair is (1, 2)
        SoundsPlayed.clear();
        FusionPairSearch();
        // Slot 2 is the one to read, since the last case sets the mark of slot 1 beforehand.
        EXPECT_EQ(Vial[2].merging == 1, c.merges);
        EXPECT_EQ(SoundsPlayed.size(), c.merges ? 1u : 0u);
    }
}

TEST_F(VialTest, SkippedPairWaitsForTheNextCycle) {
    FakeNow = 10;
    FillVial({1, 2, 7}, 9.1); // 1 and 2 merge, but arrived 0.9 s ago
    // With three tokens the next pair is (1, 2).
    PairScan = {0, 3};
    FusionPairSearch();
    EXPECT_EQ(Vial[1].merging, 0);
    FakeNow = 11; // rested now, but the scan has moved on to (1, 3) and (2, 3)
    FusionPairSearch();
    FusionPairSearch();
    EXPECT_EQ(Vial[1].merging, 0);
    // The scan wraps to (1, 2) again, and the tokens have now rested 1.9 s.
    FusionPairSearch();
    EXPECT_EQ(Vial[1].merging, 1);
    EXPECT_EQ(Vial[2].merging, 1);
}

// Starts a merge between slots a and b as the pair search would.
void StartMerge(int a, int b, double now) {
    // Neither types nor rest times are checked here, so callers must pick slots whose types merge.
    Vial[a].merging = Vial[b].merging = 1;
    Vial[a].partner = b;
    Vial[b].partner = a;
    Vial[a].time = Vial[b].time = now;
}

TEST_F(VialTest, CompletedMergeKeepsTheLowerSlotAndFillsTheFreedOne) {
    // Slots 2 and 3 hold 4 and 5 and become 6; slots 4 and 5 hold 9 and 10 and become 1. The two
    // merges overlap, so finishing the first moves a token that is still in the second.
    FillVial({3, 4, 5, 9, 10}, 0);
    StartMerge(2, 3, 4.0);
    StartMerge(4, 5, 4.5);

    EXPECT_FALSE(CompleteMerge(3)); // called for the upper slot: the lower one survives

    EXPECT_EQ(VialCount, 4);
    EXPECT_EQ(Vial[2].type, 6);
    EXPECT_EQ(Vial[1].type, 3);
    // The last record moved into slot 3, and its partner in slot 4 now points there.
    EXPECT_EQ(Vial[3].type, 10);
    EXPECT_EQ(Vial[3].partner, 4);
    EXPECT_EQ(Vial[4].partner, 3);
    // The slot the last record left must be cleared as well.
    EXPECT_EQ(Vial[5].type, 0);

    EXPECT_TRUE(CompleteMerge(4)); // upper slot is the last one: nothing is copied
    EXPECT_EQ(VialCount, 3);
    EXPECT_EQ(GameTally.merges, 2);
    EXPECT_EQ(Vial[3].type, 1);
    EXPECT_EQ(Vial[3].merging, 0);
    EXPECT_EQ(Vial[4].type, 0);
}

TEST_F(VialTest, MergedTokenTakesTheResultAndHopsUp) {
    FillVial({7, 1, 6}, 0);
    StartMerge(1, 3, 4.0);
    Vial[1].x = 20;
    Vial[3].x = 50;
    Vial[1].y = 80;
    Vial[1].vx = 0.4;

    EXPECT_FALSE(CompleteMerge(1));

    EXPECT_EQ(VialCount, 2);
    EXPECT_EQ(Vial[1].type, 8);
    EXPECT_EQ(Vial[1].merging, 0);
    // The survivor lands midway between the two, (20 + 50) / 2 = 35, but keeps its own y.
    EXPECT_EQ(Vial[1].x, 35);
    EXPECT_EQ(Vial[1].y, 80);
    EXPECT_EQ(Vial[1].vx, 0);
    EXPECT_EQ(Vial[1].vy, -2);
    EXPECT_EQ(Vial[1].time, 4.0); // may start its next merge at once
    EXPECT_EQ(Vial[2].type, 1);
    // The merge sound belongs to the start of a merge, so completing one is silent.
    EXPECT_TRUE(SoundsPlayed.empty());
}

TEST_F(VialTest, CompletingATokenThatIsNotMergingChangesNothing) {
    FillVial({4, 5}, 0);
    const auto before = Vial;
    EXPECT_FALSE(CompleteMerge(1));
    // Slot 3 is already beyond the two tokens, which gives true even though nothing merged.
    EXPECT_TRUE(CompleteMerge(3));
    EXPECT_EQ(VialCount, 2);
    EXPECT_EQ(GameTally.merges, 0);
    for (int i = 0; i <= VialCapacity; ++i) EXPECT_EQ(Vial[i].type, before[i].type);
}

TEST_F(VialTest, ArrivingTokensEnterUntilTheVialIsFull) {
    FakeNow = 3.25;
    FakeRandomReal = 0.9;
    AddVialToken(120, 40, 6);
    ASSERT_EQ(VialCount, 1);
    EXPECT_EQ(Vial[1].x, 120);
    EXPECT_EQ(Vial[1].y, 40);
    EXPECT_DOUBLE_EQ(Vial[1].vx, 0.04);
    EXPECT_EQ(Vial[1].vy, 0);
    EXPECT_EQ(Vial[1].type, 6);
    EXPECT_EQ(Vial[1].merging, 0);
    EXPECT_EQ(Vial[1].time, 3.25);
    EXPECT_EQ(Vial[1].partner, 0);

    // One token is in already, so the last three calls find the vial full. Each x equals its call
    // number, which shows below that the last slot was not overwritten.
    for (int i = 2; i <= VialCapacity + 3; ++i) AddVialToken(i, i, 2);
    EXPECT_EQ(VialCount, VialCapacity);
    EXPECT_EQ(Vial[VialCapacity].x, VialCapacity);
    EXPECT_EQ(Vial[0].type, 0);
}

} // namespace
