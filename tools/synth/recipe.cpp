// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe.h"

#include <cmath>
#include <fstream>
#include <sstream>

// A comment starts with '#' at the start of a word, so that sharps such as "F#3" stay notes.
static std::string StripComment(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) return text.substr(0, i);
    return text;
}

static std::string Trim(const std::string& text) {
    // The carriage return is in the set so that recipes with CRLF line endings parse the same.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<RecipeLine> ReadRecipe(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw RecipeError(path + ": cannot open the recipe");
    std::vector<RecipeLine> lines;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so errors name the line an editor shows.
        ++number;
        const std::string text = Trim(StripComment(raw));
        if (text.empty()) continue;
        RecipeLine line = {};
        line.file = path;
        line.number = number;
        std::istringstream words(text);
        words >> line.command;
        std::string word;
        while (words >> word) {
            // The first '=' splits the word, so "a=b=c" gives key "a" and value "b=c".
            const size_t equals = word.find('=');
            if (equals == std::string::npos) {
                line.words.push_back(word);
                continue;
            }
            const std::string key = word.substr(0, equals);
            // Rejects "=5" and "at=", so every stored setting has both a key and a value.
            if (key.empty() || equals + 1 == word.size()) FailAt(line, "malformed setting '" + word + "'");
            if (line.settings.count(key)) FailAt(line, "setting '" + key + "' given twice");
            line.settings[key] = word.substr(equals + 1);
        }
        lines.push_back(line);
    }
    // getline ends the loop on a read failure as well as at end of file; without this test a
    // partly read recipe would pass as whole.
    if (in.bad()) throw RecipeError(path + ": read error");
    // Render takes lines.front() without checking, so the result must hold at least one line.
    if (lines.empty()) throw RecipeError(path + ": the recipe is empty");
    return lines;
}

void FailAt(const RecipeLine& line, const std::string& message) {
    throw RecipeError(line.file + ":" + std::to_string(line.number) + ": " + message);
}

static double ParseNumber(const RecipeLine& line, const std::string& text) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // "12abc" fails because only two of its five characters are consumed; "inf" and "nan" convert
    // but are not finite.
    if (used != text.size() || !std::isfinite(value)) FailAt(line, "'" + text + "' is not a number");
    return value;
}

double Number(const RecipeLine& line, const std::string& key, double fallback) {
    const auto found = line.settings.find(key);
    if (found == line.settings.end()) return fallback;
    // The set is mutable, so reading through a const line can still record the key for
    // CheckAllUsed.
    line.used.insert(key);
    return ParseNumber(line, found->second);
}

std::vector<double> Numbers(const RecipeLine& line, const std::string& key, std::vector<double> fallback) {
    const auto found = line.settings.find(key);
    if (found == line.settings.end()) return fallback;
    line.used.insert(key);
    std::vector<double> values;
    std::istringstream items(found->second);
    std::string item;
    while (std::getline(items, item, ',')) values.push_back(ParseNumber(line, item));
    // Pick in the renderer indexes size() - 1, so a list must never come back empty.
    if (values.empty()) FailAt(line, "'" + key + "' has no values");
    return values;
}

std::string Text(const RecipeLine& line, const std::string& key, const std::string& fallback) {
    const auto found = line.settings.find(key);
    if (found == line.settings.end()) return fallback;
    line.used.insert(key);
    return found->second;
}

// The command is not part of words: for "length 2", index 0 is "2".
double WordNumber(const RecipeLine& line, size_t index) {
    if (index >= line.words.size()) FailAt(line, "'" + line.command + "' needs more values");
    return ParseNumber(line, line.words[index]);
}

// Call this after all of a command's readers have run, since a setting not yet read counts as
// unknown.
void CheckAllUsed(const RecipeLine& line) {
    for (const auto& [key, value] : line.settings)
        if (!line.used.count(key)) FailAt(line, "unknown setting '" + key + "' for '" + line.command + "'");
}

double NoteFrequency(const RecipeLine& line, const std::string& name) {
    // Semitones of the natural notes above C.
    static const std::map<char, int> Naturals = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                 {'G', 7}, {'A', 9}, {'B', 11}};
    constexpr int MidiOfC0 = 12;
    constexpr int MidiOfA4 = 69;
    constexpr double A4Hertz = 440.0;
    // Requiring two characters here makes the name[pos] read below valid.
    if (name.size() < 2 || !Naturals.count(name[0])) FailAt(line, "'" + name + "' is not a note");
    int semitone = Naturals.at(name[0]);
    size_t pos = 1;
    // Case tells a flat from a note: "Bb3" is B lowered by one semitone.
    if (name[pos] == '#' || name[pos] == 'b') {
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    // Exactly one octave digit must remain. The length is tested first, so "C#", with nothing
    // after its sharp, is rejected before its digit is looked at.
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '8')
        FailAt(line, "'" + name + "' is not a note");
    // Octaves start at C, and an accidental may cross that border: "Cb4" gives 12 + 48 - 1 = 59,
    // the same as "B3". "F#3" gives 12 + 36 + 6 = 54, 15 semitones below A4, or about 185 Hz.
    const int midi = MidiOfC0 + 12 * (name[pos] - '0') + semitone;
    return A4Hertz * std::pow(2.0, (midi - MidiOfA4) / 12.0);
}
