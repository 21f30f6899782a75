// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's command line: --help (or -h), --version, and --fullscreen or --window for how this run starts.
// Its texts are in the player's language, in UTF-8 for the terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Play, Help, Version, Refuse };
    Action action = Action::Play;
    std::optional<bool>
        fullScreen;      // --fullscreen: true, --window: false (the last one counts); unset: as left
    std::string refused; // the first argument not understood, with Action::Refuse
};

// The arguments after the program's name. An argument not understood refuses the whole line, whatever else
// it holds; otherwise --help comes before --version, and either before playing.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

std::string UsageText();   // for --help on stdout
// For stderr after an argument not understood: the refusal naming it, then the usage.
std::string RefusalText(const std::string& argument);
// "glimmerflask 1.0.0\n", then the copyright and the licences, in the player's language.
std::string VersionText();
