// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the reader of "scores.dat": any bytes give a table of plausible entries (scores of at
// least 0, printable names and dates) that saves as 880 bytes, reads back to the same table, and shows each
// name as the UTF-8 of its Latin-1 and each date in at most 20 characters.
#include "platform/translation.h"
#include "scores/high_scores.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool IsTrimmedField(const std::string& text) {
    return text.size() <= std::size_t(HighScoreTextBytes) &&
           (text.empty() || (text.front() != ' ' && text.back() != ' '));
}

bool IsPrintable(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || (byte >= 127 && byte < 160)) return false;
    }
    return true;
}

bool HasNoControlCharacter(const std::string& utf8) {
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) < 32) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const int kept = DecodeHighScores(bytes);
    Require(kept >= 0 && kept <= HighScorePlaces && kept <= int(size / HighScoreRecordBytes));
    SortHighScores();
    for (int place = 1; place <= HighScorePlaces; ++place) {
        Require(IsTrimmedField(HighScoreTable.name[place]) && IsTrimmedField(HighScoreTable.date[place]));
        Require(IsPrintable(HighScoreTable.name[place]) && IsPrintable(HighScoreTable.date[place]));
        Require(HighScoreTable.score[place] >= 0);
        Require(place == 1 || HighScoreTable.score[place - 1] >= HighScoreTable.score[place]);
        const HighScoreRow row = HighScoreRowOf(place);
        Require(row.name == Latin1ToUtf8(HighScoreTable.name[place]));
        Require(Utf8Length(row.date) <= std::size_t(HighScoreTextBytes) && HasNoControlCharacter(row.date));
    }
    const std::vector<std::uint8_t> saved = EncodeHighScores();
    Require(saved.size() == std::size_t(HighScoreFileBytes));
    Require(DecodeHighScores(saved) == HighScorePlaces);
    Require(EncodeHighScores() == saved);
    return 0;
}
