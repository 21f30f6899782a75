// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The high-score table's file logic: the 880-byte layout, damaged files, sorting, places and insertion.
#include "scores/high_scores.h"

#include "support/harness.h"
#include "support/player_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Place 1 gives "2026-01-11 10:00:00" and place 20 gives "2026-01-30 10:00:00". The day has two
// digits for places 1 to 20, so the text is 19 characters long, fits the 20-byte date field and
// sorts as text in the order of time.
std::string DateOf(int place) {
    return "2026-01-" + std::to_string(10 + place) + " 10:00:00";
}

// Places 1..20 with the scores 2000, 1900, ... 100 and dates that say the place.
void FillDescending() {
    // The table's lists are used from index 1. Index 0 and the spare index 21, where an insertion
    // leaves the entry it pushes off, are not written here.
    for (int place = 1; place <= HighScorePlaces; ++place) {
        HighScoreTable.name[place] = "name" + std::to_string(place);
        HighScoreTable.score[place] = 2100 - 100 * place;
        HighScoreTable.date[place] = DateOf(place);
    }
}

// Puts the score together from bytes 20 to 23 of a record, lowest byte first, so the result
// doesn't depend on the machine's byte order. The bits are gathered unsigned and turned signed at
// the end: FE FF FF FF gives -2.
std::int32_t GetScoreOf(const std::vector<std::uint8_t>& record) {
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= std::uint32_t(record[20 + k]) << (8 * k);
    return static_cast<std::int32_t>(bits);
}

// Places count from 1 and the offset is within the record: place 2 with offset 24 starts at byte 1
// * 44 + 24 = 68. Nothing checks the range, so the caller must ask for bytes that exist.
std::string RecordText(const std::vector<std::uint8_t>& bytes, int place, int offset, int length) {
    const auto first = bytes.begin() + (place - 1) * HighScoreRecordBytes + offset;
    return std::string(first, first + length);
}

// Encodes the rows, wipes the table, decodes the bytes and compares with what should survive.
// Cutting and trimming may lose text, which is why each row states separately what it expects
// back.
TEST(HighScoreFile, RoundTripOfNamesScoresAndDates) {
    struct Row {
        const char* what;
        std::string name;
        std::int32_t score;
        std::string date;
        std::string nameBack, dateBack;
    };
    // Lengths just below, at and above the 20 bytes of a text field. A name of exactly 20
    // characters leaves no room for padding or a terminator and must still come back whole.
    const std::string name19(19, 'a'), name20(20, 'b'), name25 = std::string(20, 'c') + "DDDDD";
    // The long date is cut before it is trimmed: its first 20 characters are "Tuesday 15 December
    // " with a space at the end, and trimming that space leaves 19.
    const std::vector<Row> rows = {
        {"empty name", "", 5, "2026-12-15 17:08:59", "", "2026-12-15 17:08:59"},
        {"19 characters", name19, 1, "d", name19, "d"},
        {"20 characters", name20, 123456, "", name20, ""},
        {"25 characters are cut", name25, 7, "x", std::string(20, 'c'), "x"},
        {"spaces are trimmed", "  Ann Lee  ", 9, "  noon  ", "Ann Lee", "noon"},
        {"largest score", "big", INT_MAX, "d", "big", "d"},
        {"date longer than 20", "late", 3, "Tuesday 15 December 2026 17:08", "late", "Tuesday 15 December"},
        {"Latin-1 bytes kept", "Ren\xE9\xE9", 0, "d", "Ren\xE9\xE9", "d"},
    };
    SetDefaultHighScores();
    for (int k = 0; k < int(rows.size()); ++k) {
        HighScoreTable.name[k + 1] = rows[k].name;
        HighScoreTable.score[k + 1] = rows[k].score;
        HighScoreTable.date[k + 1] = rows[k].date;
    }
    const std::vector<std::uint8_t> bytes = EncodeHighScores();
    ASSERT_EQ(bytes.size(), 880u);
    // Wiping the table makes sure that the values checked below come from the bytes and are not
    // left over from the filling above.
    SetDefaultHighScores();
    // The count is 20 although eight rows were filled in: the twelve default records behind them
    // are plausible too and count as read.
    EXPECT_EQ(DecodeHighScores(bytes), 20);
    for (int k = 0; k < int(rows.size()); ++k) {
        SCOPED_TRACE(rows[k].what);
        EXPECT_EQ(HighScoreTable.name[k + 1], rows[k].nameBack);
        EXPECT_EQ(HighScoreTable.score[k + 1], rows[k].score);
        EXPECT_EQ(HighScoreTable.date[k + 1], rows[k].dateBack);
    }
    // Once a table has been through the file, a second pass changes nothing: the decoded, trimmed
    // texts encode to the same bytes.
    EXPECT_EQ(EncodeHighScores(), bytes);
}

// Place 2 starts at byte 44, with its name at 44 to 63, its score at 64 to 67 and its date at 68
// to 87. Place 3 starts at 88, so its score is at 108. The negative score shows that encoding
// writes what the table holds; rejecting such a record is left to decoding.
TEST(HighScoreFile, RecordLayoutIsPaddedTextAndLittleEndianScore) {
    SetDefaultHighScores();
    HighScoreTable.name[2] = "Ann";
    HighScoreTable.score[2] = 0x01020304;
    HighScoreTable.date[2] = "today";
    HighScoreTable.score[3] = -2;
    const std::vector<std::uint8_t> bytes = EncodeHighScores();
    EXPECT_EQ(RecordText(bytes, 2, 0, 20), "Ann                 ");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 64, bytes.begin() + 68),
              (std::vector<std::uint8_t>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(RecordText(bytes, 2, 24, 20), "today               ");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 108, bytes.begin() + 112),
              (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(HighScoreFile, DefaultTableFillsTheFile) {
    SetDefaultHighScores();
    const std::vector<std::uint8_t> bytes = EncodeHighScores();
    ASSERT_EQ(bytes.size(), 880u);
    for (int place = 1; place <= HighScorePlaces; ++place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(RecordText(bytes, place, 0, 20), std::string(20, '-'));
        // The string is built from a count and a character because a literal of NULs would end at
        // the first one and compare as empty.
        EXPECT_EQ(RecordText(bytes, place, 20, 4), std::string(4, '\0'));
        EXPECT_EQ(RecordText(bytes, place, 24, 20), "BIG BANG TIME       ");
    }
}

TEST(HighScoreFile, DamagedBytesKeepTheWholeRecords) {
    FillDescending();
    const std::vector<std::uint8_t> good = EncodeHighScores();
    struct Row {
        std::size_t size;
        int whole;
    };
    // The count is the size divided by 44, rounded down: 100 bytes hold two records and 12 bytes
    // over, and 879 bytes hold 19 records and 43 bytes of the last, which is dropped although a
    // single byte is lacking.
    for (const Row row : {Row{0, 0}, Row{43, 0}, Row{44, 1}, Row{100, 2}, Row{879, 19}, Row{880, 20}}) {
        SCOPED_TRACE(row.size);
        SetDefaultHighScores();
        EXPECT_EQ(DecodeHighScores(std::vector<std::uint8_t>(good.begin(), good.begin() + row.size)),
                  row.whole);
        for (int place = 1; place <= HighScorePlaces; ++place) {
            const bool kept = place <= row.whole;
            EXPECT_EQ(HighScoreTable.name[place],
                      kept ? "name" + std::to_string(place) : std::string(20, '-'));
            EXPECT_EQ(HighScoreTable.score[place], kept ? 2100 - 100 * place : 0);
            EXPECT_EQ(HighScoreTable.date[place], kept ? DateOf(place) : "BIG BANG TIME");
        }
    }
    // Bytes past the twentieth record are ignored by the decoding. That the file is too long is
    // for LoadHighScores to report, as the junk test further down checks.
    std::vector<std::uint8_t> longer = good;
    longer.resize(1000, 0xAB);
    EXPECT_EQ(DecodeHighScores(longer), 20);
    EXPECT_EQ(EncodeHighScores(), good);
}

// One record's 44 bytes: the two text fields as given, padded with spaces to 20 bytes, and the score.
std::vector<std::uint8_t> RawRecord(std::string name, std::int32_t score, std::string date) {
    // The strings are taken by value, so they can be padded in place. A longer text would be cut
    // to 20. NULs inside a text are kept, since the strings carry their length.
    name.resize(20, ' ');
    date.resize(20, ' ');
    std::vector<std::uint8_t> bytes(name.begin(), name.end());
    const auto bits = static_cast<std::uint32_t>(score);
    // The counterpart of GetScoreOf: the lowest byte goes first, shifted out of an unsigned copy
    // so that negative scores split up predictably.
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    bytes.insert(bytes.end(), date.begin(), date.end());
    return bytes;
}

// Seven implausible records come before three plausible ones, so the decoding must close the gap:
// the eighth record lands at place 1. The scores 30, 0 and the largest one stay in that order,
// which shows that decoding itself doesn't sort.
TEST(HighScoreFile, ImplausibleRecordsGiveWayAndPlausibleOnesAreKeptInOrder) {
    const std::string date = "2026-01-01 10:00:00";
    struct Row {
        const char* what;
        std::vector<std::uint8_t> record;
        bool plausible;
    };
    // The names with NULs give their length or are joined from parts, as a plain literal would
    // stop at the NUL. In Latin-1 the byte 85 is a control character while E9 is a letter, so a
    // test for bytes above 127 alone could not tell them apart.
    const std::vector<Row> rows = {
        {"a negative score", RawRecord("neg", -5, date), false},
        {"the lowest score", RawRecord("low", INT_MIN, date), false},
        {"a NUL inside the name", RawRecord(std::string("Ann\0Lee", 7), 10, date), false},
        {"a name padded with NULs", RawRecord(std::string("Ann") + std::string(17, '\0'), 10, date), false},
        {"a line feed in the date", RawRecord("Bob", 10, "2026-01-01\n10:00:00"), false},
        {"a Latin-1 control byte", RawRecord("Ren\x85", 10, date), false},
        {"DEL", RawRecord("Del\x7F", 10, date), false},
        {"Latin-1 letters", RawRecord("Ren\xE9\xE9", 30, date), true},
        {"score 0 and an empty name", RawRecord("", 0, date), true},
        {"the largest score", RawRecord("max", INT_MAX, "BIG BANG TIME"), true},
    };
    std::vector<std::uint8_t> bytes;
    int plausible = 0;
    for (const Row& row : rows) {
        // A record of the wrong length would shift those behind it and make later failures
        // misleading, so the test stops here instead.
        ASSERT_EQ(row.record.size(), std::size_t(HighScoreRecordBytes)) << row.what;
        bytes.insert(bytes.end(), row.record.begin(), row.record.end());
        plausible += row.plausible;
    }
    // The table starts full of other entries. The defaults expected behind the third place must
    // therefore be written by DecodeHighScores itself.
    FillDescending();
    EXPECT_EQ(DecodeHighScores(bytes), plausible);
    int place = 0;
    for (const Row& row : rows) {
        if (!row.plausible) continue;
        SCOPED_TRACE(row.what);
        ++place;
        EXPECT_EQ(HighScoreTable.score[place], GetScoreOf(row.record));
    }
    EXPECT_EQ(HighScoreTable.name[1], "Ren\xE9\xE9");
    EXPECT_EQ(HighScoreTable.name[2], "");
    EXPECT_EQ(HighScoreTable.date[3], "BIG BANG TIME");
    for (int rest = plausible + 1; rest <= HighScorePlaces; ++rest) {
        EXPECT_EQ(HighScoreTable.name[rest], std::string(20, '-'));
        EXPECT_EQ(HighScoreTable.score[rest], 0);
    }
}

// The older of the two entries with 300 points stands first beforehand, so the sort has to swap
// them by date. The result is 900, the newer 300, the older 300, sixteen default zeros at places 4
// to 19, and -5 last.
TEST(HighScoreTable, SortPutsHigherScoresAndNewerEqualScoresFirst) {
    SetDefaultHighScores();
    HighScoreTable.name[5] = "old";
    HighScoreTable.score[5] = 300;
    HighScoreTable.date[5] = "2026-01-01 10:00:00";
    HighScoreTable.name[9] = "new";
    HighScoreTable.score[9] = 300;
    HighScoreTable.date[9] = "2026-12-15 17:00:00";
    HighScoreTable.name[20] = "top";
    HighScoreTable.score[20] = 900;
    HighScoreTable.name[3] = "below zero";
    HighScoreTable.score[3] = -5;
    SortHighScores();
    EXPECT_EQ(HighScoreTable.name[1], "top");
    EXPECT_EQ(HighScoreTable.name[2], "new");
    EXPECT_EQ(HighScoreTable.name[3], "old");
    EXPECT_EQ(HighScoreTable.score[4], 0);
    EXPECT_EQ(HighScoreTable.name[20], "below zero");
}

// With 19 full ties and one higher score at the bottom, the expected order is "20", "1", "2" up to
// "19". A sort that isn't stable could shuffle the ties and so reorder the player's table at a
// save.
TEST(HighScoreTable, EntriesEqualInScoreAndDateKeepTheirOrder) {
    for (int place = 1; place <= HighScorePlaces; ++place) {
        HighScoreTable.name[place] = std::to_string(place);
        HighScoreTable.score[place] = 10;
        HighScoreTable.date[place] = "same";
    }
    HighScoreTable.score[20] = 11;
    SortHighScores();
    EXPECT_EQ(HighScoreTable.name[1], "20");
    for (int place = 2; place <= HighScorePlaces; ++place)
        EXPECT_EQ(HighScoreTable.name[place], std::to_string(place - 1));
}

TEST(HighScoreTable, PlaceForAScore) {
    FillDescending(); // 2000, 1900, ... 100
    struct Row {
        const char* what;
        std::int32_t score;
        int place;
    };
    // The place is that of the first entry whose score is not above the new one, so a tie goes
    // ahead of the older entry: 1800 takes place 3, and 1750 takes place 4, where 1700 stands. A
    // result of 0 means that the score doesn't enter the table.
    for (const Row& row :
         {Row{"above all", 5000, 1}, Row{"equal to the first", 2000, 1}, Row{"equal to the third", 1800, 3},
          Row{"between", 1750, 4}, Row{"equal to the last", 100, 20}, Row{"above the last only", 101, 20},
          Row{"below all", 99, 0}, Row{"zero", 0, 0}, Row{"negative", -7, 0}}) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(HighScorePlaceFor(row.score), row.place);
    }
    SetDefaultHighScores();
    EXPECT_EQ(HighScorePlaceFor(1), 1);
    // Zero equals the scores of the default table, yet the rule for ties doesn't apply to it: a
    // game without points gets no place.
    EXPECT_EQ(HighScorePlaceFor(0), 0);
}

TEST(HighScoreTable, InsertionMovesTheRestDown) {
    // The first place, one in the middle and the last. The new entry takes over the score already
    // at its place, so the later sort has a tie to settle by date.
    for (int place : {1, 3, 20}) {
        SCOPED_TRACE(place);
        FillDescending();
        const HighScoreLists before = HighScoreTable;
        InsertHighScore(place, "me", before.score[place], "2026-12-15 17:00:00");
        EXPECT_EQ(HighScoreTable.name[place], "me");
        EXPECT_EQ(HighScoreTable.date[place], "2026-12-15 17:00:00");
        for (int p = 1; p < place; ++p) EXPECT_EQ(HighScoreTable.name[p], before.name[p]);
        // The loop runs to 21 because the entry pushed off the table stays readable in the spare
        // slot. For place 20 that is the one entry that moves.
        for (int p = place + 1; p <= 21; ++p) EXPECT_EQ(HighScoreTable.name[p], before.name[p - 1]);
        // The new entry stays above the equal older one once the table is sorted for saving.
        SortHighScores();
        EXPECT_EQ(HighScoreTable.name[place], "me");
        // After an insertion at place 20 the old holder is at index 21, outside the table, so
        // there is no lower neighbour to compare.
        if (place < HighScorePlaces) {
            EXPECT_EQ(HighScoreTable.name[place + 1], before.name[place]);
        }
    }
}

TEST(HighScoreTable, RowsHoldTheirFourColumns) {
    SetDefaultHighScores();
    HighScoreTable.name[1] = "Ann";
    HighScoreTable.score[1] = 1234;
    HighScoreTable.date[1] = "2026-12-15 17:08:59";
    EXPECT_EQ(HighScoreRowOf(1), (HighScoreRow{"1", "Ann", "1234", "2026-12-15 17:08:59"}));
    struct Row {
        const char* what;
        std::string name, date;
        std::string nameColumn, dateColumn;
    };
    // Text is cut at 20 characters for display too, since a table in memory may hold longer text
    // than the file can. Each control byte becomes one question mark, so the length stays the
    // same; of an escape sequence just the ESC is replaced.
    const std::vector<Row> rows = {
        {"empty name", "", "d", "", "d"},
        {"20 characters", std::string(20, 'n'), std::string(20, 'd'), std::string(20, 'n'),
         std::string(20, 'd')},
        {"cut at 20", std::string(25, 'n'), std::string(30, 'd'), std::string(20, 'n'), std::string(20, 'd')},
        {"control bytes", "a\tb\nc\r\x7f", "\x1b[2J", "a?b?c??", "?[2J"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HighScoreTable.name[20] = row.name;
        // The lowest score has the longest text, eleven characters with its sign, and place 20 has
        // a number of two digits, so the widest values of both columns are covered.
        HighScoreTable.score[20] = INT_MIN;
        HighScoreTable.date[20] = row.date;
        EXPECT_EQ(HighScoreRowOf(20), (HighScoreRow{"20", row.nameColumn, "-2147483648", row.dateColumn}));
    }
}

// Each test reads and writes in a folder of its own, never the game folder's "scores.dat".
class HighScoreDisk : public ::testing::Test {
  protected:
    // The file paths are globals, so they are turned to the new folder before a test touches the
    // disk. HarnessReset drops the message boxes recorded so far, which lets each test count its
    // own.
    void SetUp() override {
        HarnessBegin();
        HarnessReset();
        folder = FreshTestFolder("glimmer_scores_");
        HighScoreFile = (folder / "scores.dat").string();
        HighScoreDamagedCopy = (folder / "scores.dat.bad").string();
    }
    // The paths go back to their usual values before the folder is deleted, so that no later test
    // works with names inside a folder that is gone.
    void TearDown() override {
        HighScoreFile = "scores.dat";
        HighScoreDamagedCopy = "scores.dat.bad";
        std::filesystem::remove_all(folder);
    }
    // A set is returned because a directory is listed in no particular order.
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    std::filesystem::path folder;
};

TEST_F(HighScoreDisk, MissingFileGivesTheDefaultTableAndSavesIt) {
    // Other entries are put in first, so the defaults seen below must come from the load. A
    // missing file is the normal first start and brings up no message.
    FillDescending();
    LoadHighScores();
    EXPECT_TRUE(HarnessBoxes().empty());
    for (int place = 1; place <= HighScorePlaces; ++place) {
        EXPECT_EQ(HighScoreTable.name[place], std::string(20, '-'));
        EXPECT_EQ(HighScoreTable.score[place], 0);
        EXPECT_EQ(HighScoreTable.date[place], "BIG BANG TIME");
    }
    SaveHighScores();
    EXPECT_TRUE(HarnessBoxes().empty());
    EXPECT_EQ(ReadAll(HighScoreFile), EncodeHighScores());
    EXPECT_EQ(ReadAll(HighScoreFile).size(), 880u);
}

TEST_F(HighScoreDisk, SavedTableLoadsSorted) {
    FillDescending();
    // The new entry ties with "name3" at 1800 and has the later date, so it keeps place 3 through
    // the sort. "name20" falls off, and the comparison therefore covers the 20 places but not the
    // spare slot.
    InsertHighScore(3, "new", 1800, "2026-12-15 17:00:00");
    const HighScoreLists saved = HighScoreTable;
    SaveHighScores();
    SetDefaultHighScores();
    LoadHighScores();
    EXPECT_TRUE(HarnessBoxes().empty());
    for (int place = 1; place <= HighScorePlaces; ++place) {
        EXPECT_EQ(HighScoreTable.name[place], saved.name[place]);
        EXPECT_EQ(HighScoreTable.score[place], saved.score[place]);
        EXPECT_EQ(HighScoreTable.date[place], saved.date[place]);
    }
}

TEST_F(HighScoreDisk, ShortFileKeepsItsWholeRecordsAndACopy) {
    FillDescending();
    std::vector<std::uint8_t> damaged = EncodeHighScores();
    damaged.resize(100); // two whole records and a part of the third
    WriteAll(HighScoreFile, damaged);
    LoadHighScores();
    EXPECT_EQ(HighScoreTable.name[1], "name1");
    EXPECT_EQ(HighScoreTable.score[2], 1900);
    EXPECT_EQ(HighScoreTable.name[3], std::string(20, '-'));
    EXPECT_EQ(HighScoreTable.date[20], "BIG BANG TIME");
    // The copy holds the damaged file byte for byte, with the 12 bytes of the broken third record
    // that the table itself could not use.
    EXPECT_EQ(ReadAll(HighScoreDamagedCopy), damaged);
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(HarnessBoxes()[0].text.find("2 of its 20 records"), std::string::npos);
    EXPECT_NE(HarnessBoxes()[0].text.find("scores.dat.bad"), std::string::npos);

    // The save puts a whole table where the damaged file was. The copy must outlive it, as it is
    // then the last trace of the lost records.
    SaveHighScores();
    EXPECT_EQ(ReadAll(HighScoreFile).size(), 880u);
    EXPECT_EQ(ReadAll(HighScoreDamagedCopy), damaged);
}

TEST_F(HighScoreDisk, FailedSaveIsReportedAndLeavesNoTemporaryFile) {
    // The load comes before the folder is made. At this point the file is merely missing, so
    // saving stays allowed and the failure below is that of the save.
    LoadHighScores();
    EXPECT_TRUE(HarnessBoxes().empty());
    std::filesystem::create_directory(HighScoreFile); // a folder where the file should go cannot be replaced
    SaveHighScores();
    EXPECT_TRUE(HarnessBoxes().empty()) << "without a new score nothing is lost: no box";
    InsertHighScore(1, "new", 500, "2026-12-15 17:00:00");
    SaveHighScores();
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(HarnessBoxes()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(HighScoreFile));
    // The lock file stays in the folder after a save, even a failed one, so it belongs to the
    // expected entries.
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"scores.dat", "scores.dat.lock"})) << "no temporary file";
}

// Junk is not a table: every implausible record is replaced, every plausible one kept, the file kept as
// "scores.dat.bad" and the player told once; the save then writes a whole table and leaves the copy alone.
TEST_F(HighScoreDisk, JunkIsReportedKeptAsACopyAndItsPlausibleRecordsStay) {
    FillDescending();
    const std::vector<std::uint8_t> good = EncodeHighScores();
    std::vector<std::uint8_t> random(880);
    // The generator's sequence is fixed by the C++ standard, so this seed gives the same bytes on
    // each run and platform and the expected count of 0 stays true.
    std::mt19937 noise(13);
    for (std::uint8_t& byte : random) byte = static_cast<std::uint8_t>(noise());
    // Lines shorter than a field put a line feed into every name and date. (A text of long lines can pass in
    // places: printable bytes are all a record's text needs.)
    std::string text;
    for (int line = 1; text.size() < 880; ++line) text += "line " + std::to_string(line) + "\n";
    std::vector<std::uint8_t> negative = good;
    // Byte 2 * 44 + 23 = 111 is the highest byte of the score at place 3. Its 1800, hexadecimal
    // 00000708, becomes 80000708, which is negative as a signed number.
    negative[2 * HighScoreRecordBytes + 23] = 0x80; // place 3's score turns negative
    std::vector<std::uint8_t> nulName = good;
    nulName[HighScoreRecordBytes + 2] = 0; // "na\0e2"
    std::vector<std::uint8_t> huge = good;
    // The first 880 bytes are still the good table; the file is about three megabytes long. All
    // records are kept, but a size other than 880 is enough for a message and a copy.
    huge.resize(3u << 20, 'j');
    std::vector<std::uint8_t> oneMore = good;
    oneMore.push_back('\n');
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int kept;
    };
    const std::vector<Row> rows = {
        {"880 random bytes", random, 0},
        {"a text file", std::vector<std::uint8_t>(text.begin(), text.end()), 0},
        {"a negative score", negative, 19},
        {"NULs in a name", nulName, 19},
        {"a whole table followed by megabytes", huge, 20},
        {"a whole table and one byte more", oneMore, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HarnessReset();
        // The copy made for the previous row is removed, so that the comparison below can be met
        // by this row's copy alone.
        std::filesystem::remove(HighScoreDamagedCopy);
        WriteAll(HighScoreFile, row.bytes);
        LoadHighScores();
        ASSERT_EQ(HarnessBoxes().size(), 1u);
        // Every record kept: the message says so rather than that some start afresh.
        const std::string said = row.kept == HighScorePlaces ? "its 20 records were read"
                                                             : std::to_string(row.kept) + " of its 20 records";
        EXPECT_NE(HarnessBoxes()[0].text.find(said), std::string::npos) << HarnessBoxes()[0].text;
        // Compares two truths: the word "afresh" must be missing exactly when all 20 records were
        // kept.
        EXPECT_EQ(HarnessBoxes()[0].text.find("afresh") == std::string::npos, row.kept == HighScorePlaces)
            << HarnessBoxes()[0].text;
        EXPECT_NE(HarnessBoxes()[0].text.find("kept as"), std::string::npos);
        for (int place = 1; place <= HighScorePlaces; ++place) {
            EXPECT_GE(HighScoreTable.score[place], 0);
            // The cast matters where char is signed: a Latin-1 letter such as E9 would otherwise
            // be negative and fail the comparison with 32.
            for (const std::string* field : {&HighScoreTable.name[place], &HighScoreTable.date[place]})
                for (char c : *field) EXPECT_GE(static_cast<unsigned char>(c), 32);
        }
        // Default records are recognised by their name of 20 dashes. Where 19 records were kept,
        // exactly one default must fill the table up.
        int defaults = 0;
        for (int place = 1; place <= HighScorePlaces; ++place)
            defaults += HighScoreTable.name[place] == std::string(20, '-');
        EXPECT_EQ(defaults, HighScorePlaces - row.kept);
        EXPECT_EQ(ReadAll(HighScoreDamagedCopy), row.bytes);

        SaveHighScores();
        const std::vector<std::uint8_t> saved = ReadAll(HighScoreFile);
        ASSERT_EQ(saved.size(), 880u);
        EXPECT_EQ(DecodeHighScores(saved), HighScorePlaces) << "the saved table is whole and plausible";
        EXPECT_EQ(ReadAll(HighScoreDamagedCopy), row.bytes);
    }
}

// A table that exists but cannot be read is left exactly as it was: no copy, no save over it, one message.
TEST_F(HighScoreDisk, AnUnreadableTableIsLeftAsItWas) {
    for (const UnreadableFile& row : UnreadableFiles(std::vector<std::uint8_t>(880, 'p'))) {
        SCOPED_TRACE(row.what);
        // Root reads files whatever their permission bits say, so a row that isn't marked as
        // working for root would be readable after all and is left out.
        if (!row.asRoot && ::geteuid() == 0) continue;
        HarnessReset();
        // The previous row may have left something other than a plain file under this name, so the
        // folder is built anew.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        row.make(HighScoreFile);
        // symlink_status looks at the entry itself and doesn't follow a link. Type and permissions
        // taken now and after the save show whether the entry was replaced or altered.
        const auto statusBefore = std::filesystem::symlink_status(HighScoreFile);
        FillDescending();
        LoadHighScores();
        ASSERT_EQ(HarnessBoxes().size(), 1u);
        EXPECT_NE(HarnessBoxes()[0].text.find("could not be read"), std::string::npos);
        EXPECT_EQ(HighScoreTable.name[1], std::string(20, '-'));
        // With a new entry the save has something to lose, yet it must stay silent: the load has
        // already told the player about this table.
        InsertHighScore(1, "new", 500, "2026-12-15 17:00:00");
        SaveHighScores();
        EXPECT_EQ(HarnessBoxes().size(), 1u) << "said once";
        const auto statusAfter = std::filesystem::symlink_status(HighScoreFile);
        EXPECT_EQ(statusAfter.type(), statusBefore.type());
        EXPECT_EQ(statusAfter.permissions(), statusBefore.permissions());
        if (std::filesystem::is_regular_file(statusAfter)) {
            // Read permission is added so that the test can look at the contents. This has to come
            // after the permissions were compared above.
            std::filesystem::permissions(HighScoreFile, std::filesystem::perms::owner_read,
                                         std::filesystem::perm_options::add);
            EXPECT_EQ(ReadAll(HighScoreFile), std::vector<std::uint8_t>(880, 'p'));
        }
        // Exactly one entry, the table itself, may be in the folder. Not even a lock file is
        // allowed, so the save must give up before it takes the lock.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
            << "no copy and no temporary file";
    }
}

// "scores.dat" as a symbolic link is read through; the save replaces the link by a file of its own and
// never writes the link's target.
TEST_F(HighScoreDisk, ALinkNamedScoresDatIsReadThroughAndReplacedAtTheSave) {
    FillDescending();
    const std::vector<std::uint8_t> elsewhere = EncodeHighScores();
    const std::filesystem::path target = folder / "elsewhere.dat";
    WriteAll(target, elsewhere);
    std::filesystem::create_symlink(target, HighScoreFile);
    SetDefaultHighScores();
    LoadHighScores();
    EXPECT_TRUE(HarnessBoxes().empty());
    EXPECT_EQ(HighScoreTable.name[1], "name1");
    InsertHighScore(1, "new", 5000, "2026-12-15 17:00:00");
    SaveHighScores();
    EXPECT_FALSE(std::filesystem::is_symlink(HighScoreFile));
    EXPECT_EQ(ReadAll(HighScoreFile), EncodeHighScores());
    // A save that wrote through the link would have put the new entry into this file as well.
    EXPECT_EQ(ReadAll(target), elsewhere);
}

// Another copy of the game saves the same table while this run plays: the save merges this run's entries
// into what is on disk, an entry equal in name, score and date counting once.
TEST_F(HighScoreDisk, TheSaveMergesThisRunsEntriesIntoTheTableOnDisk) {
    struct Row {
        const char* what;
        std::vector<HighScoreEntry> outside; // put on disk by another copy after this run loaded the table
        std::vector<HighScoreEntry> ours;    // this run's entries
        std::vector<HighScoreEntry> expectedTop;
    };
    const HighScoreEntry a{"Ann", 5000, "2026-12-15 17:00:00"}, b{"Bob", 4000, "2026-12-15 17:01:00"},
        c{"Cid", 4500, "2026-12-15 17:02:00"};
    // Equal entries are matched one for one. If both sides hold one, the result has one; if this
    // run has two and the disk one, a single entry is added and the result has two.
    const std::vector<Row> rows = {
        {"another copy's entry and ours", {a}, {b}, {a, b}},
        {"ours above the other's", {b}, {a}, {a, b}},
        {"the same entry on both sides, once", {a}, {a}, {a, {"name1", 2000, DateOf(1)}}},
        {"our two equal entries, one already on disk", {a}, {a, a}, {a, a}},
        {"two outside, one of ours between", {a, b}, {c}, {a, c, b}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HarnessReset();
        FillDescending();
        WriteAll(HighScoreFile, EncodeHighScores());
        LoadHighScores();
        // The other copy: its own table with its entries, written over ours.
        const HighScoreLists loaded = HighScoreTable;
        // There is one table in memory, so the other copy's version is built in it, written to
        // disk, and then replaced by the state that this run had loaded.
        for (const HighScoreEntry& entry : row.outside)
            InsertHighScore(HighScorePlaceFor(entry.score), entry.name, entry.score, entry.date);
        WriteAll(HighScoreFile, EncodeHighScores());
        HighScoreTable = loaded;
        // InsertHighScore also built the other copy's table, so the list of added entries is
        // emptied here. Without this the save would count the outside entries as this run's own,
        // and the merge would not be tested.
        HighScoresAdded.clear();
        for (const HighScoreEntry& entry : row.ours)
            InsertHighScore(HighScorePlaceFor(entry.score), entry.name, entry.score, entry.date);
        SaveHighScores();
        EXPECT_TRUE(HarnessBoxes().empty());
        // The table is wiped and loaded again, so the checks concern what reached the disk and not
        // what the save left in memory.
        SetDefaultHighScores();
        LoadHighScores();
        for (std::size_t k = 0; k < row.expectedTop.size(); ++k) {
            const int place = int(k) + 1;
            EXPECT_EQ((HighScoreEntry{HighScoreTable.name[place], HighScoreTable.score[place],
                                      HighScoreTable.date[place]}),
                      row.expectedTop[k])
                << "place " << place;
        }
        // The new names have three letters and the old ones at least five, so the length tells
        // them apart. Two new entries push off two old ones and leave "name18" at place 20; the
        // entry held by both sides counts once and leaves "name19".
        const auto newEntries = std::count_if(row.expectedTop.begin(), row.expectedTop.end(),
                                              [](const HighScoreEntry& entry) { return entry.name.size() == 3; });
        EXPECT_EQ(HighScoreTable.name[HighScorePlaces], "name" + std::to_string(HighScorePlaces - newEntries))
            << "as many of the old entries pushed off as there are new ones";
    }
}

// A run that saves twice (the table after a game, then at exit) or a table replaced by hand while it runs.
TEST_F(HighScoreDisk, ASecondSaveAddsNothingTwiceAndKeepsWhatArrivedOnDisk) {
    FillDescending();
    WriteAll(HighScoreFile, EncodeHighScores());
    LoadHighScores();
    InsertHighScore(1, "mine", 9000, "2026-12-15 17:00:00");
    SaveHighScores();
    // The first save has already put the entry on disk. The second must find it there and not add
    // it again, or "mine" would also take place 2.
    SaveHighScores();
    SetDefaultHighScores();
    LoadHighScores();
    EXPECT_EQ(HighScoreTable.name[1], "mine");
    EXPECT_EQ(HighScoreTable.name[2], "name1") << "entered once";

    SetDefaultHighScores();
    InsertHighScore(1, "outside", 7000, "2026-12-15 18:00:00");
    WriteAll(HighScoreFile, EncodeHighScores());
    // With no added entries left, the save has nothing of its own to merge, and the table found on
    // disk must come through unchanged.
    HighScoresAdded.clear();
    SaveHighScores();
    EXPECT_EQ(HighScoreTable.name[1], "outside") << "the table shown is the merged one";
    EXPECT_EQ(ReadAll(HighScoreFile), EncodeHighScores());
}

// Another copy holding the lock (stopped in a debugger in the middle of its save) makes the save wait a
// bounded time, then say it could not save; the table on disk stays as it was.
TEST_F(HighScoreDisk, ALockHeldByAnotherCopyEndsTheSaveWithAMessage) {
    FillDescending();
    const std::vector<std::uint8_t> old = EncodeHighScores();
    WriteAll(HighScoreFile, old);
    LoadHighScores();
    // An flock lock belongs to the open file and not to the process. A descriptor opened
    // separately therefore blocks the save just as another running copy would. The file is created
    // here because no save has made it yet.
    const int other = ::open((HighScoreFile + ".lock").c_str(), O_RDONLY | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    InsertHighScore(1, "mine", 9000, "2026-12-15 17:00:00");
    SaveHighScores();
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(HarnessBoxes()[0].text.find("could not be saved"), std::string::npos) << HarnessBoxes()[0].text;
    EXPECT_NE(HarnessBoxes()[0].text.find("another copy of the game"), std::string::npos) << HarnessBoxes()[0].text;
    EXPECT_EQ(ReadAll(HighScoreFile), old);

    ::close(other); // the other copy goes on and lets go: the next save gets through with this run's entry
    // Clears the message of the failed save. The new entry isn't inserted again: it must have been
    // remembered through the failure for the second save to write it.
    HarnessReset();
    SaveHighScores();
    EXPECT_TRUE(HarnessBoxes().empty());
    SetDefaultHighScores();
    LoadHighScores();
    EXPECT_EQ(HighScoreTable.name[1], "mine");
}

// The player's table in a data folder of their own that does not exist yet, and a table from before beside
// the executable.
class PlayersTable : public HighScoreDisk {
  protected:
    // The base class goes first, as it makes the test folder and sets paths that are replaced
    // here. The player's folder is deliberately not created, so that a test can see who makes it;
    // the folder of the older table must exist for a file to be put into it.
    void SetUp() override {
        HighScoreDisk::SetUp();
        playersFolder = folder / "home" / ".local" / "share" / "glimmerflask";
        HighScoreFile = (playersFolder / "scores.dat").string();
        HighScoreDamagedCopy = (playersFolder / "scores.dat.bad").string();
        std::filesystem::create_directories(folder / "games");
        HighScoreImportFile = (folder / "games" / "scores.dat").string();
    }
    // The import path is a global as well and is cleared, so that tests of the plain table don't
    // pick up an older one.
    void TearDown() override {
        HighScoreImportFile.clear();
        HighScoreDisk::TearDown();
    }
    static std::string Text() { return HarnessBoxes().empty() ? std::string() : HarnessBoxes()[0].text; }
    std::filesystem::path playersFolder;
};

TEST_F(PlayersTable, ATableFromBeforeIsCarriedOverOnceAndNeverChanged) {
    FillDescending();
    const std::vector<std::uint8_t> before = EncodeHighScores();
    WriteAll(HighScoreImportFile, before);
    SetDefaultHighScores();
    LoadHighScores();
    EXPECT_TRUE(HarnessBoxes().empty());
    EXPECT_EQ(HighScoreTable.name[1], "name1");
    // A whole older table is taken into memory only. The folders come into being with the save,
    // which also writes the imported entries to the player's own file.
    EXPECT_FALSE(std::filesystem::exists(folder / "home")) << "reading makes no folder";
    InsertHighScore(1, "new", 5000, "2026-12-15 17:00:00");
    SaveHighScores();
    EXPECT_TRUE(HarnessBoxes().empty());
    EXPECT_EQ(ReadAll(HighScoreFile), EncodeHighScores());
    EXPECT_EQ(ReadAll(HighScoreImportFile), before);
    // Folders made by the save must be open to their owner alone. The mask 0777 removes the file
    // type from the mode and leaves the permission bits.
    for (const std::filesystem::path& made : {folder / "home", playersFolder.parent_path(), playersFolder}) {
        struct stat info {};
        ASSERT_EQ(::stat(made.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }

    // The next start reads the player's own table, even when the one from before has changed since.
    FillDescending();
    // The older table now has a higher score than the player's own. If the load still looked at
    // it, or merged the two, "changed" with 9000 would be at place 1.
    InsertHighScore(1, "changed", 9000, "2026-12-15 18:00:00");
    WriteAll(HighScoreImportFile, EncodeHighScores());
    SetDefaultHighScores();
    LoadHighScores();
    EXPECT_EQ(HighScoreTable.name[1], "new");
    EXPECT_EQ(HighScoreTable.score[1], 5000);
}

TEST_F(PlayersTable, ADamagedTableFromBeforeIsCopiedBesideThePlayersOwnAndLeftAsItWas) {
    FillDescending();
    std::vector<std::uint8_t> damaged = EncodeHighScores();
    damaged.resize(100);
    WriteAll(HighScoreImportFile, damaged);
    LoadHighScores();
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(Text().find("\"" + HighScoreImportFile + "\" is damaged: 2 of its 20 records"), std::string::npos)
        << Text();
    EXPECT_NE(Text().find("kept as \"" + HighScoreDamagedCopy + "\""), std::string::npos) << Text();
    // The copy is already there before any save, so the load had to create the player's folder for
    // it. Nothing is put beside the older table, whose folder may not be the player's to write in.
    EXPECT_EQ(ReadAll(HighScoreDamagedCopy), damaged);
    EXPECT_EQ(HighScoreTable.name[2], "name2");
    SaveHighScores();
    EXPECT_EQ(ReadAll(HighScoreFile).size(), 880u);
    EXPECT_EQ(ReadAll(HighScoreImportFile), damaged);
}

TEST_F(PlayersTable, AnUnreadableTableFromBeforeStillLetsThePlayersOwnBeSaved) {
    // A directory under the file's name can be opened by no one as a table, root included, so this
    // case needs no permission bits.
    std::filesystem::create_directory(HighScoreImportFile);
    LoadHighScores();
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(Text().find("could not be read"), std::string::npos) << Text();
    // An unreadable table of the player's own blocks the save to protect it. Here the save goes to
    // a different file, so the message must not announce that block and the save must work.
    EXPECT_EQ(Text().find("will not be saved"), std::string::npos) << Text();
    InsertHighScore(1, "new", 5000, "2026-12-15 17:00:00");
    SaveHighScores();
    EXPECT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_EQ(ReadAll(HighScoreFile), EncodeHighScores());
    EXPECT_TRUE(std::filesystem::is_directory(HighScoreImportFile));
}

TEST_F(PlayersTable, NoFolderForThePlayersTableIsSaidOnceAndNothingIsWritten) {
    // Both paths are emptied after the set-up, which stands for a player without a home folder.
    // The older table remains set and can still be read.
    HighScoreFile.clear();
    HighScoreDamagedCopy.clear();
    FillDescending();
    const std::vector<std::uint8_t> before = EncodeHighScores();
    WriteAll(HighScoreImportFile, before);
    SetDefaultHighScores();
    LoadHighScores();
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(Text().find("no folder to keep the high scores in"), std::string::npos) << Text();
    EXPECT_EQ(HighScoreTable.name[1], "name1") << "the table from before is still shown";
    InsertHighScore(1, "new", 5000, "2026-12-15 17:00:00");
    SaveHighScores();
    // The new entry is lost with this run, but the load has already said that there is nowhere to
    // keep scores, so the save adds no second message.
    EXPECT_EQ(HarnessBoxes().size(), 1u) << "said once";
    EXPECT_EQ(ReadAll(HighScoreImportFile), before);
    // The one entry is the "games" folder with the older table; a "home" folder beside it would
    // raise the count.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "nothing written beside the table from before";
}

// A player's folder that cannot be written keeps its table whole and the save says so, as any failed save.
TEST_F(PlayersTable, AnUnwritableFolderFailsTheSaveAndKeepsTheOldTable) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    FillDescending();
    const std::vector<std::uint8_t> old = EncodeHighScores();
    std::filesystem::create_directories(playersFolder);
    WriteAll(HighScoreFile, old);
    LoadHighScores();
    // Reading and entering the folder remain possible, but no file can be created or replaced in
    // it. This is done after the load, so that the save is the step that fails.
    std::filesystem::permissions(playersFolder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    InsertHighScore(1, "new", 5000, "2026-12-15 17:00:00");
    SaveHighScores();
    // The permissions are given back before the first assertion that can end the test, because
    // TearDown could not empty the folder without them.
    std::filesystem::permissions(playersFolder, std::filesystem::perms::owner_all);
    ASSERT_EQ(HarnessBoxes().size(), 1u);
    EXPECT_NE(Text().find("could not be saved"), std::string::npos) << Text();
    EXPECT_EQ(ReadAll(HighScoreFile), old);
}

} // namespace
