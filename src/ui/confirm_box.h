// SPDX-FileCopyrightText: 2027 The Glimmerflask developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's only dialog: a question and a row of buttons over a dimmed picture of the window.
#pragma once

#include <string>
#include <vector>

// Returns the chosen button, 1..n; 0 only when the window is gone. A one-button box also closes on any key.
int ConfirmBox(const std::string& question, const std::vector<std::string>& labels);
