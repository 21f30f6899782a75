// The high-score table in memory and its file: 20 records of 44 bytes, place 1 first, each a name of 20
// bytes, the score as a little-endian 32-bit signed integer and a date text of 20 bytes.
#include "scores/high_scores.h"

#include "platform/runtime.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

constexpr int ScoreOffset = HighScoreTextBytes;    // the score follows the name
constexpr int DateOffset = HighScoreTextBytes + 4; // the date follows the 4 score bytes
constexpr int LastTablePlace = 21;                 // an insertion pushes place 20 to here
const std::string DefaultName(HighScoreTextBytes, '-');
const std::string DefaultDate = "BIG BANG TIME";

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

std::string FitRight(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text.substr(0, width);
    return std::string(width - text.size(), ' ') + text;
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
    for (int place = 1; place <= whole; ++place) {
        const std::size_t record = std::size_t(place - 1) * HighScoreRecordBytes;
        HighScoreTable.name[place] = GetText20(bytes, record);
        HighScoreTable.score[place] = GetInt32(bytes, record + ScoreOffset);
        HighScoreTable.date[place] = GetText20(bytes, record + DateOffset);
    }
    for (int place = whole + 1; place <= HighScorePlaces; ++place) SetDefaultEntry(place);
    return whole;
}

// Highest score first; of two equal scores the greater date text first, so that with the runtime's
// year-first dates the newer entry stays above the older one. Entries equal in both keep their order.
void SortHighScores() {
    struct Entry {
        std::string name;
        std::int32_t score = 0;
        std::string date;
    };
    std::array<Entry, HighScorePlaces> entries{};
    for (int place = 1; place <= HighScorePlaces; ++place) {
        entries[place - 1] = {std::move(HighScoreTable.name[place]), HighScoreTable.score[place],
                              std::move(HighScoreTable.date[place])};
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.date > b.date;
    });
    for (int place = 1; place <= HighScorePlaces; ++place) {
        Entry& entry = entries[place - 1];
        HighScoreTable.name[place] = std::move(entry.name);
        HighScoreTable.score[place] = entry.score;
        HighScoreTable.date[place] = std::move(entry.date);
    }
}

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
}

std::string HighScoreLine(int place) {
    constexpr std::size_t PlaceWidth = 2, ScoreWidth = 20;
    return FitRight(std::to_string(place), PlaceWidth) + " - " +
           FitLeft(Printable(HighScoreTable.name[place]), HighScoreTextBytes) + " " +
           FitRight(std::to_string(HighScoreTable.score[place]), ScoreWidth) + " " +
           FitLeft(Printable(HighScoreTable.date[place]), HighScoreTextBytes);
}

// A missing file gives the default table silently. A file that is not 880 readable bytes keeps its whole
// records, and a copy of it is kept beside it before the save at exit replaces it.
void LoadHighScores() {
    if (!RtFileExists(HighScoreFile)) {
        SetDefaultHighScores();
        SortHighScores();
        return;
    }
    std::vector<std::uint8_t> bytes;
    const bool readable = RtReadFile(HighScoreFile, bytes);
    if (!readable) bytes.clear();
    const int whole = DecodeHighScores(bytes);
    if (!readable || bytes.size() != std::size_t(HighScoreFileBytes)) {
        const bool kept = RtCopyFile(HighScoreFile, HighScoreDamagedCopy);
        RtMessageBox(BoxExclamation, "High scores",
                     "\"" + HighScoreFile + "\" is damaged: " + std::to_string(whole) + " of its " +
                         std::to_string(HighScorePlaces) +
                         " records could be read, the others start afresh.\n" +
                         (kept ? "The damaged file was kept as \"" + HighScoreDamagedCopy + "\"."
                               : "A copy of the damaged file could not be made."));
    }
    SortHighScores();
}

void SaveHighScores() {
    SortHighScores();
    if (!RtWriteFileAtomic(HighScoreFile, EncodeHighScores())) {
        RtMessageBox(BoxExclamation, "High scores",
                     "The high scores could not be saved in \"" + HighScoreFile +
                         "\"; this run's new scores are lost.");
    }
}
