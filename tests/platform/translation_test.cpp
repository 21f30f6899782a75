// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The languages chosen from the environment under every state of the C library's locales (C, POSIX, C.UTF-8,
// unset, a locale not generated, one generated), the catalogues found and read in UTF-8 (the built ones, a
// test catalogue in Greek, none at all), damaged catalogues refused, and the placeholders the code fills in.
#include "platform/translation.h"
#include "support/languages.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The arguments are LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and the answer is one colon-separated
// list with en as its last entry. LC_ALL and LC_MESSAGES each come before LANG. If the locale so
// chosen is C or POSIX, or nothing is set, the list is just en and LANGUAGE is not looked at.
// Otherwise LANGUAGE, where given, takes the locale's place: de:fr with LANG=de_DE.UTF-8 gives
// de:fr:en, without de_DE.
TEST(TranslationLanguages, FollowTheLocaleAndEndInEnglish) {
    struct Case {
        const char* name;
        // Null stands for an unset variable; an empty string must lead to the same result.
        const char *language, *lcAll, *lcMessages, *lang;
        const char* expected;
    } cases[] = {
        {"nothing set", nullptr, nullptr, nullptr, nullptr, "en"},
        {"empty values", "", "", "", "", "en"},
        {"C", nullptr, nullptr, nullptr, "C", "en"},
        {"POSIX", nullptr, nullptr, nullptr, "POSIX", "en"},
        {"C.UTF-8", nullptr, nullptr, nullptr, "C.UTF-8", "en"},
        {"LANGUAGE ignored under C, as gettext does", "fr", nullptr, nullptr, "C", "en"},
        {"French", nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr_FR:en"},
        {"English", nullptr, nullptr, nullptr, "en_US.UTF-8", "en_US:en"},
        {"LC_ALL before LANG", nullptr, "fr_CA.UTF-8", nullptr, "en_GB.UTF-8", "fr_CA:en"},
        {"LC_MESSAGES before LANG", nullptr, nullptr, "fr_BE.UTF-8", "en_GB.UTF-8", "fr_BE:en"},
        {"LC_ALL C before a French LANG", nullptr, "C", nullptr, "fr_FR.UTF-8", "en"},
        {"LANGUAGE's list kept", "de:fr", nullptr, nullptr, "de_DE.UTF-8", "de:fr:en"},
        {"modifier kept, codeset left out", nullptr, nullptr, nullptr, "ca_ES.UTF-8@valencia", "ca_ES@valencia:en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslationLanguages(c.language, c.lcAll, c.lcMessages, c.lang), c.expected) << c.name;
}

// The modifier is dropped before the country, so fr_FR@euro leads to fr_FR, then fr@euro, then fr.
// A part the name lacks adds no entry: sr@latin has no country and yields two names, plain fr
// yields one.
TEST(TranslationLanguages, ACatalogueIsLookedForFromTheMostPreciseNameToTheLanguageAlone) {
    struct Case {
        const char* language;
        std::vector<std::string> expected;
    } cases[] = {
        {"fr_FR@euro", {"fr_FR@euro", "fr_FR", "fr@euro", "fr"}},
        {"fr_CA", {"fr_CA", "fr"}},
        {"fr", {"fr"}},
        {"sr@latin", {"sr@latin", "sr"}},
    };
    for (const Case& c : cases) EXPECT_EQ(CatalogueNamesFor(c.language), c.expected) << c.language;
}

// The C library's locales as a player's machine may have them: LOCPATH names a folder that holds the locale
// generated (made here with localedef), or an empty one, where no locale but C and C.UTF-8 exists.
struct Locales {
    // The process id keeps test processes that run at the same time out of each other's folders.
    // This member stands before the two paths below because members are initialised in the order
    // of declaration and both are built from it.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("glimmer_locales_" + std::to_string(getpid()));
    std::filesystem::path none = folder / "none", generated = folder / "generated";
    bool frenchGenerated = false;

    Locales() {
        std::filesystem::create_directories(none);
        std::filesystem::create_directories(generated);
        // The output name holds a slash, so localedef writes to that path instead of the system's
        // locale folder. Its last part, fr_FR.UTF-8, is the name to be found under LOCPATH.
        const std::string command = "localedef -i fr_FR -f UTF-8 " + (generated / "fr_FR.UTF-8").string() +
                                    " >/dev/null 2>&1";
        frenchGenerated = std::system(command.c_str()) == 0;
    }
    // The process leaves the generated locale before its files go: LOCPATH is unset and the C
    // locale, which needs no files, is selected first.
    ~Locales() {
        ::unsetenv("LOCPATH");
        std::setlocale(LC_ALL, "C");
        std::error_code ignored;
        // With an error code a failed removal is reported there instead of thrown; an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(folder, ignored);
    }
};

enum class State { NotGenerated, Generated };

// Every state of the locales the game meets: the texts of the player's language, where its catalogue has
// them, and the proofread English otherwise; never the message ids (the Windows texts).
TEST(Translation, EveryLocaleStateShowsItsLanguageNeverTheIds) {
    // Static, so that the locale is made once even if the test is repeated, and its folder goes at
    // program exit.
    static Locales locales;
    ASSERT_TRUE(locales.frenchGenerated) << "localedef and the locales package make fr_FR.UTF-8 (./test.sh installs them)";
    struct Case {
        const char* name;
        const char* lang; // null: unset
        State state;
        const char *play, *help, *noSound;
        bool testCatalogue = false;
    } const cases[] = {
        {"C", "C", State::NotGenerated, "Play", "Help", "No sound device was found; the game plays without sound."},
        {"POSIX", "POSIX", State::NotGenerated, "Play", "Help",
         "No sound device was found; the game plays without sound."},
        {"C.UTF-8", "C.UTF-8", State::NotGenerated, "Play", "Help",
         "No sound device was found; the game plays without sound."},
        {"unset", nullptr, State::NotGenerated, "Play", "Help",
         "No sound device was found; the game plays without sound."},
        {"English, not generated", "en_US.UTF-8", State::NotGenerated, "Play", "Help",
         "No sound device was found; the game plays without sound."},
        {"a language without a catalogue, not generated", "de_DE.UTF-8", State::NotGenerated, "Play", "Help",
         "No sound device was found; the game plays without sound."},
        {"French, not generated", "fr_FR.UTF-8", State::NotGenerated, "Jouer", "Aide",
         "Aucun périphérique audio n'a été trouvé\u00a0; le jeu continue sans son."},
        {"French, generated", "fr_FR.UTF-8", State::Generated, "Jouer", "Aide",
         "Aucun périphérique audio n'a été trouvé\u00a0; le jeu continue sans son."},
        {"French of Canada, from the French catalogue", "fr_CA.UTF-8", State::NotGenerated, "Jouer", "Aide",
         "Aucun périphérique audio n'a été trouvé\u00a0; le jeu continue sans son."},
        {"Greek, a script outside Latin-1, English where it has no text", "el_GR.UTF-8", State::NotGenerated,
         "Παιχνίδι", "Βοήθεια", "No sound device was found; the game plays without sound.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("LOCPATH", (c.state == State::Generated ? locales.generated : locales.none).c_str(), 1);
        // LOCPATH has to be set by now, as the C library consults it when a locale is selected.
        // French must come out even where fr_FR was not generated, so the choice of catalogue may
        // not depend on setlocale succeeding.
        StartWithLang(c.lang, c.testCatalogue ? TestLocaleFolder() : BuiltLocaleFolder());
        // A null second argument asks for the current locale without changing it. The answer is
        // copied, as a later setlocale may overwrite the C library's string.
        const std::string messagesLocale = std::setlocale(LC_MESSAGES, nullptr);
        // Where the wanted locale does not exist, the C library must be in C or C.UTF-8, which
        // both begin with C; the generated fr_FR.UTF-8 does not. This shows that the case ran in
        // the state it names.
        EXPECT_EQ(messagesLocale.starts_with("C"), c.state == State::NotGenerated) << messagesLocale;
        EXPECT_STREQ(Tr("Play"), c.play);
        // The id is itself the French word, so the French cases cannot tell a translation from a
        // bare id here; the English ones can, as they expect Help.
        EXPECT_STREQ(Tr("Aide"), c.help);
        EXPECT_STREQ(Tr("DirectSoundCreate Failed"), c.noSound);
    }
    ::unsetenv("LOCPATH");
}

TEST(Translation, EnglishShowsWithNoCatalogueAtAll) {
    // The cast gives the three entries one type; with a bare nullptr the type of the list could
    // not be deduced.
    for (const char* lang : {"C", "fr_FR.UTF-8", (const char*)nullptr}) {
        SCOPED_TRACE(lang ? lang : "unset");
        StartWithLang(lang, "/nonexistent/glimmerflask-locale/");
        EXPECT_STREQ(Tr("Aide"), "Help");
        EXPECT_STREQ(Tr("You win 3TH PLACE !"), "You won 3RD PLACE!");
        EXPECT_STREQ(Tr("DirectSoundCreate Failed"), "No sound device was found; the game plays without sound.");
        EXPECT_EQ(TrFile("Loading Wave fail, file Not Found !\r\nFile is : ", "ping.wav"),
                  "The sound file \"ping.wav\" was not found; the game plays without it.\r\n"
                  "Reinstalling the game should bring it back.");
    }
}

TEST(Translation, FrenchComesInUtf8AndIsForgottenWhenTheLanguageChanges) {
    StartWithLang("fr_FR.UTF-8");
    EXPECT_STREQ(Tr("Demonstration"), "Démonstration");
    EXPECT_STREQ(Tr("Leave the game ?"), "Quitter la partie\u00a0?");
    EXPECT_EQ(TrFile("mmioOpen", "ping.wav"),
              "Le fichier son «\u00a0ping.wav\u00a0» n'a pas pu être ouvert\u00a0; le jeu continue sans lui.");
    // Kept across the change of language: the storage behind a text already handed out has to
    // outlive the switch to another catalogue.
    const char* kept = Tr("Play");
    StartWithLang("C");
    EXPECT_STREQ(Tr("Play"), "Play");
    EXPECT_STREQ(Tr("Demonstration"), "Demonstration");
    EXPECT_STREQ(kept, "Jouer") << "a text handed out before stays as it was";
}

TEST(Translation, TextsWithoutATranslationStayAsTheyAre) {
    StartWithLang("C");
    EXPECT_STREQ(Tr("a text no catalogue has"), "a text no catalogue has");
    // Catalogues keep their header under the empty id, so an empty text must come back empty and
    // not as that header.
    EXPECT_STREQ(Tr(""), "");
    struct Case {
        const char* name;
        const char* id;
        const char* expected;
    } cases[] = {
        {"placeholder filled", "Open {file} now, {file}", "Open x.wav now, x.wav"},
        {"ending in a blank: the file follows", "File is : ", "File is : x.wav"},
        {"any other: unchanged", "Cannot read", "Cannot read"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrFile(c.id, "x.wav"), c.expected) << c.name;
}

TEST(Translation, FillInReplacesEveryPlaceholderOfItsName) {
    EXPECT_EQ(FillIn("{kept} of {places}, {kept}", "kept", "3"), "3 of {places}, 3");
    // The search has to go on behind the inserted value; starting again at its beginning would
    // find {n} anew without end.
    EXPECT_EQ(FillIn("{n}", "n", "{n}"), "{n}") << "a value holding the placeholder is put in once";
    EXPECT_EQ(FillIn("none here", "n", "1"), "none here");
}

TEST(Translation, CataloguesAreLookedForBesideTheProgramThenInTheInstalledShare) {
    EXPECT_EQ(LocaleFolderCandidates("/usr/games/"),
              (std::vector<std::string>{"/usr/games/locale/", "/usr/games/../share/locale/"}));
}

TEST(Translation, Latin1BytesBecomeUtf8AndUtf8IsCountedInCharacters) {
    // Latin-1 codes are the first 256 of Unicode, so E9 becomes the two bytes C3 A9, while codes
    // below 80 stay one byte.
    EXPECT_EQ(Latin1ToUtf8("Ren\xE9 \xAB\xA0"), "René «\u00a0");
    EXPECT_EQ(Latin1ToUtf8("plain"), "plain");
    // 13 characters in 14 bytes, as the accented letter takes two; the Greek word below has 8
    // characters in 16 bytes.
    EXPECT_EQ(Utf8Length("Démonstration"), 13u);
    EXPECT_EQ(Utf8Length("Παιχνίδι"), 8u);
    EXPECT_EQ(Utf8Length(""), 0u);
}

// A compiled catalogue of the given texts (the header first, as msgfmt writes it): the magic number, the
// revision, the count, the two tables' offsets, an empty hash table, the tables and the texts.
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& texts, bool bigEndian = false) {
    std::string bytes;
    const auto word = [&](std::uint32_t value) {
        // Little-endian sends the lowest byte first (shifts 0, 8, 16, 24), big-endian the highest
        // (24, 16, 8, 0), whatever the byte order of the machine.
        for (int k = 0; k < 4; ++k) bytes.push_back(char(value >> (bigEndian ? 24 - 8 * k : 8 * k)));
    };
    const auto count = std::uint32_t(texts.size());
    // The header is seven words of four bytes, 28 in total, and a table entry takes 8 bytes, a
    // length and an offset. With two texts the table of ids is at 28, that of the translations at
    // 44 and the strings start at 60.
    const std::uint32_t idsAt = 28, textsAt = idsAt + 8 * count;
    std::uint32_t stringsAt = textsAt + 8 * count;
    word(0x950412DE);
    word(0);
    word(count);
    word(idsAt);
    word(textsAt);
    word(0);
    word(stringsAt);
    std::string strings;
    std::vector<std::uint32_t> offsets;
    // The offset is taken before the string is appended, so it names the string's first byte. With
    // the ids "" and Play the offsets are 60 and 61, as the empty id still takes its NUL.
    for (const auto& [id, text] : texts) offsets.push_back(stringsAt + std::uint32_t(strings.size())), strings += id + '\0';
    // The length leaves out the closing NUL, though the NUL is stored.
    for (std::size_t i = 0; i < texts.size(); ++i) word(std::uint32_t(texts[i].first.size())), word(offsets[i]);
    offsets.clear();
    for (const auto& [id, text] : texts) offsets.push_back(stringsAt + std::uint32_t(strings.size())), strings += text + '\0';
    for (std::size_t i = 0; i < texts.size(); ++i) word(std::uint32_t(texts[i].second.size())), word(offsets[i]);
    return bytes + strings;
}

const std::string Utf8Header = "Content-Type: text/plain; charset=UTF-8\n";

TEST(Catalogue, WholeCataloguesAreReadInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        CatalogueTexts texts;
        ASSERT_TRUE(ReadCatalogue(Catalogue({{"", Utf8Header}, {"Play", "Παιχνίδι"}, {"Quit", "Έξοδος"}}, bigEndian), texts));
        EXPECT_EQ(texts.size(), 2u) << "the header is not a text";
        EXPECT_EQ(texts["Play"], "Παιχνίδι");
        EXPECT_EQ(texts["Quit"], "Έξοδος");
    }
}

TEST(Catalogue, DamagedOrForeignBytesAreRefusedWhole) {
    const std::string whole = Catalogue({{"", Utf8Header}, {"Play", "Jouer"}});
    // In the whole catalogue, bytes 8 to 11 hold the count, 28 to 31 the first id's length and 32
    // to 35 its offset, lowest byte first. So 7F at 8 makes the count 127, whose tables would run
    // far past the 113 bytes there are, while 7F at 31 or 35 lands in the highest byte and gives a
    // huge value. The id of plural forms is built with an explicit length of 6, or its leading NUL
    // would end it at once.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not a catalogue", "Play=Jouer\n"},
        {"cut in its header", whole.substr(0, 20)},
        {"cut in its texts", whole.substr(0, whole.size() - 3)},
        {"a text without its ending NUL", whole.substr(0, whole.size() - 1)},
        {"another codeset", Catalogue({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"Play", "D\xE9mo"}})},
        {"a text that is not UTF-8", Catalogue({{"", Utf8Header}, {"Play", "D\xE9mo"}})},
        {"an overlong form", Catalogue({{"", Utf8Header}, {"Play", "\xC0\xAF"}})},
        {"an id of nothing but plural forms", Catalogue({{"", Utf8Header}, {std::string("\0Plays", 6), "Jeux"}})},
        {"a count past the end", [&] { std::string b = whole; b[8] = '\x7F'; return b; }()},
        {"a length past the end", [&] { std::string b = whole; b[31] = '\x7F'; return b; }()},
        {"an offset past the end", [&] { std::string b = whole; b[35] = '\x7F'; return b; }()},
    };
    for (const Case& c : cases) {
        // An entry from before the call, to show that a refusal neither clears the caller's texts
        // nor adds to them.
        CatalogueTexts texts = {{"kept", "as it was"}};
        EXPECT_FALSE(ReadCatalogue(c.bytes, texts)) << c.name;
        EXPECT_EQ(texts.size(), 1u) << c.name << ": nothing taken";
    }
}

TEST(Catalogue, TheBuiltFrenchCatalogueIsReadAndEveryCutOfItRefused) {
    std::ifstream in(BuiltLocaleFolder() + "fr/LC_MESSAGES/glimmerflask.mo", std::ios::binary);
    // If the file cannot be opened, this is empty and the ASSERT below stops the test.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CatalogueTexts texts;
    ASSERT_TRUE(ReadCatalogue(bytes, texts));
    EXPECT_EQ(texts["Play"], "Jouer");
    // The lengths tried are 0, 97, 194 and so on below the full size: a sample of the cuts, which
    // keeps the run short.
    for (std::size_t size = 0; size < bytes.size(); size += 97) {
        CatalogueTexts cut;
        EXPECT_FALSE(ReadCatalogue(std::string_view(bytes).substr(0, size), cut)) << size << " bytes";
    }
}

} // namespace
