// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's files lie: its pictures and sounds, found from the executable's own folder, and each
// player's scores and settings in their own XDG folders. Depends on nothing of the game's.
#pragma once

#include <string>
#include <vector>

// Folders, each empty (the current folder) or ending in '/'. Kept for the whole run: set once by
// RtFindFolders when the game starts. Until then, as in the tests, every file lies in the current folder, the
// pictures and sounds, "scores.dat" and "settings.ini" alike, and there is no older table to import.
struct GameFolders {
    std::string data;         // the pictures, sounds and music
    std::string userData;     // this player's "scores.dat"; "" with userDataKnown false: nowhere to keep it
    std::string userConfig;   // this player's "settings.ini"; likewise
    std::string legacyScores; // a "scores.dat" beside the executable, from runs before; "" when none applies
    std::string windowIcon;   // the PNG of the window's icon; "" when the executable's folder is not known
    bool userDataKnown = true;
    bool userConfigKnown = true;
    std::vector<std::string>
        dataLookedIn; // the folders tried for the data, for the message when none held it
};
inline GameFolders Folders{};

// The game's folder under an XDG base directory: xdgValue when it is an absolute path, else home followed by
// homeFallback (".local/share" or ".config") when home is absolute, each ending in "/glimmerflask/". A
// relative or empty value counts as unset, as the XDG rules say. "" when neither gives a folder.
std::string UserFolder(const char* xdgValue, const char* home, const std::string& homeFallback);

// Where the pictures and sounds may lie for an executable in programFolder, in the order tried: beside it
// (the build folder), then the installed data folder relative to it, so that the install can move as a whole.
std::vector<std::string> DataFolderCandidates(const std::string& programFolder);

// Fills Folders from the executable's own location and the environment (XDG_DATA_HOME, XDG_CONFIG_HOME,
// HOME). The data folder is the first candidate holding any of probeFiles. Returns false, with
// Folders.dataLookedIn naming the candidates, when none does. A "scores.dat" beside the executable is
// looked for only when the data lies beside it too (a build folder): an installed executable's folder is
// the system's, never a player's.
bool RtFindFolders(const char* argv0, const std::vector<std::string>& probeFiles);

// Creates folder and its missing parents, each readable by its owner only. True when it exists afterwards.
bool RtMakeFolder(const std::string& folder);
// The same for the folder that holds file (everything up to its last '/'; none: the current folder).
bool RtMakeFolderFor(const std::string& file);

// Whether file could be made where it is named, the folders it needs included, as far as the permissions
// and the file system (read-only) tell without making anything. False with why set when it could not.
bool RtCanMakeFilesFor(const std::string& file, std::string* why = nullptr);

// Makes folder current, so that the game's bare file names resolve there. False when it cannot.
bool RtEnterFolder(const std::string& folder);
