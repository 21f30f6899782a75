// The command line's few options and the texts it prints.
#include "app/command_line.h"

#ifndef GLIMMER_VERSION
#error "GLIMMER_VERSION: the game's version, set by the build from the project's version"
#endif

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line{};
    bool help = false, version = false;
    for (const std::string& argument : arguments) {
        if (argument == "--help")
            help = true;
        else if (argument == "--version")
            version = true;
        else if (argument == "--fullscreen")
            line.fullScreen = true;
        else if (argument == "--window")
            line.fullScreen = false;
        else {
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

std::string UsageText() {
    return "Usage: glimmerflask [--fullscreen | --window]\n"
           "       glimmerflask --help | --version\n"
           "A puzzle game: slide tokens into groups of three and keep the vial from breaking.\n"
           "\n"
           "  --fullscreen  start in full screen\n"
           "  --window      start in a window\n"
           "  --help        show this help and quit\n"
           "  --version     show the version and quit\n"
           "\n"
           "Shift+Enter switches between the window and full screen while the game runs.\n"
           "High scores: $XDG_DATA_HOME/glimmerflask/scores.dat (~/.local/share/glimmerflask/scores.dat)\n"
           "Settings:    $XDG_CONFIG_HOME/glimmerflask/settings.ini (~/.config/glimmerflask/settings.ini)\n";
}

std::string VersionText() {
    return std::string("glimmerflask ") + GLIMMER_VERSION + "\n";
}
