// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Program entry: texts in the player's language, then the game's front door.
#include "app/program.h"
#include "platform/translation.h"

int main(int argc, char** argv) {
    RtStartTranslations(RtFindLocaleFolder());
    return GameEntry(argc, argv);
}
