// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's languages in tests: the translations started from the catalogues the build compiled, as the game
// starts them for a player whose only locale variable is LANG.
#pragma once

#include "platform/translation.h"

#include <cstdlib>
#include <string>

// The built catalogues: the game folder's "locale/".
inline std::string BuiltLocaleFolder() {
    const char* gameDir = std::getenv("GLIMMER_GAME_DIR");
    return gameDir ? std::string(gameDir) + "/locale/" : "locale/";
}

// The test catalogues (tests/po/): the game folder's "test-locale/", where the game never looks.
inline std::string TestLocaleFolder() {
    const char* gameDir = std::getenv("GLIMMER_GAME_DIR");
    return gameDir ? std::string(gameDir) + "/test-locale/" : "test-locale/";
}

// lang: LANG's value; null leaves it unset.
inline void StartWithLang(const char* lang, const std::string& localeFolder = BuiltLocaleFolder()) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
    if (lang) ::setenv("LANG", lang, 1);
    RtStartTranslations(localeFolder);
}
