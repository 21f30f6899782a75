// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one translation call over catalogues it reads itself. The C library's gettext shows the message
// ids under C, POSIX and, since glibc 2.39, C.UTF-8 too, and only in languages whose locale is generated:
// a player with no locale, or one not generated, read the ids (the Windows texts). Reading the compiled
// catalogues here makes the choice of language depend on the environment's variables alone.
#include "platform/translation.h"

#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libintl.h>

// The English catalogue compiled from po/en.po, built into the program (po/CMakeLists.txt).
extern const unsigned char BuiltInEnglishCatalogue[];
extern const std::size_t BuiltInEnglishCatalogueSize;

namespace {

constexpr const char* Domain = "glimmerflask";
constexpr const char* FallbackLanguage = "en";
constexpr const char* SystemLocaleFolder = "/usr/share/locale/";
constexpr const char* FileName = "file";
constexpr const char* FilePlaceholder = "{file}";
constexpr std::uintmax_t LargestCatalogue = 16u << 20; // a hundred times the game's; anything larger is not one

// The player's catalogues in the order of the languages, the built-in English last: chosen anew by each
// RtStartTranslations, which keeps the ones before among the retired, because Tr hands out pointers into
// them that hold for the whole run.
std::vector<CatalogueTexts> Catalogues, RetiredCatalogues;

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

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = text[i];
        const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                         : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) return false;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const unsigned char next = text[i + std::size_t(k)];
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        constexpr std::uint32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += std::size_t(length);
    }
    return true;
}

// A compiled catalogue: a magic number that also tells the byte order, a revision, the number of texts, the
// offsets of the tables of ids and of translations, each entry a length and an offset of a text.
struct CatalogueReader {
    std::string_view bytes;
    bool swapped = false;

    bool Word(std::size_t at, std::uint32_t& value) const {
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        const auto byte = [&](std::size_t k) { return std::uint32_t(static_cast<unsigned char>(bytes[at + k])); };
        value = swapped ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                        : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
        return true;
    }
    // Entry index of the table at tableAt: its text, which must end in a NUL byte inside the file.
    bool EntryText(std::uint32_t tableAt, std::uint32_t index, std::string_view& text) const {
        constexpr std::size_t EntryBytes = 8;
        std::uint32_t length = 0, offset = 0;
        const std::size_t entry = std::size_t(tableAt) + index * EntryBytes;
        if (!Word(entry, length) || !Word(entry + 4, offset)) return false;
        if (offset >= bytes.size() || bytes.size() - offset <= length || bytes[offset + length] != '\0')
            return false;
        text = bytes.substr(offset, length);
        return true;
    }
};

// The catalogue's header (the translation of the empty id) names its codeset: UTF-8 (or plain ASCII).
bool HeaderSaysUtf8(std::string_view header) {
    const std::size_t at = header.find("charset=");
    if (at == std::string_view::npos) return true; // msgfmt writes none for a header-less catalogue of ASCII
    const std::string_view charset = header.substr(at + 8, header.find_first_of(" \n;", at) - at - 8);
    return charset == "UTF-8" || charset == "utf-8" || charset == "ASCII";
}

// The catalogue named name under folder, when there is a readable one; empty otherwise.
CatalogueTexts LoadCatalogue(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path file = folder / name / "LC_MESSAGES" / (std::string(Domain) + ".mo");
    CatalogueTexts texts;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > LargestCatalogue) return texts;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || !ReadCatalogue(bytes, texts)) texts.clear();
    return texts;
}

CatalogueTexts BuiltInEnglish() {
    CatalogueTexts texts;
    ReadCatalogue({reinterpret_cast<const char*>(BuiltInEnglishCatalogue), BuiltInEnglishCatalogueSize}, texts);
    return texts;
}

// The C library's own messages (a file's read error) in the player's language where its locale is there,
// in the same UTF-8 as the game's; in English where it is not (a locale that cannot be set leaves the one
// before in place).
void SetLibraryMessagesLocale() {
    if (!std::setlocale(LC_MESSAGES, "")) std::setlocale(LC_MESSAGES, "C");
    bind_textdomain_codeset("libc", "UTF-8");
}

} // namespace

const char* Tr(const char* id) {
    if (!id || !*id) return id ? id : "";
    for (const CatalogueTexts& texts : Catalogues)
        if (const auto found = texts.find(id); found != texts.end()) return found->second.c_str();
    return id;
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

std::vector<std::string> CatalogueNamesFor(const std::string& language) {
    const std::size_t at = language.find('@');
    const std::string modifier = at == std::string::npos ? "" : language.substr(at);
    const std::string territorial = language.substr(0, at);
    const std::string bare = territorial.substr(0, territorial.find('_'));
    std::vector<std::string> names;
    for (const std::string& name : {language, territorial, bare + modifier, bare})
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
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

std::size_t Utf8Length(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

bool ReadCatalogue(std::string_view bytes, CatalogueTexts& texts) {
    constexpr std::uint32_t Magic = 0x950412DE, SwappedMagic = 0xDE120495;
    CatalogueReader reader = {bytes};
    std::uint32_t magic = 0, revision = 0, count = 0, idsAt = 0, textsAt = 0;
    if (!reader.Word(0, magic) || (magic != Magic && magic != SwappedMagic)) return false;
    reader.swapped = magic == SwappedMagic;
    if (!reader.Word(4, revision) || revision >> 16 > 1 || !reader.Word(8, count) || !reader.Word(12, idsAt) ||
        !reader.Word(16, textsAt))
        return false;
    CatalogueTexts read;
    // Entries may point at the same bytes: a damaged file of many such entries would take far more memory
    // than it holds, which msgfmt never writes.
    std::size_t taken = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view id, text;
        if (!reader.EntryText(idsAt, i, id) || !reader.EntryText(textsAt, i, text)) return false;
        taken += id.size() + text.size();
        if (taken > bytes.size()) return false;
        if (id.empty()) {
            if (!HeaderSaysUtf8(text)) return false;
            continue;
        }
        if (!IsUtf8(id) || !IsUtf8(text)) return false;
        // A text with plural forms holds its forms one after the other, NUL-separated: the first is taken.
        const std::string_view key = id.substr(0, id.find('\0'));
        if (key.empty()) return false;
        read.emplace(std::string(key), std::string(text.substr(0, text.find('\0'))));
    }
    texts = std::move(read);
    return true;
}

void RtStartTranslations(const std::string& localeFolder) {
    const std::string languages = TranslationLanguages(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                                       std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(localeFolder.empty() ? SystemLocaleFolder : localeFolder, error);
    std::vector<CatalogueTexts> chosen;
    for (std::size_t start = 0; start <= languages.size();) {
        const std::size_t end = std::min(languages.find(':', start), languages.size());
        const std::string language = languages.substr(start, end - start);
        start = end + 1;
        if (language == FallbackLanguage) break; // the built-in English, which follows
        if (language.empty()) continue;
        for (const std::string& name : CatalogueNamesFor(language)) {
            CatalogueTexts texts = error ? CatalogueTexts{} : LoadCatalogue(folder, name);
            if (texts.empty()) continue;
            chosen.push_back(std::move(texts));
            break;
        }
    }
    chosen.push_back(BuiltInEnglish());
    std::move(Catalogues.begin(), Catalogues.end(), std::back_inserter(RetiredCatalogues));
    Catalogues = std::move(chosen);
    SetLibraryMessagesLocale();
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
