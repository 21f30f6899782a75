// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The vial's pair search and merge completion.
#include "rules/vial.h"

#include "rules/game_tally.h"
#include "rules/services.h"

namespace {

constexpr double MergeWait = 1.0;     // seconds a token rests before it can merge (again)
constexpr double VelocitySpread = 10; // entry velocities lie within +-0.05 pixels per frame
constexpr double MergeHop = -2;       // upward speed of a merged token, pixels per frame

// One step along (1,2), (1,3) .. (1,n), (2,3) .. (n-1,n), then round again; it follows VialCount as it
// changes.
void AdvancePairScan() {
    if (PairScan.second < VialCount) {
        ++PairScan.second;
    } else if (PairScan.first < VialCount - 1) {
        ++PairScan.first;
        PairScan.second = PairScan.first + 1;
    } else {
        PairScan = {1, 2};
    }
}

bool Rested(const VialToken& token, double now) {
    return token.merging == 0 && (now - token.time) * MergeSpeed > MergeWait;
}

} // namespace

void FusionPairSearch() {
    if (VialCount <= 1) return;
    AdvancePairScan();
    VialToken& a = Vial[PairScan.first];
    VialToken& b = Vial[PairScan.second];
    if (FusionTable[a.type][b.type] <= 0) return;
    const double now = RulesClock();
    if (!Rested(a, now) || !Rested(b, now)) return;
    a.merging = b.merging = 1;
    a.partner = PairScan.second;
    b.partner = PairScan.first;
    a.time = b.time = now;
    RulesPlaySound(RuleSound::Merge);
}

void AddVialToken(double x, double y, int type) {
    if (VialCount >= VialCapacity) return;
    ++VialCount;
    Vial[VialCount] = {x, y, (RulesRandomReal() - 0.5) / VelocitySpread, 0, type, 0, RulesClock(), 0};
}

bool CompleteMerge(int i) {
    // Only a merging token with a partner inside the vial can complete; anything else is left alone.
    const bool valid = i >= 1 && i <= VialCount && Vial[i].merging == 1 && Vial[i].partner >= 1 &&
                       Vial[i].partner <= VialCount && Vial[i].partner != i;
    if (!valid) return i > VialCount;

    const int lo = i < Vial[i].partner ? i : Vial[i].partner;
    const int hi = i < Vial[i].partner ? Vial[i].partner : i;
    VialToken& survivor = Vial[lo];
    survivor.type = FusionTable[survivor.type][Vial[hi].type];
    survivor.merging = 0;
    survivor.x = (survivor.x + Vial[hi].x) / 2;
    survivor.vx = 0;
    survivor.vy = MergeHop;

    if (hi < VialCount) {
        Vial[hi] = Vial[VialCount];
        if (Vial[hi].merging == 1) Vial[Vial[hi].partner].partner = hi;
    }
    Vial[VialCount] = {};
    --VialCount;
    ++GameTally.merges;
    return i > VialCount;
}
