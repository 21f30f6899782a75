// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's statistics over every game played to its end, and their file "statistics.dat" beside the
// high-score table. The file logic (encode, decode, add a game) needs no window; only the load and the count
// reach the platform's files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "statistics.dat", little-endian, 56 bytes:
//   0  4  "GFst", the mark of the game's statistics
//   4  4  format version, 1
//   8  8  games played
//  16  8  the games' scores added up
//  24  4  best score, signed
//  28  8  blocks removed
//  36  4  tokens in the largest block (0 before the first block, else 3..49)
//  40  4  most merges in one game
//  44  8  milliseconds played
//  52  4  CRC-32 (the one of zlib and PNG) of bytes 0..51
constexpr std::size_t StatisticsFileBytes = 56;
constexpr std::uint32_t StatisticsVersion = 1;

struct PlayerStatistics {
    std::uint64_t gamesPlayed = 0;
    std::uint64_t totalScore = 0;
    std::int32_t bestScore = 0;
    std::uint64_t blocks = 0;
    std::int32_t largestBlock = 0;
    std::int32_t mostMerges = 0;
    std::uint64_t millisecondsPlayed = 0;
    bool operator==(const PlayerStatistics&) const = default;
};

// What one game that ended adds.
struct FinishedGame {
    std::int32_t score = 0;
    int blocks = 0;
    int largestBlock = 0;
    int merges = 0;
    double seconds = 0;
};

// Kept for the whole run: read by LoadStatistics at start-up, changed by CountFinishedGame.
inline PlayerStatistics Statistics{};
// The player's file and the copy of one that could not be used, set by start-up beside the high scores; ""
// when there is no folder to keep them in: the statistics then last for the run only.
inline std::string StatisticsFile = "statistics.dat";
inline std::string StatisticsDamagedCopy = "statistics.dat.bad";
// Set by LoadStatistics when the file is there but cannot be read: it is then never written this run.
inline bool StatisticsFileLeftAlone = false;

// Why bytes are no statistics this game can use.
enum class StatisticsBytes { Good, Foreign, Newer, Damaged };

std::vector<std::uint8_t> EncodeStatistics(const PlayerStatistics& statistics);
// Fills statistics from bytes when they are Good; leaves it as it was otherwise.
StatisticsBytes DecodeStatistics(const std::vector<std::uint8_t>& bytes, PlayerStatistics& statistics);
// Adds one game: sums that stop at their largest value rather than wrap, bests that only grow.
void AddFinishedGame(PlayerStatistics& statistics, const FinishedGame& game);
// The mean score of the games played, rounded; 0 before the first.
std::int64_t AverageScore(const PlayerStatistics& statistics);

// The statistics page's lines in the player's language: what each number is, and the number as shown.
struct StatisticsLine {
    std::string label, value;
    bool operator==(const StatisticsLine&) const = default;
};
std::vector<StatisticsLine> StatisticsLines(const PlayerStatistics& statistics);
// Hours, minutes and seconds, "H:MM:SS" (hours past 24 stay hours), the milliseconds dropped.
std::string PlayedTimeText(std::uint64_t milliseconds);

// A missing file gives empty statistics silently. A file that cannot be used is reported once, kept as the
// damaged copy and replaced by empty statistics; one that cannot be read is reported and left alone.
void LoadStatistics();
// Adds a game that ended (never one kept for later, never the demonstration's) to the statistics on file,
// read again first so that the games of another copy of the game sharing the folder are kept, and saves them.
void CountFinishedGame(const FinishedGame& game);
