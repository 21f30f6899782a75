// The 20-place high-score table, its file "scores.dat" and the screen that lists it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int HighScorePlaces = 20;

// Three parallel lists indexed by place; places 1..20 are the table, 21 takes the entry pushed off it.
struct HighScoreLists {
    std::array<std::string, 101> name{};
    std::array<std::int32_t, 101> score{};
    std::array<std::string, 101> date{};
};
inline HighScoreLists HighScoreTable{};
inline std::string HighScoreFile = "scores.dat";

void LoadHighScores();
void SaveHighScores();
void SortHighScores();
void InsertHighScore(int place, const std::string& name, std::int32_t score, const std::string& date);
// The first place 1..20 whose score is <= score, or 0 when the score is below 1 or below all 20.
int HighScorePlaceFor(std::int32_t score);
void ShowScoreTable(int place);
