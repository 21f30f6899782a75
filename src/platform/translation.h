// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's language: the game's texts, which are the message ids, looked up in the catalogues compiled
// from po/ ("glimmerflask.mo"), which the game reads itself, so that no locale of the C library's has to be
// generated for a language to show. The English catalogue is built into the program as well. Every text is
// UTF-8. Depends on nothing of the game's.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The text of id in the player's language, in UTF-8; the built-in English where the player's catalogues lack
// it; id itself where no catalogue has it.
const char* Tr(const char* id);
std::string Tr(const std::string& id);
// Marks a text for the catalogues where it is written down (a table, a constant); it is translated by Tr
// where it is shown.
constexpr const char* TrMark(const char* id) { return id; }
// text with every "{name}" in it replaced by value: the catalogues' placeholders for what the code fills in.
std::string FillIn(std::string text, const std::string& name, const std::string& value);
// The text of id with every "{file}" of its translation replaced by file. Without the placeholder (an id no
// catalogue has) an id that ends in a blank, written to be followed by the file's name, gets it appended; any
// other stays as it is.
std::string TrFile(const char* id, const std::string& file);

// Latin-1 bytes (the names and dates of the score file, typed one byte a character) as the UTF-8 that every
// other text of the game is.
std::string Latin1ToUtf8(const std::string& text);
// The number of characters of a UTF-8 text (its bytes less the continuation bytes).
std::size_t Utf8Length(std::string_view text);

// A compiled catalogue's texts by message id. False, and nothing taken, for bytes that are not a whole,
// well-formed catalogue in UTF-8 (an offset or a length past the end, another codeset, texts that are not
// UTF-8).
using CatalogueTexts = std::unordered_map<std::string, std::string>;
bool ReadCatalogue(std::string_view bytes, CatalogueTexts& texts);

// The catalogue names tried for one language of the list, most precise first, as gettext tries them:
// "fr_FR@euro" gives "fr_FR@euro", "fr_FR", "fr@euro", "fr".
std::vector<std::string> CatalogueNamesFor(const std::string& language);

// The languages to look the texts up in, as gettext's LANGUAGE list, for the environment's values (null or
// empty when unset). The messages locale is the first set of LC_ALL, LC_MESSAGES and LANG; when it is "C",
// "POSIX", "C.<codeset>" or unset the player reads English, else LANGUAGE's list when set (gettext's own
// rule), else the locale's language. Every list ends in "en", so a language without a catalogue shows the
// proofread English rather than the bare ids.
std::string TranslationLanguages(const char* language, const char* lcAll, const char* lcMessages,
                                 const char* lang);

// Where the catalogues may lie for an executable in programFolder (ending in '/'), in the order tried:
// beside it ("locale/", the build folder), then the installed share/locale relative to it.
std::vector<std::string> LocaleFolderCandidates(const std::string& programFolder);

// Chooses the languages from the environment and reads their catalogues under localeFolder ("" for the
// system's own folder, /usr/share/locale/). Only the C library's own messages (a file's read error) follow its
// locale. Call before any other thread starts; calling it again starts afresh.
void RtStartTranslations(const std::string& localeFolder);
// The first candidate folder for the running executable that holds an English catalogue; "" when none does.
std::string RtFindLocaleFolder();
