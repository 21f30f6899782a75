// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Gamepads (gamepads.cpp): the codes their buttons reach the game as, which runtime.h hands on with the
// game's handlers. The calls that drive the pads are the runtime's alone (internal.h).
#pragma once

// Gamepad buttons, whatever the pad's make: its face buttons by their place (A bottom, B right, X left, Y top),
// Start and Back, and the four directions of the d-pad and of the left stick, which count alike.
constexpr int PadA = 1, PadB = 2, PadX = 3, PadY = 4, PadStart = 5, PadBack = 6;
constexpr int PadUp = 7, PadDown = 8, PadLeft = 9, PadRight = 10;
constexpr int PadOther = 11; // shoulders, stick clicks and the rest
