// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 20-place high-score table, its file "scores.dat" and the screen that lists it. The file logic (encode,
// decode, sort, insert) needs no window; only the load, save and the screen reach the platform.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int HighScorePlaces = 20;
constexpr int HighScoreTextBytes = 20;   // name and date fields of a record
constexpr int HighScoreRecordBytes = 44; // name, 32-bit score, date
constexpr int HighScoreFileBytes = HighScorePlaces * HighScoreRecordBytes;

// Three parallel lists indexed by place; places 1..20 are the table, 21 takes the entry pushed off it.
// Kept for the whole run: filled by LoadHighScores at start-up, changed only by InsertHighScore.
struct HighScoreLists {
    std::array<std::string, 101> name{};
    std::array<std::int32_t, 101> score{};
    std::array<std::string, 101> date{};
};
inline HighScoreLists HighScoreTable{};

struct HighScoreEntry {
    std::string name;
    std::int32_t score = 0;
    std::string date;
    bool operator==(const HighScoreEntry&) const = default;
};
// The entries this run put into the table, as the file stores them: the save merges them into the table on
// disk, which another copy of the game may have saved since this one read it. Kept for the whole run:
// InsertHighScore adds to it, LoadHighScores and every save that succeeds empty it.
inline std::vector<HighScoreEntry> HighScoresAdded{};
// How long a save waits for another copy of the game to finish saving the same table before it gives up.
constexpr double HighScoreLockWaitSeconds = 2;
// The player's table and the copy of a damaged one beside it, set by start-up from the player's data folder;
// "" when there is no folder to keep them in: the table then lives for the run only, and the player is told.
inline std::string HighScoreFile = "scores.dat";
inline std::string HighScoreDamagedCopy = "scores.dat.bad";
// A table from before (runs in a build folder kept it beside the executable): read when HighScoreFile does not
// exist yet, so that the first save carries it over; never written, moved or removed. "": none.
inline std::string HighScoreImportFile;
// Set by LoadHighScores when the file is there but cannot be read, or there is none to keep: SaveHighScores
// then leaves it alone.
inline bool HighScoreFileLeftAlone = false;

void LoadHighScores();
// Under a lock beside the file: re-reads the table on disk, merges this run's new entries into it (an entry
// equal in name, score and date to one there is the same, never added twice), replaces the file atomically
// and shows the merged table from then on. A missing file takes this run's whole table.
void SaveHighScores();
void SortHighScores();
void InsertHighScore(int place, const std::string& name, std::int32_t score, const std::string& date);
// The first place 1..20 whose score is <= score, or 0 when the score is below 1 or below all 20.
int HighScorePlaceFor(std::int32_t score);
void ShowScoreTable(int place);

// Places 1..20 take the default entry: twenty hyphens, score 0, "BIG BANG TIME".
void SetDefaultHighScores();
// Places 1..20 as the 880 bytes of "scores.dat".
std::vector<std::uint8_t> EncodeHighScores();
// Reads the whole 44-byte records of bytes (at most 20) that are plausible (a score of at least 0, a name and
// a date of printable Latin-1 characters) into places 1, 2, ... and gives the places left over the default
// entry. Returns the number of records kept; the bytes are a whole table when it is 20 and they are 880.
int DecodeHighScores(const std::vector<std::uint8_t>& bytes);
// The table's row of place 1..20 as the screen shows it, one text per column: the name and the date cut at 20
// characters, their control bytes shown as '?'.
struct HighScoreRow {
    std::string place, name, score, date;
    bool operator==(const HighScoreRow&) const = default;
};
HighScoreRow HighScoreRowOf(int place);
