// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// gettext behind the game's one translation call. Only the messages category of the locale is set, so numbers
// and dates keep the C locale's form whatever the player's language.
#include "platform/translation.h"

#include <SDL.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <libintl.h>

namespace {

constexpr const char* Domain = "glimmerflask";
constexpr const char* GameCodeset = "ISO-8859-1"; // the game's texts are Latin-1
constexpr const char* FallbackLanguage = "en";
constexpr const char* FileName = "file";
constexpr const char* FilePlaceholder = "{file}";

bool Set(const char* value) { return value && *value; }

// "C", "POSIX" and "C.UTF-8" name no language: gettext shows the ids there.
bool NamesNoLanguage(const std::string& locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// "fr_FR.UTF-8@euro" -> "fr_FR@euro": the codeset is ours to choose, not the catalogue's to match.
std::string WithoutCodeset(const std::string& locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string::npos) return locale;
    const std::size_t at = locale.find('@', dot);
    return locale.substr(0, dot) + (at == std::string::npos ? "" : locale.substr(at));
}

// gettext ignores LANGUAGE under the "C" locale, so the messages category needs a locale that names a
// language or at least is not "C": the player's own when it is installed, else C.UTF-8, which Debian
// always has.
void SetMessagesLocale() {
    const char* chosen = std::setlocale(LC_MESSAGES, "");
    if (!chosen || NamesNoLanguage(chosen)) std::setlocale(LC_MESSAGES, "C.UTF-8");
}

} // namespace

const char* Tr(const char* id) {
    if (!id || !*id) return id ? id : "";
    return dgettext(Domain, id);
}

std::string Tr(const std::string& id) { return Tr(id.c_str()); }

std::string FillIn(std::string text, const std::string& name, const std::string& value) {
    const std::string placeholder = "{" + name + "}";
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

std::string TrFile(const char* id, const std::string& file) {
    const std::string text = Tr(id);
    if (text.find(FilePlaceholder) != std::string::npos) return FillIn(text, FileName, file);
    return text.ends_with(' ') ? text + file : text;
}

std::string TranslationLanguages(const char* language, const char* lcAll, const char* lcMessages,
                                  const char* lang) {
    const char* locale = Set(lcAll) ? lcAll : Set(lcMessages) ? lcMessages : Set(lang) ? lang : "";
    if (NamesNoLanguage(locale)) return FallbackLanguage;
    const std::string wanted = Set(language) ? language : WithoutCodeset(locale);
    return wanted + ":" + FallbackLanguage;
}

std::vector<std::string> LocaleFolderCandidates(const std::string& programFolder) {
    return {programFolder + "locale/", programFolder + "../share/locale/"};
}

std::string Latin1ToUtf8(const std::string& text) {
    std::string utf8;
    for (const unsigned char c : text) {
        constexpr unsigned char FirstTwoByte = 0x80;
        if (c < FirstTwoByte) {
            utf8.push_back(char(c));
        } else {
            utf8.push_back(char(0xC0 | (c >> 6)));
            utf8.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

void RtStartTranslations(const std::string& localeFolder) {
    const std::string languages = TranslationLanguages(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                                       std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    ::setenv("LANGUAGE", languages.c_str(), 1);
    SetMessagesLocale();
    // Made absolute now: gettext reads the folder only when a text is first looked up, after the game has
    // changed its current folder.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(localeFolder, error);
    if (!localeFolder.empty() && !error) bindtextdomain(Domain, folder.c_str());
    bind_textdomain_codeset(Domain, GameCodeset);
    // The C library's own messages (a file's read error) join the game's texts in the same codeset.
    bind_textdomain_codeset("libc", GameCodeset);
    // Choosing the domain again makes gettext forget the translations it found under the former languages.
    textdomain(Domain);
}

std::string RtFindLocaleFolder() {
    char* base = SDL_GetBasePath();
    const std::string programFolder = base ? base : "";
    SDL_free(base);
    if (programFolder.empty()) return "";
    for (const std::string& folder : LocaleFolderCandidates(programFolder)) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder + "en/LC_MESSAGES/" + Domain + ".mo", error)) return folder;
    }
    return "";
}
