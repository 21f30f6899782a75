// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The executable's front door: the command line, then the game's own folders, then the game.
#include "app/command_line.h"
#include "app/program.h"
#include "platform/paths.h"
#include "platform/runtime.h"
#include "platform/translation.h"
#include "ui/assets.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int ExitNoFiles = 1;
constexpr int ExitUsage = 2;

// One message for a missing data folder, naming every folder looked in, rather than one per missing file.
void ReportNoDataFolder() {
    std::string text = Tr("Glimmerflask cannot find its pictures and sounds. It looked in:\n");
    for (const std::string& folder : Folders.dataLookedIn) text += "  " + folder + "\n";
    text += Tr("Install the game again, or keep its files beside the executable.");
    RtMessageBox(BoxExclamation, "Glimmerflask", text);
}
} // namespace

int GameEntry(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fputs(RefusalText(line.refused).c_str(), stderr);
        return ExitUsage;
    case CommandLine::Action::Play:
        break;
    }
    const std::vector<std::string> probes(AssetFiles.begin(), AssetFiles.end());
    if (!RtFindFolders(argc > 0 ? argv[0] : nullptr, probes) || !RtEnterFolder(Folders.data)) {
        ReportNoDataFolder();
        return ExitNoFiles;
    }
    return GameMain({line.fullScreen});
}
