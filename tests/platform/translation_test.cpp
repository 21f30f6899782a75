// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The languages chosen from the environment, the catalogues found and read in the game's Latin-1, and the
// placeholders the code fills in.
#include "platform/translation.h"
#include "support/languages.h"

#include <gtest/gtest.h>


namespace {

TEST(TranslationLanguages, FollowTheLocaleAndEndInEnglish) {
    struct Case {
        const char* name;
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

TEST(Translation, EnglishShowsUnderCPosixEnglishUnsetAndLanguagesWithoutACatalogue) {
    for (const char* lang : {"C", "POSIX", "C.UTF-8", "en_US.UTF-8", "en_GB", "de_DE.UTF-8", (const char*)nullptr}) {
        const std::string name = lang ? lang : "unset";
        StartWithLang(lang);
        EXPECT_STREQ(Tr("Aide"), "Help") << name;
        EXPECT_STREQ(Tr("no"), "No") << name;
        EXPECT_STREQ(Tr("You win 3TH PLACE !"), "You won 3RD PLACE!") << name;
        EXPECT_STREQ(Tr("You can move 1 or more token to the empty case."),
                     "You can slide one or more tokens into the empty cell.")
            << name;
    }
}

TEST(Translation, FrenchComesInLatin1WithoutTheFrenchLocaleInstalled) {
    StartWithLang("fr_FR.UTF-8");
    EXPECT_STREQ(Tr("Play"), "Jouer");
    EXPECT_STREQ(Tr("Demonstration"), "D\xE9monstration");
    EXPECT_STREQ(Tr("Leave the game ?"), "Quitter la partie\xA0?");
    EXPECT_STREQ(Tr("no"), "Non");
    EXPECT_EQ(TrFile("mmioOpen", "ping.wav"),
              "Le fichier son \xAB\xA0ping.wav\xA0\xBB n'a pas pu \xEAtre ouvert\xA0; le jeu continue sans lui.");
    // Back to English in the same run: the translations found for French are forgotten.
    StartWithLang("C");
    EXPECT_STREQ(Tr("Play"), "Play");
    EXPECT_STREQ(Tr("Demonstration"), "Demonstration");
}

TEST(Translation, MessagesNameTheirFileInPlainWords) {
    StartWithLang("C");
    EXPECT_EQ(TrFile("Loading Wave fail, file Not Found !\r\nFile is : ", "ping.wav"),
              "The sound file \"ping.wav\" was not found; the game plays without it.\r\n"
              "Reinstalling the game should bring it back.");
    EXPECT_EQ(std::string(Tr("DirectSoundCreate Failed")), "No sound device was found; the game plays without sound.");
}

TEST(Translation, TextsWithoutATranslationStayAsTheyAre) {
    StartWithLang("C");
    EXPECT_STREQ(Tr("a text no catalogue has"), "a text no catalogue has");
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
    EXPECT_EQ(FillIn("{n}", "n", "{n}"), "{n}") << "a value holding the placeholder is put in once";
    EXPECT_EQ(FillIn("none here", "n", "1"), "none here");
}

TEST(Translation, CataloguesAreLookedForBesideTheProgramThenInTheInstalledShare) {
    EXPECT_EQ(LocaleFolderCandidates("/usr/games/"),
              (std::vector<std::string>{"/usr/games/locale/", "/usr/games/../share/locale/"}));
}

} // namespace
