// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the text recipes in assets/sounds and assets/music: one command per line, then positional words
// and key=value settings. Depends on nothing but the standard library.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A mistake in a recipe, with the place it was found ("file:line: what").
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RecipeLine {
    std::string file;
    int number = 0;
    std::string command;
    std::vector<std::string> words;
    std::map<std::string, std::string> settings;
    mutable std::set<std::string> used; // settings read so far, so that misspelt ones are reported
};

// Reads every command line of a recipe; throws RecipeError when the file is missing or a line is malformed.
std::vector<RecipeLine> ReadRecipe(const std::string& path);

[[noreturn]] void FailAt(const RecipeLine& line, const std::string& message);

double Number(const RecipeLine& line, const std::string& key, double fallback);
std::vector<double> Numbers(const RecipeLine& line, const std::string& key, std::vector<double> fallback);
std::string Text(const RecipeLine& line, const std::string& key, const std::string& fallback);
double WordNumber(const RecipeLine& line, size_t index);
// Throws when the line holds a setting that no reader asked for.
void CheckAllUsed(const RecipeLine& line);

// "A4" -> 440 Hz; sharps with '#', flats with 'b'; throws on anything else.
double NoteFrequency(const RecipeLine& line, const std::string& name);
