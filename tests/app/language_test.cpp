// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in the player's language: the menu, the "Quit ?" box and a message box under French,
// English and C locales, run through the headless harness; the help, the place and the score table's texts
// in French, and the score file that keeps its own texts whatever the language.
#include "app/program.h"
#include "platform/runtime.h"
#include "platform/text.h"
#include "platform/text_probe.h"
#include "platform/translation.h"
#include "scores/help.h"
#include "scores/high_scores.h"
#include "scores/name_entry.h"
#include "support/harness.h"
#include "support/languages.h"
#include "support/scenario.h"
#include "ui/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

// Compares whole texts: a label that is merely part of a longer drawn text does not count.
bool Drew(const std::vector<D2TextBox>& texts, const std::string& text) {
    return std::any_of(texts.begin(), texts.end(), [&](const D2TextBox& drawn) { return drawn.text == text; });
}

struct Language {
    const char* name;
    const char* lang;
    std::vector<std::string> menu;
    std::string question;
    std::vector<std::string> buttons;
    std::string missingSound; // the start of the box about a missing "ping.wav"
    bool testCatalogue = false; // the language's catalogue is one of the tests'
};

const std::vector<std::string> EnglishMenu = {"Play", "Scores", "Demonstration", "Help", "Quit"};
const char* const EnglishMissingSound = "The sound file \"ping.wav\" was not found; the game plays without it.";

// A row for each state of the player's locale; none of them is generated on the machine that runs the tests
// (the translation test has French generated too).
const Language Languages[] = {
    {"French", "fr_FR.UTF-8", {"Jouer", "Records", "Démonstration", "Aide", "Quitter"}, "Quitter\u00a0?",
     {"Oui", "Non"}, "Le fichier son «\u00a0ping.wav\u00a0» est introuvable\u00a0; le jeu continue sans lui."},
    {"C", "C", EnglishMenu, "Quit?", {"Yes", "No"}, EnglishMissingSound},
    {"C.UTF-8", "C.UTF-8", EnglishMenu, "Quit?", {"Yes", "No"}, EnglishMissingSound},
    {"American English", "en_US.UTF-8", EnglishMenu, "Quit?", {"Yes", "No"}, EnglishMissingSound},
    {"a language without a catalogue", "de_DE.UTF-8", EnglishMenu, "Quit?", {"Yes", "No"}, EnglishMissingSound},
    {"no locale", nullptr, EnglishMenu, "Quit?", {"Yes", "No"}, EnglishMissingSound},
    {"Greek test catalogue", "el_GR.UTF-8", {"Παιχνίδι", "Ρεκόρ", "Demonstration", "Βοήθεια", "Έξοδος"},
     "Έξοδος;", {"Ναι", "Όχι"}, "Το αρχείο ήχου «ping.wav» δεν βρέθηκε· το παιχνίδι συνεχίζει χωρίς αυτό.", true},
};

// GoogleTest finds this overload by the argument's type and prints the row's name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

class ProgramLanguage : public ::testing::TestWithParam<Language> {};

TEST_P(ProgramLanguage, MenuQuitBoxAndMessagesSpeakIt) {
    const Language& language = GetParam();
    StartWithLang(language.lang, language.testCatalogue ? TestLocaleFolder() : BuiltLocaleFolder());
    EnterScratchGameFolder({"ping.wav"});
    HarnessBegin(1280, 720);
    HarnessReset();
    std::vector<D2TextBox> menuTexts, boxTexts;
    RunScript({WaitForMode(ModeMenu), WaitSteps(60), Do([&] { menuTexts = D2LastFrameTexts(); }),
               Do([] { HarnessKey(KeyEscape); }), WaitForMode(ModeConfirm), WaitSteps(30),
               Do([&] { boxTexts = D2LastFrameTexts(); }),
               ClickConfirmButton(language.buttons, language.question, 1)});
    EXPECT_EQ(GameMain(), 0);
    EXPECT_TRUE(ScriptFinished()) << "Yes ended the program";
    for (const std::string& item : language.menu) EXPECT_TRUE(Drew(menuTexts, item)) << item;
    EXPECT_TRUE(Drew(boxTexts, language.question));
    for (const std::string& button : language.buttons) EXPECT_TRUE(Drew(boxTexts, button)) << button;
    bool reported = false;
    for (const RecordedBox& box : HarnessBoxes())
        reported |= box.text.find(language.missingSound) != std::string::npos;
    EXPECT_TRUE(reported) << "the missing sound is reported in the player's language";
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramLanguage, ::testing::ValuesIn(Languages),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(FrenchTexts, HelpPlacesAndTheScoreTableSpeakFrench) {
    StartWithLang("fr_FR.UTF-8");
    const std::string help = BuildHelpText();
    EXPECT_TRUE(help.starts_with("Vous pouvez faire glisser un ou plusieurs jetons vers la case vide.\r\n"));
    EXPECT_NE(help.find("3 jetons rapportent 1, 4 jetons rapportent 4"), std::string::npos) << help;
    EXPECT_NE(help.find(" et 8 jetons rapportent "), std::string::npos) << help;
    EXPECT_NE(help.find(" points.\r\nEn toute logique"), std::string::npos) << help;
    EXPECT_EQ(PlaceMessage(1), "Vous gagnez la 1re PLACE\u00a0!!!");
    EXPECT_EQ(PlaceMessage(3), "Vous gagnez la 3e PLACE\u00a0!");
    EXPECT_EQ(PlaceMessage(12), "Vous atteignez la 12e place.");
    SetDefaultHighScores();
    EXPECT_EQ(HighScoreRowOf(1).date, "L'ÈRE DU BIG BANG");
}

TEST(FrenchTexts, TheDefaultNameIsTheFrenchOne) {
    // Inputs: a French player's first start, no name kept. Expected: the name entry offers "Joueur".
    StartWithLang("fr_FR.UTF-8");
    EnterScratchGameFolder();
    HarnessBegin(1280, 720);
    HarnessReset();
    ASSERT_TRUE(StartUp());
    EXPECT_EQ(PlayerName, "Joueur");
    ShutDown();
}

TEST(FrenchTexts, TheScoreFileKeepsItsOwnTexts) {
    StartWithLang("fr_FR.UTF-8");
    SetDefaultHighScores();
    const std::vector<std::uint8_t> bytes = EncodeHighScores();
    const std::string file(bytes.begin(), bytes.end());
    EXPECT_NE(file.find("BIG BANG TIME"), std::string::npos);
    EXPECT_EQ(file.find("\xC8RE"), std::string::npos) << "no translated text is written into the file, in Latin-1";
    EXPECT_EQ(file.find("ÈRE"), std::string::npos) << "nor in UTF-8";
}

// The score table's rows in a script of several bytes a character: the translated date cut at its 20
// characters, never inside one; a name typed in Latin-1 shown in UTF-8.
TEST(GreekTexts, TheScoreTableCutsTextsByCharactersAndShowsNamesInUtf8) {
    StartWithLang("el_GR.UTF-8", TestLocaleFolder());
    SetDefaultHighScores();
    InsertHighScore(1, "Ren\xE9", 1234, "01/01/2027");
    EXPECT_EQ(HighScoreRowOf(1).name, "René");
    EXPECT_EQ(HighScoreRowOf(1).date, "01/01/2027");
    EXPECT_EQ(HighScoreRowOf(2).date, "Η ΕΠΟΧΗ ΤΗΣ ΜΕΓΑΛΗΣ ") << "20 characters, 38 bytes";
}

TEST(EnglishTexts, ProofreadPlacesAndHelp) {
    StartWithLang("C");
    EXPECT_EQ(PlaceMessage(3), "You won 3RD PLACE!");
    EXPECT_EQ(PlaceMessage(4), "4TH! You win a coffee.");
    // Twelve guards the ordinal's ending: a rule that looked at the last digit alone would give
    // "12nd".
    EXPECT_EQ(PlaceMessage(12), "You reached 12th place.");
    const std::string help = BuildHelpText();
    EXPECT_NE(help.find("empty cell"), std::string::npos);
    EXPECT_NE(help.find("Logically, a block cannot hold more than 8 tokens."), std::string::npos);
    EXPECT_NE(help.find("3 tokens give 1, 4 tokens give 4"), std::string::npos) << help;
}

} // namespace
