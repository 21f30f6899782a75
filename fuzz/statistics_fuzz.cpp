// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of "statistics.dat": any bytes are either the game's own statistics, which
// write back to exactly those bytes and stay readable after one more game, or are refused and leave the
// statistics as they were. The bytes are also read with their checksum mended, so that the checks behind the
// checksum are reached too.
#include "scores/statistics.h"

#include "scores/checksum.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void Check(const std::vector<std::uint8_t>& bytes) {
    PlayerStatistics read;
    read.gamesPlayed = 7;
    const PlayerStatistics before = read;
    if (DecodeStatistics(bytes, read) != StatisticsBytes::Good) {
        Require(read == before);
        return;
    }
    Require(bytes.size() == StatisticsFileBytes);
    Require(EncodeStatistics(read) == bytes);
    Require(read.bestScore >= 0 && std::uint64_t(read.bestScore) <= read.totalScore);
    Require(AverageScore(read) >= 0);
    // A game made of the input's first bytes keeps the statistics readable.
    FinishedGame game;
    game.score = std::int32_t(bytes[8]) << 8 | bytes[9];
    game.blocks = bytes[10] % 20;
    game.largestBlock = 3 + bytes[11] % 47;
    game.merges = bytes[12];
    game.seconds = bytes[13] * 7.5;
    AddFinishedGame(read, game);
    PlayerStatistics again;
    Require(DecodeStatistics(EncodeStatistics(read), again) == StatisticsBytes::Good);
    Require(again == read);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    Check(bytes);
    Check(WithChecksumMended(bytes));
    return 0;
}
