// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game screen's parts stand in the window: the board, the vial and the drawer, side by side in a
// wide window or the vial and the drawer under the board in a tall one. Below the loops and the game's
// keeping, which all lay the screen out before they draw it or keep it.
#pragma once

#include "rules/records.h"
#include "ui/background.h"

// The layout for a client of width x height pixels and a drawer picture of its natural size.
GameLayout LayoutFor(int width, int height, double parchmentWidth, double parchmentHeight);

// Where the board picture hides the backdrop: all of it but its rounded corners and the coming row's window;
// nothing when the picture is missing.
BackdropCover BoardCover(const GameLayout& layout);

// Fills Layout and HoverCell from the window and the mouse.
void ComputeLayout();
