// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help screen: the rules, the points per block size and the merging pairs.
#pragma once

#include <string>

std::string BuildHelpText();
// The help's About lines: the game's version and licence, and the folders that keep the player's files.
std::string BuildAboutText();
// The side of the row of tokens at rest under the rules, in a window of this client size.
double HelpTokenSide(double width, double height);
void ShowHelp();
