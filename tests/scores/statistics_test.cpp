// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's statistics: the sums and bests of the games counted, the 56-byte file, and files that cannot be
// used (damaged, cut, foreign, newer, unreadable) giving empty statistics and a copy kept aside.
#include "scores/statistics.h"

#include "support/harness.h"
#include "support/player_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the player's statistics from the bytes up to the disk. Plain tests encode and decode
// values in memory, feed finished games into a struct and compare the display lines; these share
// nothing but sample values. The disk tests go through globals instead: a fixture points the
// statistics paths at a fresh folder, the tests load and count games there, and then compare the
// global statistics, the file's bytes and the recorded message boxes. Those globals outlive a
// test, so the fixture puts the paths and the left-alone flag back afterwards.
std::uint64_t FieldAt(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    // The lowest byte comes first, so byte k moves up by 8 * k bits. The cast comes before the
    // shift because an int cannot be shifted by 32 or more: bytes 02 00 00 00 01 00 00 00 give
    // 0x1'0000'0002.
    for (int k = 0; k < size; ++k) value |= std::uint64_t(bytes[at + k]) << (8 * k);
    return value;
}

// The values must agree with each other, or the decoder would refuse them: three games at the best
// score could reach 6442450941, and the sum is 4294967298. Other tests rely on these exact
// numbers, such as the average of 1431655766.
PlayerStatistics SomeStatistics() {
    PlayerStatistics s;
    s.gamesPlayed = 3;
    s.totalScore = 0x1'0000'0002; // past 32 bits: the sum's high bytes are written too
    s.bestScore = 0x7FFF'FFFF;
    s.blocks = 300;
    s.largestBlock = 8;
    s.mostMerges = 17;
    s.millisecondsPlayed = 3'600'000;
    return s;
}

TEST(StatisticsFile, LayoutIsMarkVersionLittleEndianFieldsAndChecksum) {
    const std::vector<std::uint8_t> bytes = EncodeStatistics(SomeStatistics());
    ASSERT_EQ(bytes.size(), StatisticsFileBytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GFst");
    EXPECT_EQ(FieldAt(bytes, 4, 4), 1u);
    // The fields are packed without padding, each starting where the last one ends: the 8-byte
    // block count sits at 28, right after the 4-byte best score at 24. Moving or resizing one
    // shifts those after it and makes existing files unreadable.
    EXPECT_EQ(FieldAt(bytes, 8, 8), 3u);
    EXPECT_EQ(FieldAt(bytes, 16, 8), 0x1'0000'0002u);
    EXPECT_EQ(FieldAt(bytes, 24, 4), 0x7FFF'FFFFu);
    EXPECT_EQ(FieldAt(bytes, 28, 8), 300u);
    EXPECT_EQ(FieldAt(bytes, 36, 4), 8u);
    EXPECT_EQ(FieldAt(bytes, 40, 4), 17u);
    EXPECT_EQ(FieldAt(bytes, 44, 8), 3'600'000u);
    // The empty statistics' checksum, worked out apart with Python's zlib.crc32 over the 52 bytes before it.
    EXPECT_EQ(FieldAt(EncodeStatistics({}), 52, 4), 0xA868D7A0u);

    // The offsets above pin the writer alone; this round trip shows that the reader takes the same
    // layout.
    PlayerStatistics read;
    ASSERT_EQ(DecodeStatistics(bytes, read), StatisticsBytes::Good);
    EXPECT_EQ(read, SomeStatistics());
}

// Every single byte changed anywhere is caught, by the mark, the version or the checksum.
TEST(StatisticsFile, AnyByteChangedIsNeverTakenForStatistics) {
    const std::vector<std::uint8_t> good = EncodeStatistics(SomeStatistics());
    for (std::size_t at = 0; at < good.size(); ++at) {
        // None of the masks is zero, so the XOR always changes the byte: its lowest bit, its
        // highest bit, or all eight.
        for (const std::uint8_t flip : {std::uint8_t(0x01), std::uint8_t(0x80), std::uint8_t(0xFF)}) {
            std::vector<std::uint8_t> bytes = good;
            bytes[at] ^= flip;
            PlayerStatistics read = SomeStatistics();
            // 99 differs from the 3 games in the bytes, so a decoder that filled in fields before
            // refusing the file would show here.
            read.gamesPlayed = 99;
            EXPECT_NE(DecodeStatistics(bytes, read), StatisticsBytes::Good) << "byte " << at;
            EXPECT_EQ(read.gamesPlayed, 99u) << "left as it was";
        }
    }
}

TEST(StatisticsFile, BytesThatAreNoStatisticsSayWhy) {
    const std::vector<std::uint8_t> good = EncodeStatistics(SomeStatistics());
    std::vector<std::uint8_t> newer = good;
    // Only the version's low byte changes and the checksum stays that of version 1. The result
    // Newer therefore needs the version to be judged before the checksum, and for the 80-byte
    // variant before the length too.
    newer[4] = 2;
    std::vector<std::uint8_t> newerAndLonger = newer;
    newerAndLonger.resize(80, 0);
    std::vector<std::uint8_t> versionZero = good;
    // Zero is below the known version 1, so it counts as damage and not as a newer file.
    versionZero[4] = 0;
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    // Numbers no game could have counted, with a checksum that matches them.
    PlayerStatistics bestAboveTotal = SomeStatistics();
    // Scores are not negative, so one game's 6 cannot exceed the sum of 5. The checksum is right
    // in this and the following cases, which leaves only the check of the numbers to refuse them.
    bestAboveTotal.totalScore = 5;
    bestAboveTotal.bestScore = 6;
    PlayerStatistics sumAboveEveryGameAtBest = SomeStatistics();
    sumAboveEveryGameAtBest.gamesPlayed = 1;
    // One game with a best of 1000 can add up to 1000 at most. This sum also has its top bit set,
    // so it turns negative when taken as a signed 64-bit number.
    sumAboveEveryGameAtBest.totalScore = 0x8CAF'00E0'5FFF'FF00; // its average once came out negative
    sumAboveEveryGameAtBest.bestScore = 1000;
    PlayerStatistics hugeBlock = SomeStatistics();
    hugeBlock.largestBlock = 50;
    PlayerStatistics blockWithoutGames;
    // gamesPlayed keeps its starting value of zero, which contradicts any block counted.
    blockWithoutGames.blocks = 1;
    blockWithoutGames.largestBlock = 3;
    PlayerStatistics negativeBest = SomeStatistics();
    negativeBest.bestScore = -1;
    const std::string text = "games=3\nbest=1000\n";
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        StatisticsBytes result;
    };
    // Without the whole four-byte mark the bytes are Foreign; once the mark is there, a wrong
    // length, version 0 or impossible numbers make them Damaged.
    const std::vector<Row> rows = {
        {"an empty file", {}, StatisticsBytes::Foreign},
        {"three bytes of the mark", {'G', 'F', 's'}, StatisticsBytes::Foreign},
        {"a text file", std::vector<std::uint8_t>(text.begin(), text.end()), StatisticsBytes::Foreign},
        {"a score table", std::vector<std::uint8_t>(880, ' '), StatisticsBytes::Foreign},
        {"cut after the version", std::vector<std::uint8_t>(good.begin(), good.begin() + 8),
         StatisticsBytes::Damaged},
        {"cut before the checksum", std::vector<std::uint8_t>(good.begin(), good.end() - 4),
         StatisticsBytes::Damaged},
        {"a byte too many", longer, StatisticsBytes::Damaged},
        {"version 0", versionZero, StatisticsBytes::Damaged},
        {"a newer version", newer, StatisticsBytes::Newer},
        {"a newer version that grew the file", newerAndLonger, StatisticsBytes::Newer},
        {"a best above the sum", EncodeStatistics(bestAboveTotal), StatisticsBytes::Damaged},
        {"a sum above every game at the best", EncodeStatistics(sumAboveEveryGameAtBest), StatisticsBytes::Damaged},
        {"a block larger than the board", EncodeStatistics(hugeBlock), StatisticsBytes::Damaged},
        {"blocks without a game", EncodeStatistics(blockWithoutGames), StatisticsBytes::Damaged},
        {"a negative best", EncodeStatistics(negativeBest), StatisticsBytes::Damaged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PlayerStatistics read;
        EXPECT_EQ(DecodeStatistics(row.bytes, read), row.result);
        // A refused file must leave the target untouched, here still empty.
        EXPECT_EQ(read, PlayerStatistics{});
    }
}

TEST(StatisticsSums, ThreeGamesGiveTheirSumsAndBests) {
    PlayerStatistics s;
    // The values are score, blocks, largest block, merges and seconds. Scores, blocks and time add
    // up, while the best score, largest block and merges keep their maximum: blocks give 14 + 0 +
    // 5 = 19, merges the 6 of the last game.
    AddFinishedGame(s, {1200, 14, 5, 3, 95.5});
    AddFinishedGame(s, {0, 0, 0, 0, 2.25});
    AddFinishedGame(s, {30, 5, 4, 6, 40.0005});
    EXPECT_EQ(s.gamesPlayed, 3u);
    EXPECT_EQ(s.totalScore, 1230u);
    EXPECT_EQ(s.bestScore, 1200);
    EXPECT_EQ(AverageScore(s), 410);
    EXPECT_EQ(s.blocks, 19u);
    EXPECT_EQ(s.largestBlock, 5);
    EXPECT_EQ(s.mostMerges, 6);
    // 40.0005 seconds count as 40000 milliseconds; the half millisecond is dropped.
    EXPECT_EQ(s.millisecondsPlayed, 95'500u + 2'250u + 40'000u);
    PlayerStatistics read;
    // Sums built up from real games must also pass the decoder's check of the numbers.
    ASSERT_EQ(DecodeStatistics(EncodeStatistics(s), read), StatisticsBytes::Good);
    EXPECT_EQ(read, s);
}

TEST(StatisticsSums, AverageRoundsAndSumsStopAtTheirLargest) {
    PlayerStatistics s;
    EXPECT_EQ(AverageScore(s), 0) << "no games yet";
    AddFinishedGame(s, {1, 0, 0, 0, 0});
    AddFinishedGame(s, {2, 0, 0, 0, 0});
    EXPECT_EQ(AverageScore(s), 2) << "1.5 rounds up";
    // One below the limit, so adding the next score would wrap round to a small sum if it did not
    // stop at the largest value.
    s.totalScore = std::numeric_limits<std::uint64_t>::max() - 1;
    s.millisecondsPlayed = std::numeric_limits<std::uint64_t>::max();
    // 1e300 seconds fit no 64-bit integer, and converting such a double is undefined in C++, so
    // the time has to be limited before the conversion.
    AddFinishedGame(s, {std::numeric_limits<std::int32_t>::max(), 2, 7, 1, 1e300});
    EXPECT_EQ(s.totalScore, std::numeric_limits<std::uint64_t>::max());
    // Three games are counted by now. Rounding by first adding half the games to the sum would
    // pass 64 bits here and give an average near zero.
    EXPECT_EQ(AverageScore(s), std::int64_t(std::numeric_limits<std::uint64_t>::max() / 3))
        << "rounding a sum at its largest does not wrap it";
    EXPECT_EQ(s.millisecondsPlayed, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(s.bestScore, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s.largestBlock, 7);
}

TEST(StatisticsPage, LinesShowEveryNumberAndTheTimeAsHoursMinutesSeconds) {
    const std::vector<StatisticsLine> expected = {
        {"Games played", "3"},  {"Best score", "2147483647"}, {"Average score", "1431655766"},
        {"Blocks", "300"},      {"Largest block", "8"},       {"Most merges in one game", "17"},
        {"Time played", "1:00:00"},
    };
    // The vectors are compared in order, so this fixes the order of the lines as well as their
    // text. The average is 4294967298 / 3 = 1431655766.
    EXPECT_EQ(StatisticsLines(SomeStatistics()), expected);
    struct Row {
        std::uint64_t milliseconds;
        const char* text;
    };
    // Parts of a second are cut off, not rounded, and hours run on past a day: 90061 seconds are
    // 25 hours, 1 minute and 1 second.
    for (const Row& row : {Row{0, "0:00:00"}, Row{999, "0:00:00"}, Row{61'000, "0:01:01"},
                           Row{3'599'999, "0:59:59"}, Row{90'061'000, "25:01:01"}}) {
        SCOPED_TRACE(row.milliseconds);
        EXPECT_EQ(PlayedTimeText(row.milliseconds), row.text);
    }
}

// Each test reads and writes in a folder of its own.
class StatisticsDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        HarnessBegin();
        HarnessReset();
        folder = FreshTestFolder("glimmer_statistics_");
        // Both paths are globals used by loading and saving, so they must point into the test's
        // folder before a test calls either.
        StatisticsFile = (folder / "statistics.dat").string();
        StatisticsDamagedCopy = (folder / "statistics.dat.bad").string();
        Statistics = {};
    }
    void TearDown() override {
        StatisticsFile = "statistics.dat";
        StatisticsDamagedCopy = "statistics.dat.bad";
        // Left set, the flag would carry over into the next test.
        StatisticsFileLeftAlone = false;
        std::filesystem::remove_all(folder);
    }
    // Counts whatever lies in the folder, a directory included, so a leftover temporary file shows
    // up as one too many.
    std::size_t FilesInFolder() const { return FilesIn(folder); }
    std::filesystem::path folder;
};

TEST_F(StatisticsDisk, MissingFileStartsEmptySilentlyAndEachGameIsSavedAtOnce) {
    // Filled beforehand, so the empty result proves that loading clears the numbers when no file
    // exists.
    Statistics = SomeStatistics();
    LoadStatistics();
    EXPECT_EQ(Statistics, PlayerStatistics{});
    EXPECT_FALSE(std::filesystem::exists(StatisticsFile)) << "nothing written before a game ends";
    CountFinishedGame({25, 3, 5, 1, 61});
    PlayerStatistics expected;
    AddFinishedGame(expected, {25, 3, 5, 1, 61});
    EXPECT_EQ(Statistics, expected);
    EXPECT_EQ(ReadAll(StatisticsFile), EncodeStatistics(expected));
    // Emptied first, so the numbers compared below can only come from the file.
    Statistics = {};
    LoadStatistics();
    EXPECT_EQ(Statistics, expected);
    EXPECT_TRUE(HarnessBoxes().empty());
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file left";
}

// Two copies of the game share the folder: each game counts onto what the file holds when it ends.
TEST_F(StatisticsDisk, AGameCountsOntoTheGamesAnotherCopyCounted) {
    LoadStatistics();
    CountFinishedGame({10, 1, 3, 0, 5});
    PlayerStatistics other;
    AddFinishedGame(other, {10, 1, 3, 0, 5});
    AddFinishedGame(other, {500, 9, 6, 4, 100});
    // Stands in for the other copy's save: the file now holds two games with a sum of 510, while
    // this program's memory still holds one with 10.
    WriteAll(StatisticsFile, EncodeStatistics(other));
    CountFinishedGame({7, 2, 4, 1, 10});
    EXPECT_EQ(Statistics.gamesPlayed, 3u);
    // 510 from the file plus 7. Counting onto memory would give 17 and lose the other copy's game
    // of 500.
    EXPECT_EQ(Statistics.totalScore, 517u);
    EXPECT_EQ(Statistics.bestScore, 500);
    EXPECT_EQ(Statistics.largestBlock, 6);
    EXPECT_EQ(ReadAll(StatisticsFile), EncodeStatistics(Statistics));
}

// A file that cannot be used is said once, kept as "statistics.dat.bad" byte for byte and replaced by empty
// statistics at once; the next game counts from there without another message.
TEST_F(StatisticsDisk, AFileThatCannotBeUsedIsKeptAsideAndTheStatisticsStartAfresh) {
    const std::vector<std::uint8_t> good = EncodeStatistics(SomeStatistics());
    std::vector<std::uint8_t> flipped = good;
    // Byte 20 lies inside the total score, at 16 to 23, so mark, version and length stay right and
    // the checksum has to catch it.
    flipped[20] ^= 0x10;
    std::vector<std::uint8_t> newer = good;
    newer[4] = 7;
    const std::string text = "[statistics]\ngames=3\n";
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    const std::vector<Row> rows = {
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), "it is damaged"},
        {"an empty file", {}, "not a statistics file"},
        {"a byte changed", flipped, "it is damaged"},
        {"a text file", std::vector<std::uint8_t>(text.begin(), text.end()), "not a statistics file"},
        {"a newer version", newer, "a newer version"},
        {"megabytes", std::vector<std::uint8_t>(3u << 20, 'x'), "not a statistics file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clears the boxes of the row before; with the old copy removed as well, the message and
        // copy checked below belong to this row.
        HarnessReset();
        std::filesystem::remove(StatisticsDamagedCopy);
        WriteAll(StatisticsFile, row.bytes);
        Statistics = SomeStatistics();
        LoadStatistics();
        EXPECT_EQ(Statistics, PlayerStatistics{});
        ASSERT_EQ(HarnessBoxes().size(), 1u);
        EXPECT_NE(HarnessBoxes()[0].text.find(row.why), std::string::npos) << HarnessBoxes()[0].text;
        EXPECT_NE(HarnessBoxes()[0].text.find("statistics.dat.bad"), std::string::npos);
        // The copy must be complete whatever the size, including the row of 3145728 bytes.
        EXPECT_EQ(ReadAll(StatisticsDamagedCopy), row.bytes);
        EXPECT_EQ(ReadAll(StatisticsFile), EncodeStatistics({}));

        CountFinishedGame({40, 2, 3, 0, 30});
        EXPECT_EQ(Statistics.gamesPlayed, 1u);
        EXPECT_EQ(Statistics.totalScore, 40u);
        EXPECT_EQ(ReadAll(StatisticsFile), EncodeStatistics(Statistics));
        EXPECT_EQ(ReadAll(StatisticsDamagedCopy), row.bytes) << "the copy is left as it is";
        EXPECT_EQ(HarnessBoxes().size(), 1u) << "said once";
        // The statistics file and the copy, with no temporary file beside them.
        EXPECT_EQ(FilesInFolder(), 2u);
    }
}

// A file that is there but cannot be read is left exactly as it was; the games still count on screen.
TEST_F(StatisticsDisk, AnUnreadableFileIsLeftAsItWas) {
    for (const UnreadableFile& row : UnreadableFiles(EncodeStatistics(SomeStatistics()))) {
        SCOPED_TRACE(row.what);
        // Root reads files whatever their permission bits say, so rows that depend on those bits
        // would not be unreadable for it.
        if (!row.asRoot && ::geteuid() == 0) continue;
        HarnessReset();
        // Cleared for each row, so that one unreadable file does not decide how the next is
        // treated.
        StatisticsFileLeftAlone = false;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        row.make(StatisticsFile);
        // symlink_status looks at the entry itself and does not follow a link, so a link replaced
        // by a plain file would be noticed.
        const auto before = std::filesystem::symlink_status(StatisticsFile);
        LoadStatistics();
        ASSERT_EQ(HarnessBoxes().size(), 1u);
        EXPECT_NE(HarnessBoxes()[0].text.find("could not be read"), std::string::npos);
        CountFinishedGame({9, 1, 3, 0, 4});
        // One and not four: the three games in the unreadable file are not known, so counting
        // starts from empty.
        EXPECT_EQ(Statistics.gamesPlayed, 1u);
        EXPECT_EQ(HarnessBoxes().size(), 1u) << "said once";
        const auto after = std::filesystem::symlink_status(StatisticsFile);
        EXPECT_EQ(after.type(), before.type());
        EXPECT_EQ(after.permissions(), before.permissions());
        EXPECT_EQ(FilesInFolder(), 1u) << "no copy and no temporary file";
    }
}

TEST_F(StatisticsDisk, AFailedSaveIsSaidOnceAndTheGamesStillCount) {
    LoadStatistics();
    // Made after loading, so the load finds no file and stays silent, and the one message expected
    // below comes from saving.
    std::filesystem::create_directory(StatisticsFile); // a folder where the file should go cannot be replaced
    CountFinishedGame({5, 1, 3, 0, 1});
    CountFinishedGame({6, 1, 3, 0, 1});
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(HarnessBoxes()[0].text.find("could not be saved"), std::string::npos);
    // The second game adds to the first in memory, although neither reached the disk.
    EXPECT_EQ(Statistics.gamesPlayed, 2u);
    EXPECT_TRUE(std::filesystem::is_directory(StatisticsFile));
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file left";
}

TEST_F(StatisticsDisk, WithoutAFolderNothingIsWrittenAndNothingSaid) {
    StatisticsFile = "";
    StatisticsDamagedCopy = "";
    LoadStatistics();
    CountFinishedGame({5, 1, 3, 0, 1});
    // The game still counts in memory, while the test's folder stays empty.
    EXPECT_EQ(Statistics.gamesPlayed, 1u);
    EXPECT_TRUE(HarnessBoxes().empty()) << "the table's message has said it";
    EXPECT_EQ(FilesInFolder(), 0u);
}

} // namespace
