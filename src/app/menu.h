// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: a list of items that eases into place over the moving background.
#pragma once

#include <string>
#include <vector>

// Returns the chosen item 1..n, or 0 when the close box, Escape or the loss of the window ended the menu.
int RunMainMenu(const std::vector<std::string>& labels);
