// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of "statistics.dat": any bytes are either the game's own statistics, which
// write back to exactly those bytes and stay readable after one more game, or are refused and leave the
// statistics as they were.
#include "scores/statistics.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    PlayerStatistics read;
    read.gamesPlayed = 7;
    const PlayerStatistics before = read;
    if (DecodeStatistics(bytes, read) != StatisticsBytes::Good) {
        Require(read == before);
        return 0;
    }
    Require(bytes.size() == StatisticsFileBytes);
    Require(EncodeStatistics(read) == bytes);
    Require(read.bestScore >= 0 && std::uint64_t(read.bestScore) <= read.totalScore);
    Require(AverageScore(read) >= 0);
    // A game made of the input's first bytes keeps the statistics readable.
    FinishedGame game;
    game.score = std::int32_t(data[8]) << 8 | data[9];
    game.blocks = data[10] % 20;
    game.largestBlock = 3 + data[11] % 47;
    game.merges = data[12];
    game.seconds = data[13] * 7.5;
    AddFinishedGame(read, game);
    PlayerStatistics again;
    Require(DecodeStatistics(EncodeStatistics(read), again) == StatisticsBytes::Good);
    Require(again == read);
    return 0;
}
