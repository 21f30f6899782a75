// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's folders: the data found from the executable's own location, the player's files from the XDG
// environment. No absolute path is built in: the install may sit under any prefix and move as a whole.
#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#ifndef GLIMMER_DATA_FROM_PROGRAM
#error "GLIMMER_DATA_FROM_PROGRAM: the data folder relative to the executable's, set by the build"
#endif
#if !defined(GLIMMER_ICONS_FROM_PROGRAM) || !defined(GLIMMER_APP_ID)
#error "GLIMMER_ICONS_FROM_PROGRAM and GLIMMER_APP_ID: the hicolor icons' folder and their name, set by the build"
#endif

namespace {

constexpr const char* GameFolderName = "glimmerflask/";
constexpr const char* LegacyScoresName = "scores.dat";
constexpr const char* WindowIconSize = "128x128"; // large enough for a task switcher, small to read
constexpr mode_t OwnerOnly = 0700; // what the XDG rules ask of the folders a program creates

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}

// Normalised ("a/./b/../c" is "a/c"), ending in exactly one '/'.
std::string AsFolder(const std::string& path) {
    std::string folder = std::filesystem::path(path).lexically_normal().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

bool IsFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The executable's folder from the kernel's link to it; argv0's folder when that cannot be read; "" (the
// current folder) when argv0 names no folder either.
std::string ProgramFolder(const char* argv0) {
    char target[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target - 1);
    std::string program =
        length > 0 ? std::string(target, std::size_t(length)) : std::string(argv0 ? argv0 : "");
    const std::size_t slash = program.find_last_of('/');
    return slash == std::string::npos ? std::string() : AsFolder(program.substr(0, slash + 1));
}

bool HoldsAny(const std::string& folder, const std::vector<std::string>& files) {
    for (const std::string& file : files)
        if (IsFile(folder + file)) return true;
    return false;
}

} // namespace

std::string UserFolder(const char* xdgValue, const char* home, const std::string& homeFallback) {
    if (IsAbsolute(xdgValue)) return AsFolder(xdgValue) + GameFolderName;
    if (IsAbsolute(home)) return AsFolder(std::string(home) + "/" + homeFallback) + GameFolderName;
    return {};
}

std::vector<std::string> DataFolderCandidates(const std::string& programFolder) {
    const std::string beside = programFolder.empty() ? std::string() : AsFolder(programFolder);
    const std::string installed =
        AsFolder((programFolder.empty() ? "./" : beside) + GLIMMER_DATA_FROM_PROGRAM);
    return {beside, installed};
}

bool RtFindFolders(const char* argv0, const std::vector<std::string>& probeFiles) {
    const std::string program = ProgramFolder(argv0);
    Folders = {};
    Folders.dataLookedIn = DataFolderCandidates(program);
    bool found = false;
    for (const std::string& candidate : Folders.dataLookedIn) {
        if (HoldsAny(candidate, probeFiles)) {
            Folders.data = candidate;
            found = true;
            break;
        }
    }
    Folders.userData = UserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
    Folders.userConfig = UserFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
    Folders.userDataKnown = !Folders.userData.empty();
    Folders.userConfigKnown = !Folders.userConfig.empty();
    const bool fromBuildFolder = found && !program.empty() && Folders.data == Folders.dataLookedIn.front();
    if (fromBuildFolder && program != Folders.userData) Folders.legacyScores = program + LegacyScoresName;
    if (!program.empty())
        Folders.windowIcon = AsFolder(program + GLIMMER_ICONS_FROM_PROGRAM) + WindowIconSize + "/apps/" +
                             GLIMMER_APP_ID + ".png";
    return found;
}

bool RtMakeFolder(const std::string& folder) {
    if (folder.empty()) return true;
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), OwnerOnly) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(folder.c_str(), OwnerOnly) != 0 && errno != EEXIST) return false;
    return IsFolder(folder);
}

bool RtMakeFolderFor(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos || RtMakeFolder(file.substr(0, slash + 1));
}

bool RtCanMakeFilesFor(const std::string& file, std::string* why) {
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (folder.empty()) folder = ".";
    // The nearest name that exists is where the first folder or file would be made: it must be a folder.
    struct stat info {};
    while (::stat(folder.c_str(), &info) != 0 && errno == ENOENT && folder.has_parent_path() &&
           folder.parent_path() != folder)
        folder = folder.parent_path();
    errno = ENOTDIR;
    if (IsFolder(folder.string()) && ::access(folder.c_str(), W_OK | X_OK) == 0) return true;
    if (why) *why = std::strerror(errno);
    return false;
}

bool RtEnterFolder(const std::string& folder) {
    return folder.empty() || ::chdir(folder.c_str()) == 0;
}
