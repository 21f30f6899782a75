// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's few options and the texts it prints.
#include "app/command_line.h"

#include "platform/translation.h"

#include <algorithm>

#ifndef GLIMMER_VERSION
#error "GLIMMER_VERSION: the game's version, set by the build from the project's version"
#endif

// The loop only notes --help and --version, and the choice between them waits until each argument
// has been matched. So "--version --help" gives Help, while "--help --bogus" is refused from
// inside the loop. Matching is exact: "--Help" or an empty argument is refused too.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line{};
    bool help = false, version = false;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (argument == "--fullscreen")
            line.fullScreen = true;
        else if (argument == "--window")
            line.fullScreen = false;
        else {
            // An earlier --window or --fullscreen stays set in the refused line, so callers must
            // look at action first.
            line.action = CommandLine::Action::Refuse;
            line.refused = argument;
            return line;
        }
    }
    if (help)
        line.action = CommandLine::Action::Help;
    else if (version)
        line.action = CommandLine::Action::Version;
    return line;
}

namespace {

struct OptionLine {
    const char* option;
    const char* description;
};
// This table is only for printing. ParseCommandLine compares with its own literals, so a new
// option has to be added in both places. The descriptions stay untranslated here, as the table is
// built at compile time, and go through Tr in UsageText.
constexpr OptionLine Options[] = {
    {"--fullscreen", TrMark("start in full screen")},
    {"--window", TrMark("start in a window")},
    {"-h, --help", TrMark("show this help and quit")},
    {"--version", TrMark("show the version and quit")},
};
constexpr std::size_t OptionColumn = 14; // "  --fullscreen" and two blanks

struct FileLine {
    const char* label;
    const char* path;
};
constexpr FileLine Files[] = {
    {TrMark("High scores:"), "$XDG_DATA_HOME/glimmerflask/scores.dat (~/.local/share/glimmerflask/scores.dat)"},
    {TrMark("Settings:"), "$XDG_CONFIG_HOME/glimmerflask/settings.ini (~/.config/glimmerflask/settings.ini)"},
};

// text and blanks up to width characters (UTF-8 ones, not bytes), so columns line up in any language.
std::string Padded(std::string text, std::size_t width) {
    // The test also guards the subtraction: both sizes are unsigned, so a text longer than width
    // would wrap to a huge count. Such a text comes back uncut.
    const std::size_t length = Utf8Length(text);
    if (length < width) text.append(width - length, ' ');
    return text;
}

} // namespace

std::string UsageText() {
    std::string text = Tr("Usage: glimmerflask [--fullscreen | --window]\n"
                          "       glimmerflask --help | --version\n");
    text += Tr("A puzzle game: slide tokens into groups of three and keep the vial from breaking.\n");
    text += "\n";
    // "  --fullscreen" is 14 characters and is padded to 16, "  -h, --help" is 12 and gets four
    // blanks. A longer option needs a larger OptionColumn to keep its gap.
    for (const OptionLine& line : Options)
        text += Padded(std::string("  ") + line.option, OptionColumn + 2) + Tr(line.description) + "\n";
    text += "\n";
    text += Tr("Shift+Enter or F11 switches between the window and full screen while the game runs.\n");
    // Widths are measured after translation, since a translated label may be the longer one. In
    // English "High scores:" gives 12, so both paths start after 13 characters.
    std::size_t labelWidth = 0;
    for (const FileLine& line : Files) labelWidth = std::max(labelWidth, Utf8Length(Tr(line.label)));
    for (const FileLine& line : Files) text += Padded(Tr(line.label), labelWidth + 1) + line.path + "\n";
    return text;
}

// Tr comes before FillIn because the lookup needs the fixed text with its placeholder, which a
// translation may also move within the sentence.
std::string RefusalText(const std::string& argument) {
    // The argument comes as the terminal gave it, UTF-8 as the game's texts are.
    return "glimmerflask: " + FillIn(Tr("unrecognised argument '{argument}'"), "argument", argument) + "\n" +
           UsageText();
}

std::string VersionText() {
    return std::string("glimmerflask ") + GLIMMER_VERSION + "\n" +
           "Copyright 2027 The Glimmerflask developers\n" +
           Latin1ToUtf8(Tr("The code is free software under the GNU GPL, version 3 or later (GPL-3.0-or-later);\n"
                           "the artwork, sounds and music are under CC-BY-SA-4.0. There is no warranty,\n"
                           "to the extent permitted by law.\n"));
}
