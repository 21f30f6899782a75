// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The game's controls for the keyboard, the mouse and the gamepad, as one table: the help lists it and
// README.md shows the same rows (a test holds the two together). Texts only; nothing here reads input.
#pragma once

#include <vector>

// One thing the player can do and how, each text marked for translation; "" where a device has no way.
struct ControlRow {
    const char* action;
    const char* keyboard;
    const char* mouse;
    const char* gamepad;
};

// In the order the help and README show them; a new control is one more row here.
const std::vector<ControlRow>& ControlsTable();
