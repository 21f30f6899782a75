// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings, kept between runs in "settings.ini" in their own configuration folder: music and
// sound effects on or off, full screen, the window's size, and whether the player was told that the machine
// has no sound device. Reading never fails and never shows a message:
// a missing, empty or damaged file gives the defaults, and keys this version does not know are kept.
#pragma once

#include <string>
#include <vector>

// The framed window's client size is kept when each side lies in this range; otherwise the runtime's own
// choice stands.
constexpr int SettingsMinSide = 100;
constexpr int SettingsMaxSide = 16384;

struct Settings {
    bool music = true;
    bool sound = true;
    bool fullScreen = false;
    int width = 0, height = 0;          // 0 x 0: no size kept, the runtime chooses
    std::vector<std::string> otherKeys; // "key=value" lines of keys this version does not read, in order
    bool noSoundDeviceTold = false;     // SfxNoDeviceTold; written only while it holds
    std::string playerName = {};        // LastPlayerName, Latin-1; written only when there is one
    bool operator==(const Settings&) const = default;
};

// The name the player entered last (Latin-1, at most 20 characters), offered by the next name entry in this
// run and the next; "" for none. Kept for the whole run: read by LoadSettings, set by the name entry.
inline std::string LastPlayerName;

// Kept for the whole run: read at start-up by LoadSettings, then the settings this run last wrote (another
// copy of the game may have written other keys into the file since).
inline Settings SettingsOnFile{};
// Set by LoadSettings when the file is there but cannot be read, or is larger than any the game writes:
// it is then never written, so nothing the player keeps in it is lost. Kept for the whole run.
inline bool SettingsFileLeftAlone = false;

// Lines "key=value" (spaces around either ignored), comments starting with '#' or ';', a "[section]" line
// ignored. Each known key whose value is not understood or out of range keeps its default; the two sides of
// the size count only together. Of a key given twice the last counts.
Settings ParseSettings(const std::string& text);
std::string FormatSettings(const Settings& settings);

// "settings.ini" in the player's configuration folder (Folders.userConfig); "" when there is none.
std::string SettingsPath();

// Reads the file into SettingsOnFile and sets MusicOn, SoundOn and SfxNoDeviceTold from it. A file too large or unreadable
// gives the defaults and is left alone; SayWhySettingsAreLeftAlone tells the player once.
void LoadSettings();
// The message about a file LoadSettings left alone, if any: called once the start-up messages are gathered.
void SayWhySettingsAreLeftAlone();

// Compares the game's state now (MusicOn, SoundOn, full screen, the framed window's size, SfxNoDeviceTold)
// with what this run
// last read or wrote and, when they differ, writes the keys that changed into the file: under a lock beside
// it, re-read, so that the keys another copy of the game wrote meanwhile are kept (the last writer of a key
// wins), and replaced atomically, creating its folder. Called when the player flips a setting and at
// shutdown. A failed write is reported on stderr only: the game plays on with its defaults next time.
void KeepSettings();
