// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's statistics and their 56-byte file: a mark, a version, the sums and bests, and a checksum, so
// that a damaged, cut or foreign file is told from the game's own and never taken for statistics.
#include "scores/statistics.h"

#include "scores/checksum.h"
#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/translation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint8_t Mark[4] = {'G', 'F', 's', 't'};
constexpr std::size_t VersionAt = 4, GamesAt = 8, TotalAt = 16, BestAt = 24, BlocksAt = 28, LargestAt = 36,
                      MergesAt = 40, TimeAt = 44, ChecksumAt = 52;
constexpr int SmallestBlock = 3, LargestBlock = 49; // the blocks a 7 x 7 board can hold
constexpr double MillisecondsPerSecond = 1000;

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int size) {
    for (int k = 0; k < size; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

std::uint64_t GetLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int k = 0; k < size; ++k) value |= std::uint64_t(bytes[at + k]) << (8 * k);
    return value;
}

std::uint64_t SaturatingAdd(std::uint64_t sum, std::uint64_t more) {
    return more > std::numeric_limits<std::uint64_t>::max() - sum ? std::numeric_limits<std::uint64_t>::max()
                                                                  : sum + more;
}

// Numbers the game could have counted: nothing before the first game, bests no larger than the sums they
// belong to, a largest block that a board can hold exactly when there were blocks.
bool IsPlausible(const PlayerStatistics& s) {
    if (s.gamesPlayed == 0) return s == PlayerStatistics{};
    // No game scored more than the best one, so the sum is at most that many bests (which sums that stopped
    // at their largest value keep too).
    const bool bestFits = s.bestScore >= 0 && std::uint64_t(s.bestScore) <= s.totalScore &&
                          s.totalScore <= static_cast<unsigned __int128>(s.gamesPlayed) * std::uint64_t(s.bestScore);
    const bool largestFits = s.blocks == 0
                                 ? s.largestBlock == 0
                                 : s.largestBlock >= SmallestBlock && s.largestBlock <= LargestBlock;
    return bestFits && largestFits && s.mostMerges >= 0;
}

// A file that cannot be used is reported and kept as the copy, and what the game holds is written over it at
// once, so that the damage is said once.
void SetDamagedAside(StatisticsBytes why) {
    const bool copied = !StatisticsDamagedCopy.empty() && RtMakeFolderFor(StatisticsDamagedCopy) &&
                        RtCopyFile(StatisticsFile, StatisticsDamagedCopy);
    const char* reason = why == StatisticsBytes::Foreign ? TrMark("it is not a statistics file of this game")
                         : why == StatisticsBytes::Newer ? TrMark("a newer version of the game wrote it")
                                                         : TrMark("it is damaged");
    const std::string said =
        FillIn(TrFile("\"{file}\" could not be used ({why}); the statistics start afresh.", StatisticsFile),
               "why", Tr(reason));
    const std::string copy = copied ? TrFile("The file was kept as \"{file}\".", StatisticsDamagedCopy)
                                    : Tr("A copy of the file could not be made.");
    RtMessageBox(BoxExclamation, Tr("Statistics"), said + "\n" + copy);
    // A file that could not be copied is never replaced: the run then counts its games on screen only.
    if (copied)
        RtWriteFileAtomic(StatisticsFile, EncodeStatistics(Statistics));
    else
        StatisticsFileLeftAlone = true;
}

} // namespace

std::vector<std::uint8_t> EncodeStatistics(const PlayerStatistics& s) {
    std::vector<std::uint8_t> bytes(ChecksumAt, 0);
    std::copy(std::begin(Mark), std::end(Mark), bytes.begin());
    PutLittleEndian(bytes, VersionAt, StatisticsVersion, 4);
    PutLittleEndian(bytes, GamesAt, s.gamesPlayed, 8);
    PutLittleEndian(bytes, TotalAt, s.totalScore, 8);
    PutLittleEndian(bytes, BestAt, static_cast<std::uint32_t>(s.bestScore), 4);
    PutLittleEndian(bytes, BlocksAt, s.blocks, 8);
    PutLittleEndian(bytes, LargestAt, static_cast<std::uint32_t>(s.largestBlock), 4);
    PutLittleEndian(bytes, MergesAt, static_cast<std::uint32_t>(s.mostMerges), 4);
    PutLittleEndian(bytes, TimeAt, s.millisecondsPlayed, 8);
    AppendChecksum(bytes);
    return bytes;
}

StatisticsBytes DecodeStatistics(const std::vector<std::uint8_t>& bytes, PlayerStatistics& statistics) {
    if (bytes.size() < sizeof Mark || !std::equal(std::begin(Mark), std::end(Mark), bytes.begin()))
        return StatisticsBytes::Foreign;
    // A later version may have grown the file: its version says so before its size does.
    if (bytes.size() >= VersionAt + 4 && GetLittleEndian(bytes, VersionAt, 4) > StatisticsVersion)
        return StatisticsBytes::Newer;
    if (bytes.size() != StatisticsFileBytes || GetLittleEndian(bytes, VersionAt, 4) != StatisticsVersion ||
        !ChecksumHolds(bytes))
        return StatisticsBytes::Damaged;
    PlayerStatistics read;
    read.gamesPlayed = GetLittleEndian(bytes, GamesAt, 8);
    read.totalScore = GetLittleEndian(bytes, TotalAt, 8);
    read.bestScore = static_cast<std::int32_t>(GetLittleEndian(bytes, BestAt, 4));
    read.blocks = GetLittleEndian(bytes, BlocksAt, 8);
    read.largestBlock = static_cast<std::int32_t>(GetLittleEndian(bytes, LargestAt, 4));
    read.mostMerges = static_cast<std::int32_t>(GetLittleEndian(bytes, MergesAt, 4));
    read.millisecondsPlayed = GetLittleEndian(bytes, TimeAt, 8);
    if (!IsPlausible(read)) return StatisticsBytes::Damaged;
    statistics = read;
    return StatisticsBytes::Good;
}

void AddFinishedGame(PlayerStatistics& s, const FinishedGame& game) {
    const std::int32_t score = std::max(game.score, 0);
    s.gamesPlayed = SaturatingAdd(s.gamesPlayed, 1);
    s.totalScore = SaturatingAdd(s.totalScore, std::uint64_t(score));
    s.bestScore = std::max(s.bestScore, score);
    s.blocks = SaturatingAdd(s.blocks, std::uint64_t(std::max(game.blocks, 0)));
    if (game.blocks > 0)
        s.largestBlock = std::max(s.largestBlock, std::clamp(game.largestBlock, SmallestBlock, LargestBlock));
    s.mostMerges = std::max(s.mostMerges, game.merges);
    const double milliseconds = std::max(0.0, game.seconds) * MillisecondsPerSecond;
    // A double holds every millisecond count below 2^53 exactly; more than that is 285 000 years of play.
    constexpr double MostMilliseconds = 9007199254740992.0;
    s.millisecondsPlayed =
        SaturatingAdd(s.millisecondsPlayed, std::uint64_t(std::min(milliseconds, MostMilliseconds)));
}

std::int64_t AverageScore(const PlayerStatistics& s) {
    if (s.gamesPlayed == 0) return 0;
    // Rounded half up without adding to a sum that may stand at its largest value.
    const std::uint64_t whole = s.totalScore / s.gamesPlayed, rest = s.totalScore % s.gamesPlayed;
    return std::int64_t(whole + (rest >= s.gamesPlayed - rest ? 1 : 0));
}

std::string PlayedTimeText(std::uint64_t milliseconds) {
    constexpr std::uint64_t SecondsPerMinute = 60, SecondsPerHour = 3600;
    const std::uint64_t seconds = milliseconds / std::uint64_t(MillisecondsPerSecond);
    const auto twoDigits = [](std::uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    return std::to_string(seconds / SecondsPerHour) + ":" +
           twoDigits(seconds % SecondsPerHour / SecondsPerMinute) + ":" +
           twoDigits(seconds % SecondsPerMinute);
}

std::vector<StatisticsLine> StatisticsLines(const PlayerStatistics& s) {
    return {
        {Tr("Games played"), std::to_string(s.gamesPlayed)},
        {Tr("Best score"), std::to_string(s.bestScore)},
        {Tr("Average score"), std::to_string(AverageScore(s))},
        {Tr("Blocks"), std::to_string(s.blocks)},
        {Tr("Largest block"), std::to_string(s.largestBlock)},
        {Tr("Most merges in one game"), std::to_string(s.mostMerges)},
        {Tr("Time played"), PlayedTimeText(s.millisecondsPlayed)},
    };
}

void LoadStatistics() {
    Statistics = {};
    StatisticsFileLeftAlone = StatisticsFile.empty();
    if (StatisticsFileLeftAlone) return; // the table has said that nothing is kept this run
    std::vector<std::uint8_t> bytes;
    std::string why;
    // One byte past the file tells a longer one from a whole one.
    const RtFileRead read = RtReadFile(StatisticsFile, StatisticsFileBytes + 1, bytes, &why);
    if (read == RtFileRead::Missing) return;
    if (read == RtFileRead::Unreadable) {
        StatisticsFileLeftAlone = true;
        RtMessageBox(
            BoxExclamation, Tr("Statistics"),
            FillIn(TrFile("\"{file}\" could not be read ({why}). The game leaves it as it is, so this "
                          "run's games will not be counted in it.",
                          StatisticsFile),
                   "why", why));
        return;
    }
    const StatisticsBytes decoded = DecodeStatistics(bytes, Statistics);
    if (decoded != StatisticsBytes::Good) SetDamagedAside(decoded);
}

void CountFinishedGame(const FinishedGame& game) {
    if (!StatisticsFileLeftAlone) {
        std::vector<std::uint8_t> bytes;
        if (RtReadFile(StatisticsFile, StatisticsFileBytes + 1, bytes) == RtFileRead::Read) {
            const StatisticsBytes decoded = DecodeStatistics(bytes, Statistics);
            if (decoded != StatisticsBytes::Good) SetDamagedAside(decoded);
        }
    }
    AddFinishedGame(Statistics, game);
    if (StatisticsFileLeftAlone) return;
    if (!RtMakeFolderFor(StatisticsFile) ||
        !RtWriteFileAtomic(StatisticsFile, EncodeStatistics(Statistics))) {
        StatisticsFileLeftAlone = true;
        RtMessageBox(
            BoxExclamation, Tr("Statistics"),
            TrFile("The statistics could not be saved in \"{file}\"; this run's games are shown but not "
                   "kept.",
                   StatisticsFile));
    }
}
