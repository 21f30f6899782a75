// The game's command line: --help, --version, and --fullscreen or --window for how this run starts.
// Depends on nothing but the standard library.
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

std::string UsageText();   // for --help on stdout, and on stderr after an argument not understood
std::string VersionText(); // "glimmerflask 1.0.0\n"
