// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program: start-up, title, main loop and shutdown. main() and the whole-program tests call it.
#pragma once

#include <optional>

// How this run starts, from the command line. Unset: as the player's settings say.
struct StartOptions {
    std::optional<bool> fullScreen;
};

// The executable: reads the command line, finds the game's folders, then runs GameMain. Returns the process's
// exit status: 0, 1 when the game's files cannot be found or no window can be made, 2 for a command line
// not understood.
int GameEntry(int argc, char** argv);

// Creates the global state, opens the window, loads every asset and runs until the player quits.
int GameMain(const StartOptions& options = {});

// The start-up steps on their own, for tests that run one screen: settings, window, bitmaps, sounds, scores.
bool StartUp(const StartOptions& options = {});
void ShutDown();
