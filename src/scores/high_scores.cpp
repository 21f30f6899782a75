// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The high-score table in memory and its file: 20 records of 44 bytes, place 1 first, each a name of 20
// bytes, the score as a little-endian 32-bit signed integer and a date text of 20 bytes.
#include "scores/high_scores.h"

#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/translation.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace {

constexpr int ScoreOffset = HighScoreTextBytes;    // the score follows the name
constexpr int DateOffset = HighScoreTextBytes + 4; // the date follows the 4 score bytes
constexpr int LastTablePlace = 21;                 // an insertion pushes place 20 to here
const std::string DefaultName(HighScoreTextBytes, '-');
// Written into the file as it stands; only the table on screen shows it translated.
const std::string DefaultDate = TrMark("BIG BANG TIME");
constexpr std::uint8_t FirstPrintable = 32;        // the space
constexpr std::uint8_t LastAsciiPrintable = 126;   // '~'; 127 is DEL
constexpr std::uint8_t FirstLatin1Printable = 160; // 128-159 are Latin-1's control characters

std::string TrimSpaces(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Left-aligned in a field of the given width: padded with spaces or cut.
std::string FitLeft(const std::string& text, std::size_t width) {
    std::string fitted = text.substr(0, width);
    fitted.resize(width, ' ');
    return fitted;
}

// A text as shown, in UTF-8, cut at width characters, never inside one.
std::string CutShown(const std::string& text, std::size_t width) {
    std::size_t end = 0, characters = 0;
    for (; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && characters++ == width) break;
    return text.substr(0, end);
}

void PutText20(std::vector<std::uint8_t>& bytes, std::size_t at, const std::string& text) {
    const std::string field = FitLeft(TrimSpaces(text), HighScoreTextBytes);
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::string GetText20(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    return TrimSpaces(std::string(first, first + HighScoreTextBytes));
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(bits >> (8 * k));
}

std::int32_t GetInt32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= std::uint32_t(bytes[at + k]) << (8 * k);
    return static_cast<std::int32_t>(bits);
}

void SetDefaultEntry(int place) {
    HighScoreTable.name[place] = DefaultName;
    HighScoreTable.score[place] = 0;
    HighScoreTable.date[place] = DefaultDate;
}

// Control bytes would break the fixed columns of the table (a tab or line feed moves the text after it).
std::string Printable(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '?';
    }
    return text;
}

// The bytes a name can be typed with (and every date the game writes is made of): printable Latin-1.
bool IsTextByte(std::uint8_t byte) {
    return (byte >= FirstPrintable && byte <= LastAsciiPrintable) || byte >= FirstLatin1Printable;
}

// A record the game could have written: a score of at least 0 (no game scores less) and a name and a date of
// printable characters. Random bytes or a text file almost never pass.
bool IsPlausibleRecord(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const auto textOk = [&](std::size_t field) {
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(field);
        return std::all_of(first, first + HighScoreTextBytes, IsTextByte);
    };
    return GetInt32(bytes, at + ScoreOffset) >= 0 && textOk(at) && textOk(at + DateOffset);
}

} // namespace

void SetDefaultHighScores() {
    for (int place = 1; place <= HighScorePlaces; ++place) SetDefaultEntry(place);
}

std::vector<std::uint8_t> EncodeHighScores() {
    std::vector<std::uint8_t> bytes(HighScoreFileBytes, ' ');
    for (int place = 1; place <= HighScorePlaces; ++place) {
        const std::size_t record = std::size_t(place - 1) * HighScoreRecordBytes;
        PutText20(bytes, record, HighScoreTable.name[place]);
        PutInt32(bytes, record + ScoreOffset, HighScoreTable.score[place]);
        PutText20(bytes, record + DateOffset, HighScoreTable.date[place]);
    }
    return bytes;
}

int DecodeHighScores(const std::vector<std::uint8_t>& bytes) {
    const int whole =
        static_cast<int>(std::min<std::size_t>(bytes.size() / HighScoreRecordBytes, HighScorePlaces));
    int kept = 0;
    for (int record = 0; record < whole; ++record) {
        const std::size_t at = std::size_t(record) * HighScoreRecordBytes;
        if (!IsPlausibleRecord(bytes, at)) continue;
        ++kept;
        HighScoreTable.name[kept] = GetText20(bytes, at);
        HighScoreTable.score[kept] = GetInt32(bytes, at + ScoreOffset);
        HighScoreTable.date[kept] = GetText20(bytes, at + DateOffset);
    }
    for (int place = kept + 1; place <= HighScorePlaces; ++place) SetDefaultEntry(place);
    return kept;
}

namespace {

// Highest score first; of two equal scores the greater date text first, so that with the runtime's
// year-first dates the newer entry stays above the older one. Entries equal in both keep their order: an
// insertion sort of the table's few entries (GCC 12's std::stable_sort draws a deprecation warning from
// clang 19 and later).
void SortEntries(std::vector<HighScoreEntry>& entries) {
    const auto before = [](const HighScoreEntry& a, const HighScoreEntry& b) {
        return a.score != b.score ? a.score > b.score : a.date > b.date;
    };
    for (std::size_t i = 1; i < entries.size(); ++i)
        for (std::size_t j = i; j > 0 && before(entries[j], entries[j - 1]); --j)
            std::swap(entries[j], entries[j - 1]);
}

std::vector<HighScoreEntry> TakeTableEntries() {
    std::vector<HighScoreEntry> entries;
    for (int place = 1; place <= HighScorePlaces; ++place) {
        entries.push_back({std::move(HighScoreTable.name[place]), HighScoreTable.score[place],
                           std::move(HighScoreTable.date[place])});
    }
    return entries;
}

// The first 20 of entries, sorted, become the table.
void PutTableEntries(std::vector<HighScoreEntry> entries) {
    SortEntries(entries);
    for (int place = 1; place <= HighScorePlaces; ++place) {
        HighScoreEntry& entry = entries[place - 1];
        HighScoreTable.name[place] = std::move(entry.name);
        HighScoreTable.score[place] = entry.score;
        HighScoreTable.date[place] = std::move(entry.date);
    }
}

// A text as the file gives it back: cut to its field, spaces around it dropped.
std::string AsStored(const std::string& text) {
    return TrimSpaces(FitLeft(TrimSpaces(text), HighScoreTextBytes));
}

} // namespace

void SortHighScores() { PutTableEntries(TakeTableEntries()); }

int HighScorePlaceFor(std::int32_t score) {
    if (score < 1) return 0;
    for (int place = 1; place <= HighScorePlaces; ++place) {
        if (HighScoreTable.score[place] <= score) return place;
    }
    return 0;
}

void InsertHighScore(int place, const std::string& name, std::int32_t score, const std::string& date) {
    if (place < 1 || place > HighScorePlaces) return;
    for (int below = LastTablePlace; below > place; --below) {
        HighScoreTable.name[below] = HighScoreTable.name[below - 1];
        HighScoreTable.score[below] = HighScoreTable.score[below - 1];
        HighScoreTable.date[below] = HighScoreTable.date[below - 1];
    }
    HighScoreTable.name[place] = name;
    HighScoreTable.score[place] = score;
    HighScoreTable.date[place] = date;
    HighScoresAdded.push_back({AsStored(name), score, AsStored(date)});
}

// The names and dates of the file are Latin-1 (what a name is typed with), shown in UTF-8; the translated
// default date is UTF-8 already, as every translation is.
static std::string ShownDate(const std::string& date) {
    if (date == DefaultDate) return CutShown(Tr(DefaultDate), HighScoreTextBytes);
    return Latin1ToUtf8(Printable(date.substr(0, HighScoreTextBytes)));
}

HighScoreRow HighScoreRowOf(int place) {
    return {std::to_string(place), Latin1ToUtf8(Printable(HighScoreTable.name[place].substr(0, HighScoreTextBytes))),
            std::to_string(HighScoreTable.score[place]), ShownDate(HighScoreTable.date[place])};
}

// A missing file gives the default table silently, or the table from before when there is one. A file that
// cannot be read is never replaced: the run goes on with the default table and leaves it alone. A file that is
// not 880 bytes of plausible records keeps its plausible records, and a copy of it is kept beside the player's
// table before the save at exit replaces that.
void LoadHighScores() {
    HighScoresAdded.clear();
    HighScoreFileLeftAlone = HighScoreFile.empty();
    if (HighScoreFileLeftAlone) {
        RtMessageBox(BoxExclamation, Tr("High scores"),
                     Tr("There is no folder to keep the high scores in (neither XDG_DATA_HOME nor HOME names one), "
                        "so this run's new scores will not be saved."));
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    // One byte past a table tells a longer file from a whole one without reading a large file whole.
    const std::size_t limit = HighScoreFileBytes + 1;
    std::string source = HighScoreFile;
    RtFileRead read = RtReadFile(source, limit, bytes, &why);
    if (read == RtFileRead::Missing && !HighScoreImportFile.empty()) {
        source = HighScoreImportFile;
        read = RtReadFile(source, limit, bytes, &why);
    }
    const int kept = DecodeHighScores(bytes);
    SortHighScores();
    if (read == RtFileRead::Missing) return;
    if (read == RtFileRead::Unreadable) {
        const bool players = source == HighScoreFile;
        if (players) HighScoreFileLeftAlone = true;
        const std::string text =
            players ? TrFile("\"{file}\" could not be read ({why}). The game goes on with the default table and "
                             "leaves the file as it is, so this run's new scores will not be saved.",
                             source)
                    : TrFile("\"{file}\" could not be read ({why}). The game goes on with the default table and "
                             "leaves the file as it is.",
                             source);
        RtMessageBox(BoxExclamation, Tr("High scores"), FillIn(text, "why", why));
        return;
    }
    if (kept == HighScorePlaces && bytes.size() == std::size_t(HighScoreFileBytes)) return;
    const bool copied = !HighScoreDamagedCopy.empty() && RtMakeFolderFor(HighScoreDamagedCopy) &&
                        RtCopyFile(source, HighScoreDamagedCopy);
    // A whole table with more after it keeps every record: only the bytes past it are left out.
    const std::string damaged =
        kept == HighScorePlaces
            ? TrFile("\"{file}\" is longer than a table: its {places} records were read, the bytes after them "
                     "are left out.",
                     source)
            : TrFile("\"{file}\" is damaged: {kept} of its {places} records could be read, the others start "
                     "afresh.",
                     source);
    const std::string copy = copied ? TrFile("The damaged file was kept as \"{file}\".", HighScoreDamagedCopy)
                                    : Tr("A copy of the damaged file could not be made.");
    RtMessageBox(BoxExclamation, Tr("High scores"),
                 FillIn(FillIn(damaged, "kept", std::to_string(kept)), "places", std::to_string(HighScorePlaces)) +
                     "\n" + copy);
}

namespace {

// The table on disk with this run's new entries merged in: each new entry that the table already holds (the
// run's own earlier save, or the same entry twice) is matched once and not added again.
void MergeIntoTableOnDisk(const std::vector<std::uint8_t>& onDisk) {
    DecodeHighScores(onDisk);
    std::vector<HighScoreEntry> merged = TakeTableEntries();
    std::vector<bool> matched(merged.size(), false);
    const std::size_t diskEntries = merged.size();
    for (const HighScoreEntry& added : HighScoresAdded) {
        std::size_t k = 0;
        while (k < diskEntries && (matched[k] || !(merged[k] == added))) ++k;
        if (k < diskEntries)
            matched[k] = true;
        else
            merged.push_back(added);
    }
    PutTableEntries(std::move(merged));
}

// Under the lock: re-read, merge, replace. False with why set when the table on disk cannot be read or the
// new one cannot be written (the old file then stays as it was).
bool MergeAndWrite(std::string& why) {
    std::vector<std::uint8_t> onDisk;
    const RtFileRead read = RtReadFile(HighScoreFile, HighScoreFileBytes, onDisk, &why);
    if (read == RtFileRead::Unreadable) return false;
    if (read == RtFileRead::Read) MergeIntoTableOnDisk(onDisk);
    return RtWriteFileAtomic(HighScoreFile, EncodeHighScores(), &why);
}

} // namespace

void SaveHighScores() {
    SortHighScores();
    if (HighScoreFileLeftAlone) return;
    std::string why = Tr("its folder cannot be made");
    int lock = -1;
    const bool saved = RtMakeFolderFor(HighScoreFile) &&
                       (lock = RtLockBeside(HighScoreFile, HighScoreLockWaitSeconds, &why)) >= 0 &&
                       MergeAndWrite(why);
    RtUnlock(lock);
    if (saved) {
        HighScoresAdded.clear();
        return;
    }
    const std::string text = TrFile("The high scores could not be saved in \"{file}\" ({why}); this run's new "
                                    "scores are lost.",
                                    HighScoreFile);
    // Without a new score nothing is lost: a line on stderr, no box for the player to close.
    if (HighScoresAdded.empty()) {
        std::fprintf(stderr, "glimmerflask: %s\n", Latin1ToUtf8(FillIn(text, "why", why)).c_str());
        return;
    }
    RtMessageBox(BoxExclamation, Tr("High scores"), FillIn(text, "why", why));
}
