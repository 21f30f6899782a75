// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: what each argument list asks for, and the texts printed for --help and --version.
#include "app/command_line.h"
#include "support/languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using Action = CommandLine::Action;

// One row of the table: name only labels a failure, arguments is the input, and the rest is the
// expected result.
struct LineCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    // No value means that neither window option was given, which differs from false, the result of
    // --window.
    std::optional<bool> fullScreen;
    // The first argument that was not recognised, spelled as given. It is empty for an accepted
    // line, but also when the refused argument is itself empty, so only the action tells the two
    // apart.
    std::string refused;
};

TEST(ParseCommandLine, EachOptionAndWhatRefusesTheLine) {
    // Rows with several arguments fix the precedence: an unknown argument beats --help, --help
    // beats an earlier --version, and the later of the two window options wins.
    const LineCase cases[] = {
        {"nothing: play as left", {}, Action::Play, std::nullopt, ""},
        {"full screen", {"--fullscreen"}, Action::Play, true, ""},
        {"window", {"--window"}, Action::Play, false, ""},
        {"the last of the two counts", {"--fullscreen", "--window"}, Action::Play, false, ""},
        {"and the other way round", {"--window", "--fullscreen"}, Action::Play, true, ""},
        {"help", {"--help"}, Action::Help, std::nullopt, ""},
        {"version", {"--version"}, Action::Version, std::nullopt, ""},
        {"help comes before version", {"--version", "--help"}, Action::Help, std::nullopt, ""},
        {"help with a window option", {"--window", "--help"}, Action::Help, false, ""},
        {"unknown option", {"--bogus"}, Action::Refuse, std::nullopt, "--bogus"},
        {"unknown option after help", {"--help", "--bogus"}, Action::Refuse, std::nullopt, "--bogus"},
        {"the first of two unknown", {"-x", "--fullscreen", "-y"}, Action::Refuse, std::nullopt, "-x"},
        {"-h is --help", {"-h"}, Action::Help, std::nullopt, ""},
        {"no other short form", {"-v"}, Action::Refuse, std::nullopt, "-v"},
        {"an option's value is not taken",
         {"--fullscreen=yes"},
         Action::Refuse,
         std::nullopt,
         "--fullscreen=yes"},
        {"a bare word", {"scores.dat"}, Action::Refuse, std::nullopt, "scores.dat"},
        {"an empty argument", {""}, Action::Refuse, std::nullopt, ""},
    };
    for (const LineCase& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action) << c.name;
        // A refused line may carry either window setting, as in the row with --fullscreen between
        // -x and -y, so the nullopt in such rows is a filler and not an expectation.
        if (c.action != Action::Refuse) {
            EXPECT_EQ(line.fullScreen, c.fullScreen) << c.name;
        }
        EXPECT_EQ(line.refused, c.refused) << c.name;
    }
}

TEST(CommandLineTexts, UsageNamesEveryOptionAndVersionIsTheProgramAndANumber) {
    const std::string usage = UsageText();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(usage.rfind("Usage: glimmerflask", 0), 0u);
    for (const char* option : {"--fullscreen", "--window", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_NE(usage.find("  -h, --help"), std::string::npos) << usage;
    const std::string version = VersionText();
    const std::string prefix = "glimmerflask ";
    // This has to stop the test on failure, because the substr below skips the prefix and would
    // throw on a first line shorter than it.
    ASSERT_EQ(version.rfind(prefix, 0), 0u) << version;
    ASSERT_EQ(version.back(), '\n');
    for (const char* licence : {"GPL-3.0-or-later", "CC-BY-SA-4.0"})
        EXPECT_NE(version.find(licence), std::string::npos) << version;
    const std::string firstLine = version.substr(0, version.find('\n'));
    const std::string number = firstLine.substr(prefix.size());
    // Together these checks leave three non-empty groups of digits: 1.10.0 passes, while 1.2, 1..2
    // and 1.2.3-rc each fail one of them.
    EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << number;
    EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << number;
    EXPECT_NE(number.front(), '.');
    EXPECT_EQ(number.find(".."), std::string::npos) << number;
    EXPECT_NE(number.back(), '.');
}

// The character column (not the byte) at which needle starts on its line of the UTF-8 text.
long ColumnOf(const std::string& text, const std::string& needle) {
    const std::size_t at = text.find(needle);
    // Real columns count from 0, so -1 cannot be mistaken for one.
    if (at == std::string::npos) return -1;
    const std::size_t lineStart = text.rfind('\n', at) + 1; // npos + 1 is 0: the first line
    // UTF-8 continuation bytes have the top bits 10 and are skipped. For é, C3 masked gives C0 and
    // counts, A9 masked gives 80 and does not, so the two bytes make one column.
    return std::count_if(text.begin() + long(lineStart), text.begin() + long(at),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

TEST(CommandLineTexts, UsageAndRefusalInThePlayersLanguageAsUtf8) {
    // Inputs: French, then C. Expected: the texts translated and in UTF-8, the options and files named as
    // they are typed, the columns aligned by characters, a refused argument shown as it was given.
    const std::string nbsp = "\xC2\xA0";
    // The language must be set before the texts are built; it holds for every call up to the next
    // StartWithLang.
    StartWithLang("fr_FR.UTF-8");
    const std::string usage = UsageText();
    EXPECT_EQ(usage.rfind("Utilisation" + nbsp + ": glimmerflask [--fullscreen | --window]\n", 0), 0u) << usage;
    // The literal is split before "cran" because a hex escape takes in every hex digit that
    // follows, and c is one.
    EXPECT_NE(usage.find("  --fullscreen  d\xC3\xA9marrer en plein \xC3\xA9" "cran\n"), std::string::npos) << usage;
    EXPECT_NE(usage.find("  --version     afficher la version et quitter\n"), std::string::npos) << usage;
    // An accented letter before the name would shift its byte offset but not its place on the
    // screen, hence the comparison in characters.
    EXPECT_EQ(ColumnOf(usage, "$XDG_DATA_HOME"), ColumnOf(usage, "$XDG_CONFIG_HOME")) << usage;
    // The refusal is one line quoting the argument, followed by the whole usage text in the same
    // language.
    EXPECT_EQ(RefusalText("--\xC3\xA9t\xC3\xA9").rfind("glimmerflask: argument non reconnu \xC2\xAB" + nbsp +
                                                        "--\xC3\xA9t\xC3\xA9" + nbsp + "\xC2\xBB\n" + usage, 0),
              0u);

    EXPECT_NE(VersionText().find("Le code est un logiciel libre sous la GNU GPL"), std::string::npos)
        << VersionText();

    StartWithLang("C");
    const std::string english = UsageText();
    EXPECT_EQ(english.rfind("Usage: glimmerflask", 0), 0u);
    EXPECT_NE(english.find("  --window      start in a window\n"), std::string::npos) << english;
    EXPECT_EQ(ColumnOf(english, "$XDG_DATA_HOME"), ColumnOf(english, "$XDG_CONFIG_HOME")) << english;
    // The argument's UTF-8 bytes must come through unchanged under the C locale too, and here the
    // whole text is compared, not just its start.
    EXPECT_EQ(RefusalText("--\xC3\xA9t\xC3\xA9"), "glimmerflask: unrecognised argument '--\xC3\xA9t\xC3\xA9'\n" + english);
}

} // namespace
